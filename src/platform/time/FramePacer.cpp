#include "platform/time/FramePacer.h"

#include <algorithm>
#include <thread>

#include "platform/time/Clock.h"

namespace {
constexpr double kVirtualFrame = 1.0 / 60.0;
constexpr float kMaxFrame = 0.1f;  // a stall (a drag of the window, a breakpoint) is not a time jump
}  // namespace

FramePacer::FramePacer(ManualClock* virtualClock) : virtualClock_(virtualClock), lastFrame_(Clock::now()) {}

float FramePacer::NextFrame(bool paced, int targetFrameRate) {
    if (paced) Pace(targetFrameRate);
    const Clock::time_point now = Clock::now();
    const float real = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    if (virtualClock_) {
        AdvanceVirtualClock();
        return static_cast<float>(kVirtualFrame);
    }
    return std::clamp(real, 0.0f, kMaxFrame);
}

void FramePacer::Pace(int targetFrameRate) {
    const int rate = targetFrameRate > 0 ? targetFrameRate : 60;
    // Rounded up: never more frames a second than asked for.
    const auto period = std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const Clock::time_point now = Clock::now();
    if (!gridStarted_ || now > nextSlot_ + period) {
        nextSlot_ = now;
        gridStarted_ = true;
    } else if (now < nextSlot_) {
        std::this_thread::sleep_until(nextSlot_);
    }
    nextSlot_ += period;
}

void FramePacer::AdvanceVirtualClock() {
    // origin + n/60 rather than repeated += 1/60: rounding errors would pile
    // up over a long wait. A clock set by someone else starts a new origin.
    if (!clockOrigin_ || virtualClock_->UnixNow() != lastVirtualTime_) {
        clockOrigin_ = virtualClock_->UnixNow();
        virtualFrames_ = 0;
    }
    ++virtualFrames_;
    lastVirtualTime_ = *clockOrigin_ + static_cast<double>(virtualFrames_) / 60.0;
    virtualClock_->Set(lastVirtualTime_);
}
