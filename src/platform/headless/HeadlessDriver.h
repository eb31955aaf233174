#pragma once
// The front end without a window: frames of 1/60 s, no drawing, no input but
// the script's. Screenshots fail, there being nothing on screen.

#include "platform/headless/FrameDriver.h"
#include "platform/time/FramePacer.h"

class Engine;
class ManualClock;

class HeadlessDriver final : public FrameDriver {
public:
    // With a virtual clock every frame advances it by exactly 1/60 s.
    explicit HeadlessDriver(Engine& engine, ManualClock* virtualClock = nullptr);

    void RunFrame(bool paced) override;
    Result<void> Screenshot(const std::string& path) override;

private:
    Engine& engine_;
    FramePacer pacer_;
};
