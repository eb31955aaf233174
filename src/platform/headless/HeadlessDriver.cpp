#include "platform/headless/HeadlessDriver.h"

#include "platform/engine/Engine.h"

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFrameRate = 60;
}  // namespace

HeadlessDriver::HeadlessDriver(Engine& engine, ManualClock* virtualClock) : engine_(engine), pacer_(virtualClock) {}

void HeadlessDriver::RunFrame(bool paced) {
    // Every frame lasts exactly 1/60 s for the engine, whatever the real
    // time: scripts give the same scene on every run.
    pacer_.NextFrame(paced, kFrameRate);
    engine_.Tick(kFrameSeconds);
    engine_.DeliverCompletions();
}

Result<void> HeadlessDriver::Screenshot(const std::string&) { return Fail("headless: no window"); }
