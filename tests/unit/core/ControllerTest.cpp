/*
 * Drives the controller through a launched application, one frame at a time, and checks its timer,
 * clock, page switches, transactions, chest announcements and fades. The tests share a fixture
 * whose clock, settings and engine are fakes or directly readable, so results can be stated in
 * exact frames. Fade tests count steps at 60 frames a second. The chest suite alone builds the
 * application by hand, to put a recording popup template in place.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/BannerController.h"
#include "core/PageController.h"
#include "support/AppFixture.h"

namespace {

TEST_F(AppFixture, StartUpAsksForVSyncAndLeavesFullScreen) {
    Launch();
    EXPECT_EQ(engine.frameSettings().vSyncCount, 1);
    EXPECT_EQ(engine.frameSettings().targetFrameRate, 60);
    EXPECT_FALSE(engine.frameSettings().fullScreen);
    EXPECT_EQ(controller->ironSrcAppKey, fake.settings.ads.ironsource_app_key);
}

TEST_F(AppFixture, TimerRunsFrom0To3599AndWraps) {
    Launch();
    // Starting just short of the end lets two steps cross the wrap: 3598, 3599, 0.
    controller->timer = 3598;
    Step();
    EXPECT_EQ(controller->timer, 3599);
    Step();
    EXPECT_EQ(controller->timer, 0);
    // The cycle is 3600 frames long, so a full one started at 0 ends at 0 again.
    Step(3600);
    EXPECT_EQ(controller->timer, 0);
}

// Until an update check brings the switches, no provider is refused.
TEST_F(AppFixture, EveryProviderPageOpensBeforeTheFirstUpdateCheck) {
    QuietHome();
    Launch(true);
    for (const char* page : {"offersAdgatemedia", "offersIronsource", "offersAdgem", "offersOffertoro", "offersAyet",
                             "offersPollfish", "offersZelvora"}) {
        controller->SwitchPage(page);
        Step(2);
        EXPECT_EQ(controller->page, page);
        EXPECT_EQ(ShownPage(), page);
        EXPECT_TRUE(Popups().empty()) << page;
    }
}

TEST_F(AppFixture, GetUnixTruncatesTheClock) {
    Launch();
    // The fraction .99 tells truncation from rounding, which would give ...124.
    fake.clock.Set(1'700'000'123.99);
    EXPECT_EQ(controller->GetUnix(), 1'700'000'123);
}

TEST_F(AppFixture, AddTransactionPutsTheNewestFirst) {
    Launch();
    OfferClass::Transaction a, b;
    a.transactionId = "a";
    b.transactionId = "b";
    controller->AddTransaction(a);
    controller->AddTransaction(b);
    ASSERT_EQ(controller->transactions.size(), 2u);
    EXPECT_EQ(controller->transactions[0].transactionId, "b");
}

// One call to GetChestUpdates: the counts held before it, the counts received, and the single type
// that should be announced.
struct ChestCase {
    const char* name;
    std::array<std::int32_t, 5> held;      // wood, iron, bronze, silver, gold
    std::array<std::int32_t, 5> received;  // same order
    const char* announced;                 // null: nothing, returns true
};

void PrintTo(const ChestCase& c, std::ostream* os) {
    *os << c.name;
}

class ChestUpdatesTest : public AppFixture, public ::testing::WithParamInterface<ChestCase> {};

TEST_P(ChestUpdatesTest, AnnouncesTheFirstGrowingTypeInFixedOrder) {
    std::vector<std::string> shown;
    auto templates = MakeApplicationTemplates();
    // Replaces the won-chest popup with a recorder of the type names it is asked for. This has to
    // happen before the templates are moved into the application.
    templates.popups.wonChest = [&shown](const std::string& type) {
        shown.push_back(type);
        return std::make_unique<Node>("ChestWonBanner");
    };
    controller = &CreateApplication(engine, std::move(templates));
    Step(3);
    const ChestCase& c = GetParam();
    // Set after the start-up frames, so nothing done during start-up can overwrite them.
    controller->woodChests = c.held[0];
    controller->ironChests = c.held[1];
    controller->bronzeChests = c.held[2];
    controller->silverChests = c.held[3];
    controller->goldChests = c.held[4];
    const bool nothing =
        controller->GetChestUpdates(c.received[0], c.received[1], c.received[2], c.received[3], c.received[4]);
    EXPECT_EQ(nothing, c.announced == nullptr);
    if (c.announced) {
        // One entry exactly: in IronBeforeWood both types grow, wood even by more (0 to 2 against
        // 0 to 1), yet only iron is announced.
        EXPECT_EQ(shown, std::vector<std::string>{c.announced});
    } else {
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(controller->woodChests, c.held[0]) << "held counts are left to the caller";
}

// The rows put iron ahead of wood, bronze ahead of silver and gold, and silver ahead of gold.
// Equal or smaller counts announce nothing.
INSTANTIATE_TEST_SUITE_P(
    Order, ChestUpdatesTest,
    ::testing::Values(ChestCase{"IronBeforeWood", {0, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, "IronChest"},
                      ChestCase{"WoodAlone", {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, "WoodChest"},
                      ChestCase{"BronzeAfterEqualWood", {1, 1, 0, 0, 0}, {1, 1, 3, 4, 5}, "BronzeChest"},
                      ChestCase{"Silver", {0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, "SilverChest"},
                      ChestCase{"Gold", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, "GoldChest"},
                      ChestCase{"AllEqual", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, nullptr},
                      ChestCase{"AllSmaller", {5, 5, 5, 5, 5}, {0, 1, 2, 3, 4}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppFixture, PageFadesInBy014PerFrame) {
    Launch(true);
    controller->SwitchPage("coins");
    Step();  // the page starts: opacity 0, then its first per-frame step
    auto* group = &WidgetOf<OpacityGroup>(Page());
    auto* fade = &ComponentOf<PageController>(Page());
    EXPECT_NEAR(group->alpha, 0.14f, 1e-6);
    Step(6);
    // Seven steps in all: 7 x 0.14 = 0.98, still short of done.
    EXPECT_NEAR(group->alpha, 0.98f, 1e-5);
    EXPECT_FALSE(fade->animationDone);
    Step();
    // The eighth step would reach 1.12, so the alpha is held at exactly 1.
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(fade->animationDone);

    // Restarting drops the alpha to 0 at once, without waiting for a frame, and the fade takes the
    // same eight steps again.
    fade->SetActiveAnimate();
    EXPECT_EQ(group->alpha, 0.0f);
    Step(8);
    EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(AppFixture, MessagePopupFadesOutInAQuarterSecond) {
    QuietHome();
    Launch(true);
    controller->DisplayMessage("Hooray!", "Done.");
    Step();
    Node& popup = PopupAt(0);
    Press(popup, "buttonClose");
    Step(14);  // 14/60 s: still fading
    // Must stop the test on failure: the next line reads through a reference to this popup, which
    // would dangle if it were already gone.
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_GT(WidgetOf<OpacityGroup>(popup).alpha, 0.0f);
    // Frame 16 is at 16/60 = 0.267 s, just past the quarter second.
    Step(2);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(AppFixture, MessagePopupShowsItsTextsAndClosesBeforeItsFirstFrame) {
    QuietHome();
    Launch(true);
    controller->DisplayMessage("Hooray!", "Done.");
    // No frame has run since DisplayMessage, so the popup, its texts and its close button must be
    // ready when that call returns.
    ASSERT_EQ(Popups().size(), 1u);
    Node& popup = PopupAt(0);
    EXPECT_EQ(TextAt(popup, "textTitle"), "Hooray!");
    EXPECT_EQ(TextAt(popup, "textMessage"), "Done.");
    Press(popup, "buttonClose");
    Step(16);
    EXPECT_TRUE(Popups().empty());
}

}  // namespace
