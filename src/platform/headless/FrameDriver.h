#pragma once
// What a script needs from a front end: run one frame, take a screenshot.
// The headless driver and the desktop window both implement it, so the same
// script runs in either.

#include <string>

#include "platform/Error.h"

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // One whole frame: input, Engine::Tick, drawing (window only), completions.
    // `paced`: wait so that frames run at most 60 per second of real time;
    // unpaced frames run as fast as the machine allows (`wait` under a virtual
    // clock). With a virtual clock every frame, paced or not, also advances it
    // by exactly 1/60 s.
    virtual void RunFrame(bool paced) = 0;
    // Writes what is on screen now as a PNG.
    virtual Result<void> Screenshot(const std::string& path) = 0;
    // The user closed the window.
    virtual bool QuitRequested() const { return false; }
};
