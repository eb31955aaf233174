// The desktop renderer's cost of one frame: a page of 300 widgets (labels,
// pictures and buttons in cards) with 5 popups open, in a hidden window.
// Needs a display: xvfb-run -a build/<dir>/bench/qm_bench_window
//
// Counters split the frame: input_us (SDL events, the pointer query of the
// ImGui backend: a round trip to the X server), tick_us (queued actions +
// Engine::Tick), scene_us (layout and ImGui draw lists, CPU only) and
// render_us (OpenGL and the buffer swap; under Xvfb that is Mesa's software
// rasteriser).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/desktop/DesktopWindow.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"

namespace {

// A card holds a picture, a label and a button (whose label is a fourth widget).
void AddCard(Node& parent, int i) {
    Node& card = parent.AddChild(ui::Card("objectOffers"));
    Node& row = card.AddChild(ui::Row("row", 10));
    row.AddChild(ui::MakePicture("imageIcon", 40, 40, Color{0.3f, 0.5f, 0.9f, 1}));
    row.AddChild(ui::Text("textName", "Offer number " + std::to_string(i) + " with a longer title that wraps"));
    card.AddChild(ui::MakeButton("buttonStartOffer", "Start"));
}

// `cards` cards of 4 widgets, `columns` side by side per row.
std::unique_ptr<Node> BigPage(int columns, int cards) {
    Style s;
    s.fill = true;
    s.background = Colors::Background;
    s.padding = 12;
    s.spacing = 10;
    auto root = ui::Panel("page", s);
    ui::AddOpacityGroup(*root);
    for (int r = 0; r < cards / columns; ++r) {
        Node& row = root->AddChild(ui::Row("cards", 8));
        for (int c = 0; c < columns; ++c) AddCard(row, r * columns + c);
    }
    return root;
}

std::unique_ptr<Node> Popup(int i) {
    auto root = ui::Panel("popup");
    ui::AddOpacityGroup(*root);
    Node& card = root->AddChild(ui::Card("card"));
    card.AddChild(ui::Title("textTitle", "Popup " + std::to_string(i)));
    card.AddChild(ui::Text("textMessage", "A message of a line or two, centred in the card.", 16, Colors::DarkGrey,
                           Align::Center));
    card.AddChild(ui::MakeButton("buttonClose", "OK"));
    return root;
}

void RunScene(benchmark::State& state, int width, int height, int columns, int cards = 75, int popups = 5) {
    FakePlatform fake;
    Engine engine(fake.platform);
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    auto window = DesktopWindow::Open(engine, options);
    if (!window) {
        state.SkipWithError(window.error().message.c_str());
        return;
    }
    engine.Instantiate(BigPage(columns, cards), Layer::Page);
    for (int i = 0; i < popups; ++i) engine.Instantiate(Popup(i), Layer::Popup);
    for (int i = 0; i < 5; ++i) (*window)->RunFrame(false);  // warm: fonts, textures, window state

    double input = 0, tick = 0, scene = 0, render = 0;
    for (auto _ : state) {
        (*window)->RunFrame(false);
        const auto& t = (*window)->lastFrameTimings();
        input += t.input;
        tick += t.tick;
        scene += t.scene;
        render += t.render;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["input_us"] = input / n * 1e6;
    state.counters["tick_us"] = tick / n * 1e6;
    state.counters["scene_us"] = scene / n * 1e6;
    state.counters["render_us"] = render / n * 1e6;
}

// Phone-sized window: the page scrolls, most cards are off screen: measured
// every frame (the scrolled extent needs their heights) but neither placed
// nor drawn.
void BM_SceneRenderer300Widgets5Popups(benchmark::State& state) { RunScene(state, 420, 860, 1); }
BENCHMARK(BM_SceneRenderer300Widgets5Popups)->Unit(benchmark::kMicrosecond);

// A wide window, five cards a row: 30 of the 75 cards (120 widgets) on
// screen, three times as many as on the phone-sized page.
void BM_SceneRenderer300Widgets5PopupsWide(benchmark::State& state) { RunScene(state, 1000, 1000, 5); }
BENCHMARK(BM_SceneRenderer300Widgets5PopupsWide)->Unit(benchmark::kMicrosecond);

// A long list, 2,500 cards (10,000 widgets) on a phone-sized page: what is
// off screen costs its measuring only.
void BM_SceneRendererLongList(benchmark::State& state) { RunScene(state, 420, 860, 1, 2500, 0); }
BENCHMARK(BM_SceneRendererLongList)->Unit(benchmark::kMicrosecond);

}  // namespace
