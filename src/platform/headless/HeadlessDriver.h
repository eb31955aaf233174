#pragma once
// The front end without a window: frames of 1/60 s, no drawing, no input but
// the script's. Screenshots fail, there being nothing on screen.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/headless/FrameDriver.h"

class Engine;
class ManualClock;

class HeadlessDriver final : public FrameDriver {
public:
    // With a virtual clock every frame advances it by exactly 1/60 s.
    explicit HeadlessDriver(Engine& engine, ManualClock* virtualClock = nullptr);

    void RunFrame(bool paced) override;
    Result<void> Screenshot(const std::string& path) override;

private:
    void AdvanceVirtualClock();

    Engine& engine_;
    ManualClock* virtualClock_;
    std::optional<double> clockOrigin_;
    std::uint64_t virtualFrames_ = 0;
    double lastVirtualTime_ = 0;
    // Paced frames start on a fixed grid of 1/60 s, so sleeping never adds
    // up to drift; falling more than a frame behind starts a new grid instead
    // of running a burst of frames to catch up.
    std::chrono::steady_clock::time_point nextFrame_{};
    bool paceStarted_ = false;
};
