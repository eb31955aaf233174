// An offer wall over a long cached list: the frames of a page that shows
// 1,000 and 10,000 offers, and a sort with its redraw. A frame must not grow
// with the list (the page checks its runner and two clocks; only the thirty
// shown offers get display records), and a sort of 10,000 offers with the
// redraw stays well inside one frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "core/PlaceholderCanvas.h"
#include "core/SaveController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Widget.h"
#include "support/FakePlatform.h"

namespace {

struct OpenWall {
    explicit OpenWall(int offers) {
        templates.pages[PageId::home] = [] { return PlaceholderCanvas::Template("home", "Home"); };
        fake.storage.files["data.bin"] = SaveController().Encode();
        controller = &CreateApplication(engine, templates);
        Step(3);
        controller->coinBuyValue = 100;
        controller->downloadOfferImages = false;  // the pictures have benchmarks of their own
        controller->adgemOfferList.reserve(static_cast<std::size_t>(offers));
        for (int k = 0; k < offers; ++k) {
            AdGemFeed::OfferAdgem o;
            o.campaign_id = std::to_string(k);
            o.name = "Offer " + std::to_string(k);
            o.amount = std::to_string((k * 7919) % 5000);  // varied, with ties
            o.epc = std::to_string((k * 104729) % 1000) + ".25";
            o.icon = "https://img.example/" + std::to_string(k) + ".png";
            controller->adgemOfferList.push_back(std::move(o));
        }
        controller->updatedAdgemOfferTime = controller->GetUnix();
        controller->SwitchPage("offersAdgem");
        Step(2);
    }
    void Step(int frames = 1) { StepFrames(engine, fake.clock, frames); }
    Button* MenuButton(int k) {
        auto roots = engine.Roots(Layer::Page);
        return roots.back()->FindAll("menuButtons")[static_cast<std::size_t>(k)]->As<Button>();
    }

    ApplicationTemplates templates = MakeApplicationTemplates();
    FakePlatform fake;
    Engine engine{fake.platform};
    Controller* controller = nullptr;
};

void BM_OfferwallFrame(benchmark::State& state) {
    OpenWall wall(static_cast<int>(state.range(0)));
    for (auto _ : state) wall.Step();
}
BENCHMARK(BM_OfferwallFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_OfferwallSortAndRedraw(benchmark::State& state) {
    OpenWall wall(static_cast<int>(state.range(0)));
    int mode = 0;
    for (auto _ : state) {
        Button* sort = wall.MenuButton(mode);
        sort->usable = true;
        sort->onClick.Invoke();  // SortOffers and the redraw
        mode = (mode + 1) % 3;
    }
}
BENCHMARK(BM_OfferwallSortAndRedraw)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
