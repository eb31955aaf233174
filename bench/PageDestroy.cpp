// Destroying a page of 2,500 components (500 cards of four widget nodes, each
// node with a component) while the rest of the app (a menu and an
// application object, 500 more components) stays: the Destroy() call and the
// end-of-frame destruction, measured as one frame's Tick. Goal < 1 ms.
//
// BM_PageDestroy destroys the page's root; BM_PageDestroyCardByCard clears a
// list by destroying each card on its own in one frame, the worst case for
// taking nodes out of their parent.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"

namespace {

// Stands for a page's small components (cards, nav buttons, labels that write
// a value): something to start and update, nothing more.
class Stub final : public Component {
    QM_COMPONENT(Stub)
public:
    void Update() override { ++updates; }
    int updates = 0;
};

constexpr int kCards = 500;  // x 5 components = 2,500

std::unique_ptr<Node> Page() {
    auto root = ui::Panel("page");
    ui::AddOpacityGroup(*root);
    for (int i = 0; i < kCards; ++i) {
        Node& card = root->AddChild(ui::Card("objectOffers"));
        card.AddComponent<Stub>();
        card.AddChild(ui::Text("textAnchor", "Offer " + std::to_string(i))).AddComponent<Stub>();
        card.AddChild(ui::MakePicture("imageIcon", 48, 48)).AddComponent<Stub>();
        Node& button = card.AddChild(ui::MakeButton("buttonStartOffer", "Start"));
        button.AddComponent<Stub>();
        button.FirstChild()->AddComponent<Stub>();
    }
    return root;
}

// The components that outlive the page: they stay in the update order.
void AddRestOfApp(Engine& engine) {
    auto app = ui::Panel("Application");
    for (int i = 0; i < 400; ++i) app->AddComponent<Stub>();
    engine.Instantiate(std::move(app), Layer::App);
    auto menu = ui::Panel("menu");
    for (int i = 0; i < 100; ++i) menu->AddChild(ui::MakeButton("mainMenuButtons", "Item")).AddComponent<Stub>();
    engine.Instantiate(std::move(menu), Layer::Menu);
}

template <bool CardByCard>
void RunPageDestroy(benchmark::State& state) {
    FakePlatform fake;
    Engine engine(fake.platform);
    AddRestOfApp(engine);
    for (auto _ : state) {
        state.PauseTiming();
        // A page made before the ones destroyed earlier: its components sit
        // after the holes they left, as in a running app.
        Node& page = engine.Instantiate(Page(), Layer::Page);
        engine.RunFrame(1.0f / 60);
        std::vector<Node*> cards;
        if constexpr (CardByCard)
            for (auto& c : page.children()) cards.push_back(c.get());
        state.ResumeTiming();

        if constexpr (CardByCard) {
            for (Node* card : cards) engine.Destroy(*card);
        } else {
            engine.Destroy(page);
        }
        engine.Tick(1.0f / 60);

        state.PauseTiming();
        if constexpr (CardByCard) engine.Destroy(page);
        engine.RunFrame(1.0f / 60);
        state.ResumeTiming();
    }
}

void BM_PageDestroy(benchmark::State& state) { RunPageDestroy<false>(state); }
void BM_PageDestroyCardByCard(benchmark::State& state) { RunPageDestroy<true>(state); }
BENCHMARK(BM_PageDestroy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDestroyCardByCard)->Unit(benchmark::kMicrosecond);

}  // namespace
