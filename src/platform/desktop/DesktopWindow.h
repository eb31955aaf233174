#pragma once
// The desktop front end: an SDL2 window with an OpenGL3 context in which Dear
// ImGui draws the retained scene every frame. Escape is the back key.

#include <memory>
#include <string>

#include "platform/Error.h"
#include "platform/headless/FrameDriver.h"

class Engine;
class ManualClock;

struct WindowOptions {
    int width = 420;
    int height = 860;
    std::string title = "Quillmark";
    bool hidden = false;  // benchmarks: no window on screen
    // With a virtual clock every frame advances it by exactly 1/60 s.
    ManualClock* virtualClock = nullptr;
};

class DesktopWindow final : public FrameDriver {
public:
    // Opens the window; a failure (no display, no GL context) is an error value.
    static Result<std::unique_ptr<DesktopWindow>> Open(Engine& engine, const WindowOptions& options);
    ~DesktopWindow() override;

    void RunFrame(bool paced) override;
    Result<void> Screenshot(const std::string& path) override;
    bool QuitRequested() const override;

    // Runs frames until the window is closed.
    void RunUntilClosed();

    struct Impl;

private:
    explicit DesktopWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
