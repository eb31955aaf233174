#pragma once
// Loads pictures for the page or card it sits on, slot by slot (slot k is the
// picture of card k, or one fixed place such as a banner). Whoever asks for a
// picture never hands `this` to the download itself:
//   - loading a slot again, or cancelling it, drops what the slot was loading:
//     a completion meant for a record the slot no longer shows never runs;
//   - destroying the loader (with its page) cancels every download;
//   - results reach the owner between two frames through the engine, and
//     only while the loader is alive.
// So thirty cards that load their icons and a page that goes away mid-way
// need no clean-up of their own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/engine/Component.h"
#include "platform/pictures/Pictures.h"
#include "platform/ui/Widget.h"

class PictureLoader final : public Component {
    QM_COMPONENT(PictureLoader)

public:
    using Slot = std::size_t;
    using Delivered = std::function<void(Result<std::shared_ptr<const Image>>)>;

    PictureLoader() = default;
    ~PictureLoader() override;

    // Starts loading `url` into `slot`; `done` runs once, between two frames,
    // unless the slot is loaded again or cancelled first. An empty `url` is
    // not requested: `done` gets a failure.
    void Load(Slot slot, const std::string& url, Delivered done);
    // Shows the picture in `target` once it arrives. On failure the target
    // keeps what it shows (its placeholder) and the reason goes to the debug
    // log. `target` must live on the loader's own template.
    void Load(Slot slot, const std::string& url, Picture& target);
    void Cancel(Slot slot);
    void CancelAll();
    bool Loading(Slot slot) const;

private:
    struct SlotState {
        std::uint64_t generation = 0;
        Pictures::RequestId request = 0;
        bool loading = false;
    };
    SlotState& StateOf(Slot slot);
    void Deliver(Slot slot, std::uint64_t generation, Result<std::shared_ptr<const Image>> result,
                 const Delivered& done);

    std::vector<SlotState> slots_;
    Pictures* pictures_ = nullptr;
};
