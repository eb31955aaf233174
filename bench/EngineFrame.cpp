// The engine's cost of one frame: a page of 300 widgets with 5 popups open,
// the per-frame steps of their components plus a walk over the visible scene
// like the one a renderer makes, without drawing.

#include <benchmark/benchmark.h>

#include "core/BannerController.h"
#include "core/PageController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"

namespace {

// A card: a label, a picture and a button: three widgets.
void AddCard(Node& parent, int i) {
    Node& card = parent.AddChild(ui::Card("objectOffers"));
    card.AddChild(ui::Text("textAnchor", "Offer " + std::to_string(i)));
    card.AddChild(ui::MakePicture("imageIcon", 48, 48));
    card.AddChild(ui::MakeButton("buttonStartOffer", "Start"));  // button + its label
}

std::unique_ptr<Node> BigPage() {
    auto root = ui::Panel("page");
    ui::AddOpacityGroup(*root);
    root->AddComponent<PageController>();
    for (int i = 0; i < 75; ++i) AddCard(*root, i);  // 75 cards x 4 widget nodes = 300
    return root;
}

std::unique_ptr<Node> Popup(int i) {
    auto root = ui::Panel("popup");
    ui::AddOpacityGroup(*root);
    root->AddComponent<BannerController>(false);
    Node& card = root->AddChild(ui::Card("card"));
    card.AddChild(ui::Title("textTitle", "Popup " + std::to_string(i)));
    card.AddChild(ui::MakeButton("buttonClose", "OK"));
    return root;
}

std::size_t Walk(const Node& n, float alpha) {
    if (!n.visible) return 0;
    if (auto* g = n.As<OpacityGroup>()) alpha *= g->alpha;
    std::size_t count = alpha > 0 ? 1 : 0;
    for (auto& c : n.children()) count += Walk(*c, alpha);
    return count;
}

void BM_EngineFrame300Widgets5Popups(benchmark::State& state) {
    FakePlatform fake;
    Engine engine(fake.platform);
    engine.Instantiate(BigPage(), Layer::Page);
    for (int i = 0; i < 5; ++i) engine.Instantiate(Popup(i), Layer::Popup);
    engine.RunFrame(1.0f / 60);
    for (auto _ : state) {
        engine.RunFrame(1.0f / 60);
        std::size_t visible = 0;
        for (Node* n : engine.Roots(Layer::Page)) visible += Walk(*n, 1);
        for (Node* n : engine.PopupsInDrawOrder()) visible += Walk(*n, 1);
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_EngineFrame300Widgets5Popups)->Unit(benchmark::kMicrosecond);

}  // namespace
