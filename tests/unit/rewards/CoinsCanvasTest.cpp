/*
 * Runs the coins page inside a launched app and checks what a user would see after each press. The
 * tests press buttons, step frames, then read the page's widgets, the controller, the open popups
 * and what the fake HTTP, device, log and ad layers recorded. The main fixture starts with a
 * confirmed country, because the provider buttons divert to the country picker without one. The
 * welcome reward tests start from an account whose reward is still open, and they answer the
 * captured request themselves. State is either put in the save before launch or changed on the
 * live controller before the press that reads it.
 */
#include "rewards/CoinsCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "core/GeneralMessageBanner.h"
#include "core/PageController.h"
#include "core/SelectCountryBanner.h"
#include "platform/ui/Palette.h"
#include "rewards/EarnCoinsSettingsBanner.h"
#include "unit/rewards/CoinsFixture.h"

namespace {

// The position in this array is the tab index: kForms[2], formPromocodes, is the form tab 2 must
// show. Reordering it breaks the parameterised tab test.
constexpr std::array<const char*, 4> kForms{"formOfferwalls", "formChests", "formPromocodes", "formReferral"};

class CoinsCanvasTest : public CoinsFixture {
protected:
    void SetUp() override {
        SaveController save = SampleAccount();
        // Set in the save rather than on the controller, because LaunchOn encodes the save into
        // storage before the app starts.
        save.hasConfirmedCountry = 1;
        LaunchOn("coins", save);
    }
    CoinsCanvas& Coins() const { return ComponentOf<CoinsCanvas>(Page()); }
    Node& Tab(std::size_t k) const { return PageNode("menuButtons", k); }
    // Gives the names of the forms whose own visible flag is set, in kForms order, and an empty
    // list when all are hidden. Comparing the whole list checks both that the wanted form is shown
    // and that the others are not.
    std::vector<std::string> ShownForms() const {
        std::vector<std::string> shown;
        for (const char* f : kForms)
            if (PageNode(f).visible) shown.emplace_back(f);
        return shown;
    }
    // The index of the one tab painted selected, -1 when the paint is off.
    int PaintedTab() const {
        // Still -1 after the loop if all four tabs carry the unselected pair, so -1 alone does not
        // tell "none selected" from "wrong paint".
        int selected = -1;
        for (std::size_t k = 0; k < 4; ++k) {
            const Color background = WidgetOf<Button>(Tab(k)).tint;
            const Color text = ButtonLabelOf(Tab(k)).color;
            // Background and text must both match. A tab with the selected background but the
            // unselected text falls through to the next branch and fails there on its background.
            if (background == CoinsCanvas::kMenuButtonSelectedColor &&
                text == CoinsCanvas::kMenuButtonTextSelectedColor) {
                // A second selected tab makes the answer -1: with tabs 0 and 2 both painted, the
                // loop stops at k = 2.
                if (selected != -1) return -1;
                selected = static_cast<int>(k);
            } else if (background != CoinsCanvas::kMenuButtonUnselectedColor ||
                       text != CoinsCanvas::kMenuButtonTextUnselectedColor) {
                return -1;
            }
        }
        return selected;
    }
};

TEST_F(CoinsCanvasTest, OpensOnTheOfferwallsTab) {
    EXPECT_EQ(PaintedTab(), 0);
    EXPECT_EQ(ShownForms(), std::vector<std::string>{"formOfferwalls"});
    EXPECT_EQ(TextAt(Page(), "textTitle"), "Earn coins");
    // The log has not been cleared since launch, so this covers binding errors from the start of
    // the app as well as from the page.
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
}

class CoinsCanvasTabs : public CoinsCanvasTest, public testing::WithParamInterface<int> {};

// Runs once for each tab index. Index 0 is the tab the page opens on, so that case presses a tab
// that is already shown.
TEST_P(CoinsCanvasTabs, EachTabPaintsItselfAndShowsOnlyItsFormFadingIn) {
    const int k = GetParam();
    Press(Tab(static_cast<std::size_t>(k)));
    EXPECT_EQ(PaintedTab(), k);
    EXPECT_EQ(ShownForms(), std::vector<std::string>{kForms[static_cast<std::size_t>(k)]});
    Node& form = PageNode(kForms[static_cast<std::size_t>(k)]);
    // Read before any explicit step, while the fade is still under way. Tab 0 is left out because
    // its form was already visible and gets no new fade.
    if (k != 0) EXPECT_LT(WidgetOf<OpacityGroup>(form).alpha, 1.0f) << "a newly shown form fades in";
    Step(10);
    // The fade has to end within the ten frames and land on exactly 1.0, so no tolerance is used.
    EXPECT_EQ(WidgetOf<OpacityGroup>(form).alpha, 1.0f);
    EXPECT_EQ(Coins().currentPageIndex, k);
}

INSTANTIATE_TEST_SUITE_P(Tabs, CoinsCanvasTabs, testing::Values(0, 1, 2, 3));

TEST_F(CoinsCanvasTest, SelectingTheShownTabAgainOnlyRepaints) {
    Press(Tab(2));
    Step(10);
    Node& form = PageNode("formPromocodes");
    ASSERT_EQ(WidgetOf<OpacityGroup>(form).alpha, 1.0f);
    // Paint something else, then select the same tab.
    WidgetOf<Button>(Tab(2)).tint = Colors::Danger;
    // Tab 2 has just been tinted with another colour, so PaintedTab can return 2 only if this
    // press paints the tab again.
    Press(Tab(2));
    EXPECT_EQ(PaintedTab(), 2);
    EXPECT_TRUE(form.visible);
    // No frame is stepped after the press, so a restarted fade would still show here as an alpha
    // below 1, as it does for a newly shown form.
    EXPECT_EQ(WidgetOf<OpacityGroup>(form).alpha, 1.0f) << "no new fade";
    EXPECT_TRUE(ComponentOf<PageController>(form).animationDone);
}

TEST_F(CoinsCanvasTest, AnIndexWithoutAFormHidesThemAll) {
    // Called directly because the four tabs only cover 0 to 3. An index past them must clear the
    // selection rather than keep the last form.
    Coins().SelectMenuButton(7);
    EXPECT_EQ(ShownForms(), std::vector<std::string>{});
    // Each tab is compared by itself because PaintedTab returns -1 for a wrong colour as well as
    // for no selection.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(WidgetOf<Button>(Tab(k)).tint, CoinsCanvas::kMenuButtonUnselectedColor) << k;
        EXPECT_EQ(ButtonLabelOf(Tab(k)).color, CoinsCanvas::kMenuButtonTextUnselectedColor) << k;
    }
}

// Needs no app: the colour constants are resolved through each palette, Ink for the text and Fill
// for the background behind it. 4.5 is the AA minimum contrast for normal text, and the bound is
// inclusive.
TEST(CoinsCanvasColours, TheTabPairsPassAAInBothThemes) {
    for (const Palette* p : {&Palette::Light(), &Palette::Dark()}) {
        EXPECT_GE(ContrastRatio(p->Ink(CoinsCanvas::kMenuButtonTextSelectedColor),
                                p->Fill(CoinsCanvas::kMenuButtonSelectedColor)),
                  4.5f);
        EXPECT_GE(ContrastRatio(p->Ink(CoinsCanvas::kMenuButtonTextUnselectedColor),
                                p->Fill(CoinsCanvas::kMenuButtonUnselectedColor)),
                  4.5f);
    }
}

// Pairs a provider's button node with the page name it leads to. The same page name is expected as
// the current page when the country is confirmed, and as the picker's redirect when it is not.
struct ProviderCase {
    const char* button;
    const char* page;
};

// GoogleTest finds this through the namespace of ProviderCase, so it has to stay beside the type.
// A failing case is then reported by its button name instead of raw bytes.
void PrintTo(const ProviderCase& c, std::ostream* os) {
    *os << c.button;
}

constexpr ProviderCase kProviderCases[] = {
    {"buttonViewOffersAdgatemedia", "offersAdgatemedia"}, {"buttonViewOffersAdgem", "offersAdgem"},
    {"buttonViewOffersOffertoro", "offersOffertoro"},     {"buttonViewOffersAyet", "offersAyet"},
    {"buttonViewOffersZelvora", "offersZelvora"},         {"buttonViewOffersPollfish", "offersPollfish"},
    {"buttonViewOffersIronsource", "offersIronsource"},
};

class CoinsCanvasOfferwalls : public CoinsCanvasTest, public testing::WithParamInterface<ProviderCase> {};

TEST_P(CoinsCanvasOfferwalls, AConfirmedCountryOpensTheProvidersPage) {
    Press(Page(), GetParam().button);
    EXPECT_EQ(controller->page, GetParam().page);
    EXPECT_EQ(FindPopup("SelectCountryBanner"), nullptr);
}

TEST_P(CoinsCanvasOfferwalls, WithoutAConfirmedCountryTheCountryPopupRedirectsThere) {
    // Overrides the confirmed country from SetUp on the running controller, so the press has to
    // consult the current value.
    controller->hasConfirmedCountry = 0;
    Press(Page(), GetParam().button);
    EXPECT_EQ(controller->page, "coins") << "no switch yet";
    auto& picker = ComponentOf<SelectCountryBanner>(PopupNamed("SelectCountryBanner"));
    // firstSetup separates this route from the settings popup, which opens the same picker with
    // the flag false to modify a country.
    EXPECT_TRUE(picker.firstSetup);
    EXPECT_EQ(picker.pageRedirect, GetParam().page);
    // Two frames are what Open allows for a page to be created and started, so a delayed switch
    // would show by now.
    Step(2);
    EXPECT_EQ(ShownPage(), "coins");
}

INSTANTIATE_TEST_SUITE_P(Providers, CoinsCanvasOfferwalls, testing::ValuesIn(kProviderCases));

TEST_F(CoinsCanvasTest, TheRouterRefusesADisabledProvider) {
    // The country stays confirmed, so the refusal can only come from this provider flag and not
    // from the country check.
    controller->enableAdgem = 0;
    Press(Page(), "buttonViewOffersAdgem");
    Step(2);
    EXPECT_EQ(ShownPage(), "coins");
    EXPECT_EQ(TextAt(PopupNamed("GeneralMessageBanner"), "textMessage"),
              "The offers from this provider are temporarily disabled.");
}

TEST_F(CoinsCanvasTest, TheVideoButtonAsksTheAdLayerAndOtherProvidersOnlyLog) {
    fake.adMediation.rewardedVideoAvailable = true;
    Press(Page(), "buttonViewRewardedAdIronsource");
    EXPECT_EQ(fake.adMediation.rewardedVideosShown, 1);

    // Cleared so that the count below covers only the three direct calls.
    fake.log.lines.clear();
    // None of these words may reach the ad layer, not even the lower-case "ironsource". The shown
    // count stays at 1 and each call logs one line, which gives 3.
    for (const char* word : {"ironsource", "Adgem", ""}) Coins().ViewRewardedAd(word);
    EXPECT_EQ(fake.adMediation.rewardedVideosShown, 1);
    int unknown = 0;
    for (const auto& line : fake.log.lines) unknown += line.text == "Unknown provider.";
    EXPECT_EQ(unknown, 3);
}

class WelcomeRewardTest : public CoinsFixture {
protected:
    void SetUp() override {
        SaveController save = SampleAccount();
        // Zero keeps the reward open. The two chests set next make a granted chest visible as 3
        // and a refused one as 2.
        save.finishedTutorialOffer = 0;
        save.woodChests = 2;
        LaunchOn("coins", save);
    }
    // Presses the claim button and returns the index of its request in fake.http.exchanges, for
    // Answer or ArgumentsOf. Exchanges looks at all traffic since launch, so a second request in
    // the same test would fail the count. The count is checked first because front() needs a
    // non-empty list.
    std::size_t Claim() {
        Press(Page(), "buttonRequestFreeWoodChest");
        auto sent = Exchanges("WelcomeReward");
        if (sent.size() != 1) FailLookup("expected one WelcomeReward request, saw " + std::to_string(sent.size()));
        return sent.front();
    }
};

TEST_F(WelcomeRewardTest, ThePanelShowsOnEveryTabWhileTheRewardIsOpen) {
    for (std::size_t k = 0; k < 4; ++k) {
        Press(PageNode("menuButtons", k));
        Step();
        // ActiveInHierarchy also takes the parents into account, so the check would fail if the
        // panel sat in a form that the chosen tab hides.
        EXPECT_TRUE(PageNode("buttonRequestFreeWoodChest").ActiveInHierarchy()) << "tab " << k;
    }
}

TEST_F(WelcomeRewardTest, ClaimingSendsTheTokenSignedAndDisablesTheButton) {
    const std::size_t sent = Claim();
    const auto args = ArgumentsOf(sent);
    // An assertion that stops the test, because the next lines index into the arguments.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "intent=WelcomeReward");
    EXPECT_EQ(args[1], "token=" + controller->token);
    EXPECT_TRUE(args[2].starts_with("secret=")) << args[2];
    EXPECT_EQ(fake.http.exchanges[sent].request.method, HttpMethod::Post);
    // The button is already disabled while the request is unanswered, which prevents a second
    // claim.
    EXPECT_FALSE(WidgetAt<Button>(Page(), "buttonRequestFreeWoodChest").usable);
}

TEST_F(WelcomeRewardTest, ReceivedAddsAWoodChestShowsTheChestsTabAndThePopup) {
    Answer(Claim(), "successRewardReceived");
    EXPECT_EQ(controller->woodChests, 3);
    EXPECT_EQ(controller->finishedTutorialOffer, 1);
    // Saved decodes the storage file again, so this proves the reward was written and not only
    // changed in memory.
    EXPECT_EQ(Saved().woodChests, 3);
    EXPECT_EQ(Saved().finishedTutorialOffer, 1);
    EXPECT_TRUE(PageNode("formChests").visible);
    EXPECT_FALSE(PageNode("formOfferwalls").visible);
    EXPECT_EQ(TextAt(PopupNamed("ChestWonBanner"), "textChestTitle"), "Wood Chest");
    Step();
    EXPECT_EQ(TextAt(Page(), "textWoodChests"), "You have 3 Wood Chests");
    // The panel stays for the life of the page, its button spent.
    EXPECT_TRUE(PageNode("panelWelcomeReward").visible);
    EXPECT_FALSE(WidgetAt<Button>(Page(), "buttonRequestFreeWoodChest").usable);
}

TEST_F(WelcomeRewardTest, AlreadyReceivedSaysSoAndThePanelIsGoneOnTheNextVisit) {
    Answer(Claim(), "successRewardAlreadyReceived");
    // No chest is added, yet the offer is marked finished and saved, so the panel will not be
    // offered again.
    EXPECT_EQ(controller->woodChests, 2);
    EXPECT_EQ(controller->finishedTutorialOffer, 1);
    EXPECT_EQ(Saved().finishedTutorialOffer, 1);
    Node& message = PopupNamed("GeneralMessageBanner");
    EXPECT_EQ(TextAt(message, "textTitle"), "Oops!");
    EXPECT_EQ(TextAt(message, "textMessage"), "Seems like you already received this reward.");
    EXPECT_TRUE(PageNode("formOfferwalls").visible) << "the tab stays";
    // Leaving and returning creates the page again, and that is when the finished offer removes
    // the panel.
    Open("home");
    Open("coins");
    EXPECT_FALSE(PageNode("panelWelcomeReward").visible);
}

TEST_F(WelcomeRewardTest, AnyOtherAnswerIsConsumedWithoutEffect) {
    Answer(Claim(), "invalidToken");
    // Answer has already stepped two frames. These three more give a late popup or state change
    // time to appear.
    Step(3);
    EXPECT_EQ(controller->woodChests, 2);
    EXPECT_EQ(controller->finishedTutorialOffer, 0);
    EXPECT_EQ(Popups().size(), 0u);
    EXPECT_FALSE(WidgetAt<Button>(Page(), "buttonRequestFreeWoodChest").usable) << "until the page is created again";
}

struct ReferralPanelCase {
    std::int32_t usedReferralCode;
    bool shown;
};

void PrintTo(const ReferralPanelCase& c, std::ostream* os) {
    *os << "usedReferralCode " << c.usedReferralCode;
}

// Built on CoinsFixture directly because each case has to put its own value in the save before
// launching.
class CoinsCanvasReferralCode : public CoinsFixture, public testing::WithParamInterface<ReferralPanelCase> {};

TEST_P(CoinsCanvasReferralCode, ThePanelIsHiddenOnceACodeWasUsed) {
    SaveController save = SampleAccount();
    save.usedReferralCode = GetParam().usedReferralCode;
    LaunchOn("coins", save);
    // The referral form must be the open tab, or its button would be inactive whatever the code
    // state is.
    Press(PageNode("menuButtons", 3));
    Step();
    EXPECT_EQ(PageNode("buttonEnterReferralCode").ActiveInHierarchy(), GetParam().shown);
}

// The value 2 shows that only 1 hides the panel. A plain non-zero test would wrongly hide it
// there.
INSTANTIATE_TEST_SUITE_P(Cases, CoinsCanvasReferralCode,
                         testing::Values(ReferralPanelCase{0, true}, ReferralPanelCase{1, false},
                                         ReferralPanelCase{2, true}));

TEST_F(CoinsCanvasTest, TheCodeButtonsOpenTheirPopups) {
    controller->usedReferralCode = 0;
    // Reopened so that the page is built with the value just set.
    Open("coins");
    Press(Tab(2));
    Press(Page(), "buttonEnterPromoCode");
    EXPECT_NE(FindPopup("PromotionalCodeBanner"), nullptr);
    Press(Tab(3));
    Press(Page(), "buttonEnterReferralCode");
    // The two popup names are easy to swap: the promo code button opens PromotionalCodeBanner, the
    // referral button PromoCodeBanner.
    EXPECT_NE(FindPopup("PromoCodeBanner"), nullptr);
}

TEST_F(CoinsCanvasTest, ContactButtonsUseTheLinksOfTheSettings) {
    Press(Page(), "buttonOpenInstagram");
    Press(Page(), "buttonOpenTikTok");
    Press(Page(), "buttonSendUsAMessage");
    // Compares the whole list, so the three presses must each open one link, in this order.
    EXPECT_EQ(fake.device.opened,
              (std::vector<std::string>{"https://example.org/instagram", "https://example.org/tiktok",
                                        "mailto:support@example.org"}));
    Press(Page(), "buttonAdvertiseWithUs");
    Node& message = PopupNamed("GeneralMessageBanner");
    EXPECT_EQ(TextAt(message, "textTitle"), "We're glad to hear that!");
    EXPECT_EQ(TextAt(message, "textMessage"), "Please reach out to us on our official e-mail:\nsupport@example.org");
}

TEST_F(CoinsCanvasTest, TheSettingsButtonOpensTheEarnSettings) {
    // Drops the messages from launch and page creation, so the final check concerns the popup
    // alone.
    fake.log.lines.clear();
    Press(Page(), "buttonOpenSettings");
    Step(2);
    Node& popup = PopupNamed("EarnCoinsSettingsBanner");
    EXPECT_NE(popup.GetComponent<EarnCoinsSettingsBanner>(), nullptr);
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
}

}  // namespace
