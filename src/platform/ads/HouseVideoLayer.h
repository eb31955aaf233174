#pragma once
// The house ad network's rewarded video: a layer over the whole window with a
// drawn animation, a progress bar and a countdown, and a close control that
// appears once the video has played and its view has been answered. The
// same logic runs headless, where the driver reads `textAdCountdown` and
// presses `buttonCloseAd` on the topmost popup.

#include <functional>
#include <memory>

#include "platform/engine/Component.h"

class Node;
struct Button;
struct Label;

class HouseVideoLayer final : public Component {
    QM_COMPONENT(HouseVideoLayer)

public:
    // Above every popup of the app, as an SDK's own screen is.
    static constexpr int kDrawOrder = 10000;

    // A layer that plays `seconds`; `ended` runs once when it has, `closed`
    // when the close control is pressed.
    static std::unique_ptr<Node> Template(int seconds, std::function<void()> ended, std::function<void()> closed);

    void Awake() override;
    void Update() override;

    // The countdown stands still while the app is paused.
    void SetPaused(bool paused) { paused_ = paused; }
    // Shows the close control, with what the view earned (0: nothing).
    void Finish(int coins);
    bool ended() const { return ended_; }

    HouseVideoLayer(int seconds, std::function<void()> ended, std::function<void()> closed)
        : seconds_(seconds), endedFn_(std::move(ended)), closedFn_(std::move(closed)) {}

private:
    void ShowRemaining();

    int seconds_;
    std::function<void()> endedFn_;
    std::function<void()> closedFn_;
    double played_ = 0;
    bool paused_ = false;
    bool ended_ = false;
    int shownSeconds_ = -1;
    Label* textAdCountdown_ = nullptr;
    Button* buttonCloseAd_ = nullptr;
    Node* imageAdProgress_ = nullptr;
    Node* imageAdAnimation_ = nullptr;
};
