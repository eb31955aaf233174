/*
 * Drives page navigation on a launched controller and checks what ends up on screen. Tables of
 * page names feed three parameterized tests: plain switches, switches to a disabled offer
 * provider, and the back key. These tests launch first, then set controller fields, then call
 * SwitchPage or press a key, and step frames before they look at pages and popups. Two results are
 * kept apart: controller->page, which holds the requested name after a switch that goes through,
 * and ShownPage(), the template on screen. They differ for aliases and for unknown names.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/BannerController.h"
#include "support/AppFixture.h"

namespace {

// The page string is passed to SwitchPage and must also be what controller->page holds afterwards,
// even where shown differs. For noSuchPage the screen shows home while controller->page still says
// noSuchPage.
struct SwitchCase {
    std::string page;
    std::string shown;  // which template is on screen afterwards
    int menu;           // highlighted button, -1 when the highlight must not change
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SwitchCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.page;
}

// WithParamInterface adds GetParam() without bringing in a second ::testing::Test base, which
// AppFixture already supplies.
class SwitchPageTest : public AppFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchPageTest, CreatesTheTemplateAndHighlightsTheMenu) {
    Launch(true);
    // The PayPal page sends an account without an address to the profile.
    controller->paypalEmail = "pay@example.org";
    controller->SetMenuButton(2);  // a known highlight to see whether it changes
    const SwitchCase& c = GetParam();
    controller->SwitchPage(c.page);
    // The checks follow after a single frame, so that frame has to be enough to show the new
    // template and to remove the old root.
    Step();
    EXPECT_EQ(ShownPage(), c.shown);
    EXPECT_EQ(controller->page, c.page);
    // Rows with -1 expect the 2 set above to survive: aboutUs must leave button 2 highlighted,
    // while profile must move the highlight to 4.
    EXPECT_EQ(SelectedMenuButton(), c.menu == -1 ? 2 : c.menu);
    EXPECT_EQ(engine.Roots(Layer::Page).size(), 1u) << "the old page is destroyed";
}

// Three rows show a template other than the one they name. inventory opens transactions and shares
// its button 3. skipTutorialOffer opens coins and noSuchPage opens home, yet both leave the
// highlight alone, although the plain coins and home rows set it to 1 and 0. The page string
// doubles as the test name, so a new row needs a unique one made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    PageTable, SwitchPageTest,
    ::testing::Values(SwitchCase{"welcome", "welcome", -1}, SwitchCase{"home", "home", 0},
                      SwitchCase{"coins", "coins", 1}, SwitchCase{"withdraw", "withdraw", 2},
                      SwitchCase{"transactions", "transactions", 3}, SwitchCase{"inventory", "transactions", 3},
                      SwitchCase{"profile", "profile", 4}, SwitchCase{"tutorialOffer", "tutorialOffer", -1},
                      SwitchCase{"viewListings", "viewListings", -1}, SwitchCase{"viewListing", "viewListing", -1},
                      SwitchCase{"viewGiveaways", "viewGiveaways", -1},
                      SwitchCase{"withdrawPaypal", "withdrawPaypal", -1}, SwitchCase{"chestInfo", "chestInfo", -1},
                      SwitchCase{"myOffers", "myOffers", -1}, SwitchCase{"adminDashboard", "adminDashboard", -1},
                      SwitchCase{"aboutUs", "aboutUs", -1},
                      SwitchCase{"offersAdgatemedia", "offersAdgatemedia", -1},
                      SwitchCase{"offersIronsource", "offersIronsource", -1},
                      SwitchCase{"offersAdgem", "offersAdgem", -1}, SwitchCase{"offersOffertoro", "offersOffertoro", -1},
                      SwitchCase{"offersAyet", "offersAyet", -1}, SwitchCase{"offersZelvora", "offersZelvora", -1},
                      SwitchCase{"offersPollfish", "offersPollfish", -1},
                      SwitchCase{"skipTutorialOffer", "coins", -1}, SwitchCase{"noSuchPage", "home", -1}),
    [](const auto& info) { return info.param.page; });

TEST_F(AppFixture, AnUnknownPageNameIsAnErrorNamingIt) {
    Launch(true);
    controller->SwitchPage("offersAdgemm");
    Step();
    EXPECT_EQ(ShownPage(), "home");
    EXPECT_TRUE(fake.log.Contains(R"(No page named "offersAdgemm": opening home)"));
    // The check above makes sure the message was logged, because this loop alone would also pass
    // on an empty log. The loop then pins the level to 'E'.
    for (const auto& line : fake.log.lines) {
        if (line.text.starts_with("No page named")) {
            EXPECT_EQ(line.level, 'E');
        }
    }
}

// The round trip proves uniqueness: if two ids shared a name, PageByName could return just one of
// them and the comparison would fail for the other. The loop relies on the ids running from 0
// without gaps up to count.
TEST(PageIds, EveryIdHasAUniqueNameThatLeadsBackToIt) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(PageId::count); ++i) {
        const auto id = static_cast<PageId>(i);
        const std::string_view name = PageName(id);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(PageByName(name), id) << name;
    }
    EXPECT_EQ(PageByName("skipTutorialOffer"), std::nullopt) << "an action, not a page";
}

TEST_F(AppFixture, SkipTutorialOfferMarksTheTutorialDone) {
    Launch(true);
    controller->SwitchPage("skipTutorialOffer");
    // Read without a Step in between, so the flag has to be set inside SwitchPage itself and not
    // on a later frame.
    EXPECT_EQ(controller->finishedTutorialOffer, 1);
}

struct ProviderCase {
    std::string page;
    // A pointer to member lets each row name the Controller flag that belongs to its page; the
    // test applies it to the live controller with ->*.
    std::int32_t Controller::*enabled;
};

void PrintTo(const ProviderCase& c, std::ostream* os) {
    *os << c.page;
}

class DisabledProviderTest : public AppFixture, public ::testing::WithParamInterface<ProviderCase> {};

TEST_P(DisabledProviderTest, ShowsTheMessageAndKeepsThePage) {
    QuietHome();
    Launch(true);
    controller->SwitchPage("coins");
    Step();
    // Kept to compare identity: a coins page that was destroyed and built again would show the
    // same name but have another root.
    Node* coinsPage = PageRoot();
    // Cleared after the launch, so the switch has to go by the value the flag has at the time of
    // the call.
    controller->*(GetParam().enabled) = 0;
    controller->SwitchPage(GetParam().page);
    Step(2);
    EXPECT_EQ(PageRoot(), coinsPage) << "no page is created or destroyed";
    EXPECT_EQ(controller->page, "coins") << "page names what is still on screen";
    // ASSERT rather than EXPECT, because the lines below index popup 0 and must not run when there
    // is none.
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(TextAt(PopupAt(0), "textTitle"), "Oops!");
    EXPECT_EQ(TextAt(PopupAt(0), "textMessage"), "The offers from this provider are temporarily disabled.");
    // The back key still acts as on the coins page.
    engine.PressBackKey();
    Step(2);
    EXPECT_EQ(controller->page, "home");
}

INSTANTIATE_TEST_SUITE_P(Providers, DisabledProviderTest,
                         ::testing::Values(ProviderCase{"offersAdgatemedia", &Controller::enableAdgatemedia},
                                           ProviderCase{"offersIronsource", &Controller::enableIronsrc},
                                           ProviderCase{"offersAdgem", &Controller::enableAdgem},
                                           ProviderCase{"offersOffertoro", &Controller::enableOffertoro},
                                           ProviderCase{"offersAyet", &Controller::enableAyet},
                                           ProviderCase{"offersZelvora", &Controller::enableZelvora},
                                           ProviderCase{"offersPollfish", &Controller::enablePollfish}),
                         [](const auto& info) { return info.param.page; });

// One press of the back key. When to is empty the press must change nothing, and menu is not
// looked at, so its -1 there is a filler.
struct BackCase {
    std::string from;
    std::string to;  // empty: refused
    int menu;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << "back from " << c.from;
}

class BackKeyTest : public AppFixture, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, FollowsTheBackTable) {
    Launch(true);
    controller->paypalEmail = "pay@example.org";  // so the PayPal page stays open
    const BackCase& c = GetParam();
    controller->SwitchPage(c.from);
    Step();
    Node* before = PageRoot();
    // Emptied just before the key press, so a refusal message found later can come only from this
    // press and not from the launch or the switch.
    fake.log.lines.clear();
    engine.PressBackKey();
    Step(2);
    if (c.to.empty()) {
        EXPECT_EQ(controller->page, c.from);
        EXPECT_EQ(PageRoot(), before);
        EXPECT_TRUE(fake.log.Contains("Back key not allowed on this page."));
    } else {
        EXPECT_EQ(controller->page, c.to);
        EXPECT_EQ(ShownPage(), c.to);
        EXPECT_EQ(SelectedMenuButton(), c.menu);
    }
}

// Back goes by the requested name, not by the template on screen. skipTutorialOffer shows coins,
// yet back is refused there, while from coins it leads home. Likewise elsewhere ends up showing
// home under its own name and is refused as well.
INSTANTIATE_TEST_SUITE_P(
    BackTable, BackKeyTest,
    ::testing::Values(BackCase{"coins", "home", 0}, BackCase{"withdraw", "home", 0},
                      BackCase{"transactions", "home", 0}, BackCase{"inventory", "home", 0},
                      BackCase{"profile", "home", 0}, BackCase{"aboutUs", "home", 0},
                      BackCase{"offersAdgatemedia", "coins", 1}, BackCase{"offersIronsource", "coins", 1},
                      BackCase{"offersAdgem", "coins", 1}, BackCase{"offersOffertoro", "coins", 1},
                      BackCase{"offersAyet", "coins", 1}, BackCase{"offersZelvora", "coins", 1},
                      BackCase{"offersPollfish", "coins", 1}, BackCase{"myOffers", "coins", 1},
                      BackCase{"tutorialOffer", "coins", 1}, BackCase{"viewListings", "withdraw", 2},
                      BackCase{"viewGiveaways", "withdraw", 2}, BackCase{"withdrawPaypal", "withdraw", 2},
                      BackCase{"home", "", -1}, BackCase{"welcome", "", -1}, BackCase{"viewListing", "", -1},
                      BackCase{"chestInfo", "", -1}, BackCase{"adminDashboard", "", -1},
                      BackCase{"skipTutorialOffer", "", -1}, BackCase{"elsewhere", "", -1}),
    [](const auto& info) { return info.param.from; });

TEST_F(AppFixture, FirstStartOpensWelcomeWithTheMenuHidden) {
    Launch(false);
    EXPECT_EQ(controller->page, "welcome");
    EXPECT_EQ(ShownPage(), "welcome");
    EXPECT_TRUE(controller->firstStart);
    EXPECT_FALSE(controller->menuCanvas->visible);
}

TEST_F(AppFixture, StartWithSaveFileOpensHomeWithTheMenu) {
    Launch(true);
    EXPECT_EQ(controller->page, "home");
    EXPECT_FALSE(controller->firstStart);
    EXPECT_TRUE(controller->menuCanvas->visible);
    EXPECT_EQ(SelectedMenuButton(), 0);
}

// The first press targets the page already open and must keep the same root node. The second
// press, on button 4, shows that the buttons do work, so the first result is not just a press that
// went nowhere.
TEST_F(AppFixture, NavButtonToTheCurrentPageDoesNotRecreateIt) {
    Launch(true);
    Node* home = PageRoot();
    Press(controller->mainMenuButtons.at(0));
    Step(2);
    EXPECT_EQ(PageRoot(), home);
    Press(controller->mainMenuButtons.at(4));
    Step();
    EXPECT_EQ(controller->page, "profile");
    EXPECT_NE(PageRoot(), home);
}

// The Step between the first message and the switch is what makes that popup older. The second
// message follows SwitchPage with no frame in between, so closing on a page change must spare
// popups opened in the same frame as the switch.
TEST_F(AppFixture, PopupOpenedInTheFrameOfASwitchStaysWhileAnOlderOneCloses) {
    Launch(true);
    controller->DisplayMessage("Old", "opened on an earlier frame");
    Step();
    controller->SwitchPage("coins");
    controller->DisplayMessage("New", "opened with the switch");
    Step(3);
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(TextAt(PopupAt(0), "textTitle"), "New");
}

TEST_F(AppFixture, PopupThatIgnoresPageChangesSurvivesThem) {
    Launch(true);
    controller->DisplayMessage("Sticky", "");
    // Has to be set before SwitchPage, since the popup would otherwise close with the page change
    // as the older one does in the test above.
    ComponentOf<BannerController>(PopupAt(0)).closeOnPageChange = false;
    Step();
    controller->SwitchPage("coins");
    Step(3);
    EXPECT_EQ(Popups().size(), 1u);
}

}  // namespace
