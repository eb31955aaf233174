// The frame in which a page of 30 icons (256x256, PNG, JPEG and WebP) arrives,
// in a hidden window: the frame that delivers the decoded pictures between
// frames, and the next ones, which draw them and so upload their textures
// (a frame's budget each).
// Decoding has ended on the workers before the timed frames. Needs a display:
// xvfb-run -a build/<dir>/bench/qm_bench_window --benchmark_filter=Icons

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/desktop/DesktopWindow.h"
#include "platform/engine/Engine.h"
#include "platform/pictures/HttpPictures.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"
#include "support/PictureEncoding.h"

namespace {

constexpr int kSide = 256;
constexpr int kIcons = 30;

std::string IconBytes(int k) {
    const testpictures::Pixels rgba = testpictures::IconLike(kSide, static_cast<std::uint32_t>(k + 1));
    if (k % 3 == 0) return testpictures::EncodePng(kSide, kSide, rgba);
    if (k % 3 == 1) return testpictures::EncodeJpegLossy(kSide, kSide, rgba);
    return testpictures::EncodeWebpLossy(kSide, kSide, rgba);
}

// Six rows of five cards: all 30 icons on screen in a 1000x1000 window.
std::unique_ptr<Node> IconPage() {
    Style s;
    s.fill = true;
    s.background = Colors::Background;
    s.padding = 12;
    s.spacing = 10;
    auto root = ui::Panel("page", s);
    for (int r = 0; r < kIcons / 5; ++r) {
        Node& row = root->AddChild(ui::Row("cards", 8));
        for (int c = 0; c < 5; ++c) {
            Node& card = row.AddChild(ui::Card("objectOffers"));
            card.AddChild(ui::MakePicture("imageIcon", 96, 96));
            card.AddChild(ui::Text("textReward", "1,250 coins"));
        }
    }
    return root;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_PageOfIconsArrivesInTheWindow(benchmark::State& state) {
    FakePlatform fake;
    HttpPictures pictures(fake.http);
    Platform platform{fake.clock,       fake.http,      pictures, fake.storage, fake.fileWriter, fake.device,
                      fake.adMediation, fake.bannerAds, fake.log, fake.culture, fake.settings};
    Engine engine(platform);
    engine.AddPoller([&pictures] { pictures.Deliver(); });
    WindowOptions options;
    options.width = 1000;
    options.height = 1000;
    options.hidden = true;
    auto window = DesktopWindow::Open(engine, options);
    if (!window) {
        state.SkipWithError(window.error().message.c_str());
        return;
    }
    auto root = IconPage();
    auto& loader = root->AddComponent<PictureLoader>();
    Node& page = engine.Instantiate(std::move(root), Layer::Page);
    std::vector<Picture*> icons;
    std::vector<std::string> bodies;
    for (int k = 0; k < kIcons; ++k) {
        icons.push_back(&WidgetOf<Picture>(NodeAt(page, "imageIcon", k)));
        bodies.push_back(IconBytes(k));
    }
    for (int i = 0; i < 5; ++i) (*window)->RunFrame(false);

    double arrival = 0, upload = 0, worst = 0, quiet = 0, worstQuiet = 0, uploadFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Last round's pictures go, and their textures with them.
        for (Picture* icon : icons) icon->image = nullptr;
        engine.ReleaseUnusedAssets();
        (*window)->RunFrame(false);
        auto t0 = std::chrono::steady_clock::now();
        (*window)->RunFrame(false);
        quiet += Ms(std::chrono::steady_clock::now() - t0);
        worstQuiet = std::max(worstQuiet, Ms(std::chrono::steady_clock::now() - t0));
        const std::size_t first = fake.http.exchanges.size();
        for (int k = 0; k < kIcons; ++k) loader.Load(k, "http://127.0.0.1/img/" + std::to_string(k), *icons[k]);
        for (int k = 0; k < kIcons; ++k) fake.http.Respond(first + k, 200, bodies[k]);
        fake.http.Poll();
        pictures.WaitForDecodes();
        state.ResumeTiming();

        t0 = std::chrono::steady_clock::now();
        (*window)->RunFrame(false);  // ends by delivering the 30 pictures
        const double arrived = Ms(std::chrono::steady_clock::now() - t0);
        arrival += arrived;
        worst = std::max(worst, arrived);
        // The next frames draw them, uploading a frame's budget of textures each.
        int frames = 0;
        while ((*window)->TextureCountForTesting() < static_cast<std::size_t>(kIcons)) {
            if (++frames > 10) {
                state.SkipWithError("the icons were not drawn");
                return;
            }
            t0 = std::chrono::steady_clock::now();
            (*window)->RunFrame(false);
            const double drawn = Ms(std::chrono::steady_clock::now() - t0);
            upload += drawn;
            worst = std::max(worst, drawn);
        }
        uploadFrames += frames;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["quiet_frame_ms"] = quiet / n;
    state.counters["arrival_frame_ms"] = arrival / n;
    state.counters["upload_frame_ms"] = upload / uploadFrames;
    state.counters["upload_frames"] = uploadFrames / n;
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_quiet_frame_ms"] = worstQuiet;
}
BENCHMARK(BM_PageOfIconsArrivesInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
