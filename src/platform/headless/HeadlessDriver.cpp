#include "platform/headless/HeadlessDriver.h"

#include <thread>

#include "platform/engine/Engine.h"
#include "platform/time/Clock.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Rounded up: never more than 60 frames a second.
constexpr auto kFramePeriod =
    std::chrono::ceil<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kFrameSeconds));

}  // namespace

HeadlessDriver::HeadlessDriver(Engine& engine, ManualClock* virtualClock)
    : engine_(engine), virtualClock_(virtualClock) {}

void HeadlessDriver::RunFrame(bool paced) {
    if (paced) {
        auto now = std::chrono::steady_clock::now();
        if (!paceStarted_ || now > nextFrame_ + kFramePeriod) {
            nextFrame_ = now;
            paceStarted_ = true;
        } else if (now < nextFrame_) {
            std::this_thread::sleep_until(nextFrame_);
        }
        nextFrame_ += kFramePeriod;
    }
    if (virtualClock_) AdvanceVirtualClock();
    engine_.Tick(static_cast<float>(kFrameSeconds));
    engine_.DeliverCompletions();
}

void HeadlessDriver::AdvanceVirtualClock() {
    // Adding 1/60 frame by frame would let rounding errors pile up (after
    // 10,800 frames the clock could read 179.9999 s later); origin + n/60 is
    // exact at every whole second. A clock set by someone else starts a new origin.
    if (!clockOrigin_ || virtualClock_->UnixNow() != lastVirtualTime_) {
        clockOrigin_ = virtualClock_->UnixNow();
        virtualFrames_ = 0;
    }
    ++virtualFrames_;
    lastVirtualTime_ = *clockOrigin_ + static_cast<double>(virtualFrames_) / 60.0;
    virtualClock_->Set(lastVirtualTime_);
}

Result<void> HeadlessDriver::Screenshot(const std::string&) { return Fail("headless: no window"); }
