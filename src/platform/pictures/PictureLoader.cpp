#include "platform/pictures/PictureLoader.h"

#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

PictureLoader::~PictureLoader() { CancelAll(); }

PictureLoader::SlotState& PictureLoader::StateOf(Slot slot) {
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    return slots_[slot];
}

void PictureLoader::Load(Slot slot, const std::string& url, Delivered done) {
    Cancel(slot);
    Engine& engine = this->engine();
    pictures_ = &engine.platform().pictures;
    SlotState& state = StateOf(slot);
    const std::uint64_t generation = ++state.generation;
    state.loading = true;
    const ObjectId owner = id();
    if (url.empty()) {
        // Nothing to fetch (a survey, a feed without icons): no request, and
        // the failure arrives between frames like any other result.
        engine.Post(owner, [this, slot, generation, done = std::move(done)]() mutable {
            Deliver(slot, generation, Fail("no picture address"), done);
        });
        return;
    }
    // The download finishes between frames; its result is posted to this
    // loader by id, so it is dropped if the loader is gone by then.
    state.request = pictures_->Download(
        url, [this, &engine, owner, slot, generation, done = std::move(done)](auto result) mutable {
            engine.Post(owner, [this, slot, generation, result = std::move(result), done = std::move(done)]() mutable {
                Deliver(slot, generation, std::move(result), done);
            });
        });
}

void PictureLoader::Load(Slot slot, const std::string& url, Picture& target) {
    Load(slot, url, [this, &target](Result<std::shared_ptr<const Image>> result) {
        if (result) {
            target.image = std::move(*result);
            return;
        }
        engine().platform().log.Debug("Picture not loaded: " + result.error().message);
    });
}

void PictureLoader::Deliver(Slot slot, std::uint64_t generation, Result<std::shared_ptr<const Image>> result,
                            const Delivered& done) {
    if (slot >= slots_.size()) return;
    SlotState& state = slots_[slot];
    if (state.generation != generation || !state.loading) return;  // the slot has moved on
    state.loading = false;
    state.request = 0;
    if (done) done(std::move(result));
}

void PictureLoader::Cancel(Slot slot) {
    if (slot >= slots_.size()) return;
    SlotState& state = slots_[slot];
    if (state.loading && pictures_) pictures_->Cancel(state.request);
    // A new generation also drops a result already posted but not yet delivered.
    ++state.generation;
    state.loading = false;
    state.request = 0;
}

void PictureLoader::CancelAll() {
    for (Slot s = 0; s < slots_.size(); ++s) Cancel(s);
}

bool PictureLoader::Loading(Slot slot) const { return slot < slots_.size() && slots_[slot].loading; }
