#pragma once
// The desktop front end: an SDL2 window with an OpenGL3 context in which Dear
// ImGui draws the retained scene every frame. Escape is the back key.

#include <memory>
#include <optional>
#include <string>

#include "platform/Error.h"
#include "platform/engine/Component.h"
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

    // Input, then the user's actions of the previous frame, Engine::Tick,
    // drawing, buffer swap, completions.
    void RunFrame(bool paced) override;
    // Writes the frame drawn last.
    Result<void> Screenshot(const std::string& path) override;
    bool QuitRequested() const override;

    // Runs frames until the window is closed.
    void RunUntilClosed();

    // Where the last frame's time went, in seconds.
    struct FrameTimings {
        double input = 0;   // SDL events and the ImGui backends' per-frame queries
        double tick = 0;    // queued actions and Engine::Tick
        double scene = 0;   // laying out and recording the scene (ImGui, CPU only)
        double render = 0;  // OpenGL drawing and the buffer swap
    };
    const FrameTimings& lastFrameTimings() const;

    // Where an interactive widget was drawn in the last frame, in window pixels.
    struct WidgetRect {
        float x, y, width, height;
    };
    std::optional<WidgetRect> WidgetRectForTesting(ObjectId node) const;
    // User actions collected in the last frame, not yet applied.
    std::size_t PendingActionsForTesting() const;
    // GL textures held for pictures.
    std::size_t TextureCountForTesting() const;
    // Boxes the last frame's layout measured, and how many of them it placed.
    struct LayoutCount {
        std::size_t measured, placed;
    };
    LayoutCount LayoutCountForTesting() const;

    struct Impl;

private:
    explicit DesktopWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
