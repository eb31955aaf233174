/*
 * Opens an SDL window with an OpenGL context and ImGui on top, then runs the application one frame
 * at a time. Start builds these layers in order and marks those it reaches, so the destructor can
 * take down a partly built window. A frame turns SDL events into engine calls and widget keys,
 * applies the queued user actions, ticks the engine, draws the scene and swaps buffers. Drawing
 * comes after the tick, so an action collected while drawing takes effect one frame later.
 * Screenshot relies on the draw data of the latest frame.
 */
#include "platform/desktop/DesktopWindow.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <fmt/format.h>
#include <imgui.h>

#include "platform/Platform.h"
#include "platform/desktop/FontSet.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/TextureCache.h"
#include "platform/desktop/Theme.h"
#include "platform/desktop/UiActionQueue.h"
#include "platform/engine/Engine.h"
#include "platform/time/FramePacer.h"

namespace {

// GL 3.0 with GLSL 1.30: the oldest the ImGui renderer supports, and what
// Mesa's software rasteriser offers under Xvfb.
constexpr int kGlMajor = 3;
constexpr int kGlMinor = 0;
constexpr const char* kGlslVersion = "#version 130";
// Below this a phone layout stops making sense.
constexpr int kMinWidth = 280;
constexpr int kMinHeight = 400;

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

struct DesktopWindow::Impl {
    explicit Impl(Engine& e, const WindowOptions& o) : engine(e), pacer(o.virtualClock), textures(e.platform().log) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    Result<void> Start(const WindowOptions& options);
    void PollEvents();
    void ApplySwapInterval(bool paced);
    void Render();

    Engine& engine;
    FramePacer pacer;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdlStarted = false;
    bool imguiStarted = false;
    bool sdlBackend = false;
    bool glBackend = false;
    bool quit = false;
    bool drewFrame = false;
    // -1 is neither of the values ApplySwapInterval asks for, so its first call reaches SDL.
    int swapInterval = -1;

    FontSet fonts;
    TextureCache textures;
    UiActionQueue actions;
    std::unique_ptr<SceneRenderer> renderer;
    FrameTimings timings;
};

// Undoes Start in reverse and copes with a start that stopped halfway. The backends go before the
// ImGui context they are attached to, and the GL context goes after the backend whose shutdown
// deletes GL objects.
DesktopWindow::Impl::~Impl() {
    if (gl && window) SDL_GL_MakeCurrent(window, gl);
    renderer.reset();
    textures.Clear();  // while the context that made them is current
    if (glBackend) ImGui_ImplOpenGL3_Shutdown();
    if (sdlBackend) ImGui_ImplSDL2_Shutdown();
    if (imguiStarted) ImGui::DestroyContext();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
}

Result<void> DesktopWindow::Impl::Start(const WindowOptions& options) {
    // ImGui has one current context: a second window would draw into the first's.
    if (ImGui::GetCurrentContext()) return Fail("cannot open a window: one is already open");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
        return Fail(fmt::format("cannot open a window: SDL video: {}", SDL_GetError()));
    // Set only once SDL has started: SDL counts subsystem starts, and the destructor must quit
    // exactly as often.
    sdlStarted = true;

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window) return Fail(fmt::format("cannot open a window: {}", SDL_GetError()));
    // The minimum never exceeds the size asked for: the default 420 by 860 gives 280 by 400, while
    // a requested width of 200 keeps 200 instead of being widened to 280.
    SDL_SetWindowMinimumSize(window, std::min(options.width, kMinWidth), std::min(options.height, kMinHeight));

    gl = SDL_GL_CreateContext(window);
    if (!gl) return Fail(fmt::format("cannot create an OpenGL {}.{} context: {}", kGlMajor, kGlMinor, SDL_GetError()));
    if (SDL_GL_MakeCurrent(window, gl) != 0)
        return Fail(fmt::format("cannot use the OpenGL context: {}", SDL_GetError()));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imguiStarted = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the layout is worth keeping
    io.LogFilename = nullptr;
    Theme::Apply(ImGui::GetStyle(), Palette::Light());
    fonts.Load(*io.Fonts, engine.platform().log);

    if (!ImGui_ImplSDL2_InitForOpenGL(window, gl)) return Fail("cannot start the ImGui SDL2 backend");
    sdlBackend = true;
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion)) return Fail("cannot start the ImGui OpenGL3 renderer");
    glBackend = true;
    // PollEvents and RunFrame use the renderer without checking it, which holds because Open
    // returns a window only after Start has got here.
    renderer = std::make_unique<SceneRenderer>(fonts, textures, actions);
    return {};
}

// Drains the SDL queue before ImGui's new frame, so WantTextInput below still tells what the
// previous frame's widgets wanted. Keys are collected afresh each time: with no press an empty set
// is handed over, and several Tab presses in one frame count as one move in the direction of the
// last.
void DesktopWindow::Impl::PollEvents() {
    SDL_Event event;
    const Uint32 windowId = SDL_GetWindowID(window);
    WidgetControls::Keys keys;
    while (SDL_PollEvent(&event)) {
        const bool keyEvent = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
        if (keyEvent && event.key.keysym.sym == SDLK_TAB) {
            // Focus moves are ours; ImGui never sees Tab, so a field neither
            // takes it as text nor runs its own tabbing.
            if (event.type == SDL_KEYDOWN) keys.tab = (event.key.keysym.mod & KMOD_SHIFT) ? -1 : 1;
            continue;
        }
        ImGui_ImplSDL2_ProcessEvent(&event);
        switch (event.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                // Events of other windows must not close or pause this one.
                if (event.window.windowID != windowId) break;
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                // A minimised window is the desktop's paused app.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.SetApplicationPaused(true);
                if (event.window.event == SDL_WINDOWEVENT_RESTORED) engine.SetApplicationPaused(false);
                break;
            case SDL_KEYDOWN:
                // Escape while typing only ends the edit, as a phone's back key
                // first closes the keyboard.
                if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat && !ImGui::GetIO().WantTextInput)
                    engine.PressBackKey();
                // In a field Enter belongs to the field, which submits its form.
                if ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
                     event.key.keysym.sym == SDLK_SPACE) &&
                    !event.key.repeat && !ImGui::GetIO().WantTextInput)
                    keys.activate = true;
                break;
            default:
                break;
        }
    }
    renderer->controls().SetKeys(keys);
}

// Any positive vSyncCount becomes an interval of 1, so 2 still waits for one refresh. The value
// remembered is the one requested, not the one the driver accepted, so a refusal is not retried
// every frame.
void DesktopWindow::Impl::ApplySwapInterval(bool paced) {
    // Unpaced frames (virtual-clock waits, benchmarks) run as fast as they can.
    const int wanted = paced && engine.frameSettings().vSyncCount > 0 ? 1 : 0;
    if (wanted == swapInterval) return;
    swapInterval = wanted;
    SDL_GL_SetSwapInterval(wanted);  // may be refused; then frames are paced by sleeping only
}

// Needs the GL context current and a finished ImGui::Render, whose draw data it paints. It leaves
// the result in the back buffer: RunFrame then swaps it, while Screenshot reads it back and the
// window keeps its picture.
void DesktopWindow::Impl::Render() {
    int w = 0, h = 0;
    // The size is in pixels, which on a high-DPI display can exceed the window size.
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    const Color bg = Colors::Background;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DesktopWindow::~DesktopWindow() = default;

// A failed start drops the half-built Impl, whose destructor cleans up. Plain new is needed
// because make_unique cannot reach the private constructor.
Result<std::unique_ptr<DesktopWindow>> DesktopWindow::Open(Engine& engine, const WindowOptions& options) {
    auto impl = std::make_unique<Impl>(engine, options);
    if (auto started = impl->Start(options); !started) return std::unexpected(started.error());
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

void DesktopWindow::RunFrame(bool paced) {
    Impl& m = *impl_;
    const int target = m.engine.frameSettings().targetFrameRate;
    const float dt = m.pacer.NextFrame(paced, target);
    // Texture sweeping and drawing act on whichever context is current, so ours is selected before
    // either.
    SDL_GL_MakeCurrent(m.window, m.gl);

    auto t0 = std::chrono::steady_clock::now();
    m.PollEvents();
    m.timings.input = SecondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    // Applied before the frame's steps, as input is on the original platform.
    m.engine.RunPendingStarts();
    m.actions.ApplyAll(m.engine);
    m.engine.Tick(dt);
    // Swept after the tick, so that the generation passed in already counts releases made during
    // it.
    m.textures.Sweep(m.engine.assetReleaseGeneration());
    m.timings.tick = SecondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();  // asks the window system for the pointer
    m.timings.input += SecondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    ImGui::NewFrame();
    m.renderer->Draw(m.engine);
    ImGui::Render();
    m.timings.scene = SecondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    m.ApplySwapInterval(paced);
    m.Render();
    // With a swap interval of 1 this can block until the display refreshes, so the render time may
    // include waiting.
    SDL_GL_SwapWindow(m.window);
    m.drewFrame = true;
    m.timings.render = SecondsSince(t0);

    // Runs after the last timing is taken, so the time completions need shows up in none of the
    // four figures.
    m.engine.DeliverCompletions();
}

Result<void> DesktopWindow::Screenshot(const std::string& path) {
    Impl& m = *impl_;
    if (!m.drewFrame) return Fail(fmt::format("cannot write {}: no frame has been drawn yet", path));
    SDL_GL_MakeCurrent(m.window, m.gl);
    // The back buffer is undefined after a swap: draw the last frame again
    // (its draw lists stay valid until the next ImGui frame) and read it back.
    m.Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m.window, &w, &h);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    glReadBuffer(GL_BACK);
    // Rows must be packed without padding: a width of 421 takes 1263 bytes a row, which the
    // default alignment of 4 would pad to 1264, overrunning the buffer and skewing the rows
    // PngWriter expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum err = glGetError(); err != GL_NO_ERROR)
        return Fail(fmt::format("cannot write {}: reading the frame failed (GL error 0x{:x})", path, err));
    return PngWriter::Write(path, w, h, 3, pixels, true);
}

bool DesktopWindow::QuitRequested() const {
    return impl_->quit;
}

// A frame that sees the close request still runs to its end; the loop stops before the next.
void DesktopWindow::RunUntilClosed() {
    while (!impl_->quit) RunFrame(true);
}

const DesktopWindow::FrameTimings& DesktopWindow::lastFrameTimings() const {
    return impl_->timings;
}

// Turns the renderer's corner pair into a corner and a size; a node without a drawn rectangle
// gives nothing.
std::optional<DesktopWindow::WidgetRect> DesktopWindow::WidgetRectForTesting(ObjectId node) const {
    auto r = impl_->renderer->DrawnRectForTesting(node);
    if (!r) return std::nullopt;
    return WidgetRect{r->Min.x, r->Min.y, r->GetWidth(), r->GetHeight()};
}

std::size_t DesktopWindow::PendingActionsForTesting() const {
    return impl_->actions.size();
}

std::size_t DesktopWindow::TextureCountForTesting() const { return impl_->textures.size(); }

DesktopWindow::LayoutCount DesktopWindow::LayoutCountForTesting() const {
    return {impl_->renderer->boxCount(), impl_->renderer->placedBoxCount()};
}
