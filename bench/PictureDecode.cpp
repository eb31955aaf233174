// Downloaded pictures: the decode of one 256x256 icon in each format the app
// reads (on a worker, off the frame thread), and the frame in which a page of
// 30 such icons arrives: the completions delivered between frames, each
// picture set on its card, plus the CPU side of the texture upload the
// desktop does in the next frame. No GL context here: the upload is counted
// as the one copy of the pixels a driver makes at least (qm_bench_window's
// BM_PageOfIconsArrivesInTheWindow measures the real one).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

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

enum class Format { Png, Jpeg, Webp };

std::string IconBytes(Format format, int side, std::uint32_t seed) {
    const testpictures::Pixels rgba = testpictures::IconLike(side, seed);
    switch (format) {
        case Format::Png:
            return testpictures::EncodePng(side, side, rgba);
        case Format::Jpeg:
            return testpictures::EncodeJpegLossy(side, side, rgba);
        case Format::Webp:
            break;
    }
    return testpictures::EncodeWebpLossy(side, side, rgba);
}

void BM_DecodeIcon(benchmark::State& state, Format format, int side) {
    const std::string bytes = IconBytes(format, side, 7);
    for (auto _ : state) {
        auto image = HttpPictures::Decode(bytes);
        if (!image) {
            state.SkipWithError(image.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(image);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK_CAPTURE(BM_DecodeIcon, png_256, Format::Png, kSide)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeIcon, jpeg_256, Format::Jpeg, kSide)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeIcon, webp_256, Format::Webp, kSide)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeIcon, png_96, Format::Png, 96)->Unit(benchmark::kMicrosecond);

// A page of 30 cards, each a picture its loader fills.
struct IconPage {
    FakePlatform fake;
    HttpPictures pictures{fake.http};
    Platform platform{fake.clock,       fake.http,      pictures, fake.storage, fake.fileWriter, fake.device,
                      fake.adMediation, fake.bannerAds, fake.log, fake.culture, fake.settings};
    Engine engine{platform};
    PictureLoader* loader = nullptr;
    std::vector<Picture*> icons;
    std::vector<std::string> bodies;

    IconPage() {
        engine.AddPoller([this] { pictures.Deliver(); });
        auto root = ui::Panel("page");
        for (int k = 0; k < kIcons; ++k) root->AddChild(ui::MakePicture("imageIcon", 48, 48));
        loader = &root->AddComponent<PictureLoader>();
        Node& page = engine.Instantiate(std::move(root), Layer::Page);
        for (int k = 0; k < kIcons; ++k) icons.push_back(&WidgetOf<Picture>(NodeAt(page, "imageIcon", k)));
        for (int k = 0; k < kIcons; ++k) bodies.push_back(IconBytes(static_cast<Format>(k % 3), kSide, k + 1));
        engine.RunFrame(1.0f / 60);
    }

    // Starts 30 loads, answers them and waits until every decode has ended:
    // the next frame delivers all 30.
    void Prepare() {
        const std::size_t first = fake.http.exchanges.size();
        for (int k = 0; k < kIcons; ++k) {
            icons[k]->image = nullptr;
            loader->Load(k, "http://127.0.0.1/img/" + std::to_string(k), *icons[k]);
        }
        for (int k = 0; k < kIcons; ++k) fake.http.Respond(first + k, 200, bodies[k]);
        fake.http.Poll();  // the bodies go to the workers, as in a frame's poll
        pictures.WaitForDecodes();
    }
};

void BM_PageOfIconsArrives(benchmark::State& state) {
    IconPage page;
    std::vector<std::uint8_t> staging(static_cast<std::size_t>(kSide) * kSide * 4);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.Prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        page.engine.RunFrame(1.0f / 60);
        // The desktop's upload of each new picture: its pixels handed over once.
        for (Picture* icon : page.icons) {
            if (!icon->image) {
                state.SkipWithError("an icon did not arrive");
                return;
            }
            std::memcpy(staging.data(), icon->image->rgba.data(), std::min(staging.size(), icon->image->rgba.size()));
            benchmark::ClobberMemory();
        }
        worst = std::max(worst,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_PageOfIconsArrives)->Unit(benchmark::kMicrosecond);

// The same page with the decodes still running: what the frame thread pays
// while 30 icons are on the workers (the frames keep going meanwhile).
void BM_PageOfIconsDecodeOffTheFrame(benchmark::State& state) {
    IconPage page;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t first = page.fake.http.exchanges.size();
        for (int k = 0; k < kIcons; ++k) {
            page.icons[k]->image = nullptr;
            page.loader->Load(k, "http://127.0.0.1/img/" + std::to_string(k), *page.icons[k]);
        }
        for (int k = 0; k < kIcons; ++k) page.fake.http.Respond(first + k, 200, page.bodies[k]);
        state.ResumeTiming();
        // Frames until every icon has arrived; each frame timed on its own.
        while (std::any_of(page.icons.begin(), page.icons.end(), [](Picture* p) { return !p->image; })) {
            const auto start = std::chrono::steady_clock::now();
            page.engine.RunFrame(1.0f / 60);
            worst = std::max(
                worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_PageOfIconsDecodeOffTheFrame)->Unit(benchmark::kMillisecond);

}  // namespace
