#pragma once
// Frame timing of the front ends: how long each frame lasts for the engine, and
// (when paced) the wait that keeps frames at most at the target rate. With a
// virtual clock every frame lasts exactly 1/60 s and moves the clock on.

#include <chrono>
#include <cstdint>
#include <optional>

class ManualClock;

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(ManualClock* virtualClock = nullptr);

    // Call at the start of a frame. `targetFrameRate` <= 0 means 60.
    // Returns the frame's duration in seconds: real time since the previous
    // frame, clamped to [0, 0.1], or 1/60 under a virtual clock.
    float NextFrame(bool paced, int targetFrameRate);

private:
    void Pace(int targetFrameRate);
    void AdvanceVirtualClock();

    ManualClock* virtualClock_;
    Clock::time_point lastFrame_;
    // Paced frames start on a grid of fixed periods, so sleeping never adds up
    // to drift; falling a whole period behind starts a new grid instead of
    // running a burst of frames to catch up.
    Clock::time_point nextSlot_{};
    bool gridStarted_ = false;
    std::optional<double> clockOrigin_;
    std::uint64_t virtualFrames_ = 0;
    double lastVirtualTime_ = 0;
};
