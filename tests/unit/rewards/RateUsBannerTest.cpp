/*
 * Follows the rating prompt from choosing stars to its outcome. The last star pressed sets the
 * rating; the rate button then only closes the prompt for 0, opens the describe popup for 1 to 3,
 * and opens the store listing for 4 or 5. Sending a description leads on to a thank-you message.
 * Most tests let the prompt run a frame first, while RateUsBannerFrame acts on it in the frame
 * that creates it. Both fixtures register the prompt's template before launching.
 */
#include "rewards/RateUsBanner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/GeneralMessageBanner.h"
#include "rewards/RateUsDescribeBanner.h"
#include "support/AppFixture.h"
#include "unit/rewards/RewardsTestUtil.h"

namespace {

using rewards_test::CountPopups;

class RateUsBannerTest : public AppFixture {
protected:
    void SetUp() override {
        templates.popups[PopupId::rating] = &RateUsBanner::Template;
        QuietHome();
        Launch(true);
        controller->DisplayRatingBanner();
        Step();
        prompt = &PopupNamed("RateUsBanner");
        banner = &ComponentOf<RateUsBanner>(*prompt);
        stars = prompt->FindAll("stars");
        // StarsArePrefix indexes five stars. A failed assertion in SetUp also keeps GoogleTest
        // from running the test body.
        ASSERT_EQ(stars.size(), 5u);
    }
    int SelectedStars() const {
        int n = 0;
        for (Node* s : stars) n += ButtonLabelOf(*s).color == banner->selectedColor;
        return n;
    }
    // The selected stars must be the first ones, the rest unselected.
    bool StarsArePrefix(int count) const {
        // For a count of 2, stars 0 and 1 need the selected colour and stars 2 to 4 the unselected
        // one. A gap or an extra star fails.
        for (int i = 0; i < 5; ++i) {
            const Color want = i < count ? banner->selectedColor : banner->unselectedColor;
            if (!(ButtonLabelOf(*stars[i]).color == want)) return false;
        }
        return true;
    }

    // These point into the live popup and own nothing. Once it has closed they dangle, so tests
    // look for it by name after stepping through the fade.
    Node* prompt = nullptr;
    RateUsBanner* banner = nullptr;
    std::vector<Node*> stars;
};

TEST_F(RateUsBannerTest, StartsWithNoStarChosen) {
    EXPECT_EQ(banner->rating, 0);
    EXPECT_TRUE(StarsArePrefix(0));
    EXPECT_EQ(TextAt(prompt, "buttonRate"), "Rate");
    // If the two colours were equal, StarsArePrefix would accept every count and the other checks
    // would prove nothing.
    EXPECT_NE(banner->selectedColor, banner->unselectedColor);
}

// One sequence of presses and its result. The rating is the last index plus one, so {4, 1} gives
// 2, and with no press it stays 0 with an empty text. At most one of describe and storePage is
// true.
struct RateCase {
    const char* name;
    std::vector<int> pressed;  // star indices, in order
    int rating;
    const char* ratingText;
    bool describe;   // the describe popup opens
    bool storePage;  // the store listing opens
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

class RateUsBannerRating : public RateUsBannerTest, public testing::WithParamInterface<RateCase> {};

TEST_P(RateUsBannerRating, LeadsToTheOutcomeOfTheLastChoiceAndCloses) {
    const RateCase& c = GetParam();
    // Each press replaces the choice before it, so going from the fifth star to the second must
    // also unselect stars 2 to 4.
    for (int index : c.pressed) Press(*stars[static_cast<std::size_t>(index)]);
    EXPECT_EQ(banner->rating, c.rating);
    EXPECT_TRUE(StarsArePrefix(c.rating));
    EXPECT_EQ(TextAt(prompt, "textRatings"), c.ratingText);

    Press(prompt, "buttonRate");
    Click(prompt, "buttonRate");  // a second tap while it fades does nothing more
    Step(30);
    EXPECT_EQ(FindPopup("RateUsBanner"), nullptr);
    // Counted rather than just found, so that a second popup caused by the repeated tap would
    // fail. The exact list of opened links below guards the store page the same way.
    EXPECT_EQ(CountPopups(engine, "RateUsDescribeBanner"), c.describe ? 1 : 0);
    const std::vector<std::string> opened =
        c.storePage ? std::vector<std::string>{"https://example.org/store"} : std::vector<std::string>{};
    EXPECT_EQ(fake.device.opened, opened);
}

// Covers both sides of the step from 3 to 4 and a change of mind in each direction. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RateUsBannerRating,
                         testing::Values(RateCase{"NoStar", {}, 0, "", false, false},
                                         RateCase{"OneStar", {0}, 1, "Terrible", true, false},
                                         RateCase{"FifthThenSecond", {4, 1}, 2, "Bad", true, false},
                                         RateCase{"ThreeStars", {2}, 3, "Okay", true, false},
                                         RateCase{"FourStars", {3}, 4, "Good", false, true},
                                         RateCase{"FiveStars", {4}, 5, "Excellent!", false, true},
                                         RateCase{"SecondThenFifth", {1, 4}, 5, "Excellent!", false, true}),
                         [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST_F(RateUsBannerTest, TheCloseButtonDismissesWithoutAnOutcome) {
    // Five stars would open the store through the rate button, so an empty list of opened links
    // shows that closing ignores the choice.
    Press(*stars[4]);
    Press(prompt, "buttonClose");
    Step(30);
    EXPECT_EQ(FindPopup("RateUsBanner"), nullptr);
    EXPECT_EQ(FindPopup("RateUsDescribeBanner"), nullptr);
    EXPECT_TRUE(fake.device.opened.empty());
}

class RateUsDescribeBannerTest : public RateUsBannerTest {
protected:
    // Star index 1 gives a rating of 2, low enough to lead to the describe popup. Until this has
    // run, describe is null.
    void OpenDescribe() {
        Press(*stars[1]);
        Press(prompt, "buttonRate");
        Step();
        describe = &PopupNamed("RateUsDescribeBanner");
        EXPECT_NE(TextAt(describe, "textTitle"), "");
    }
    Node* describe = nullptr;
};

TEST_F(RateUsDescribeBannerTest, SendThanksTheUserOnceAndCloses) {
    OpenDescribe();
    WidgetAt<InputField>(describe, "inputDescription").UserEdit("The app is too slow");
    EXPECT_EQ(TextAt(describe, "buttonSend"), "Send");
    Press(describe, "buttonSend");
    Click(describe, "buttonSend");  // a second tap while it fades
    Step(30);
    EXPECT_EQ(FindPopup("RateUsDescribeBanner"), nullptr);
    // Exactly one message shows that the second tap on the send button did not thank the user
    // twice.
    ASSERT_EQ(CountPopups(engine, "GeneralMessageBanner"), 1);
    Node& message = PopupNamed("GeneralMessageBanner");
    EXPECT_EQ(TextAt(message, "textTitle"), "Thank you.");
    EXPECT_EQ(TextAt(message, "textMessage"),
              "Thank you for your review. We are constantly trying to make Quillmark enjoyable for our users.");
    // Nothing goes to the backend.
    for (const auto& exchange : fake.http.exchanges)
        EXPECT_EQ(exchange.request.url.find("Authenticate"), std::string::npos) << exchange.request.url;
}

// The prompt and the popup it leads to work in the frame that creates them,
// before either has started.
class RateUsBannerFrame : public AppFixture {
protected:
    void SetUp() override {
        templates.popups[PopupId::rating] = &RateUsBanner::Template;
        QuietHome();
        Launch(true);
        // No frame is stepped after this, unlike in RateUsBannerTest, so the tests meet a prompt
        // that has been built but not started.
        prompt = controller->OpenPopup(PopupId::rating);
        ASSERT_NE(prompt, nullptr);
        stars = prompt->FindAll("stars");
        ASSERT_EQ(stars.size(), 5u);
    }
    Node* prompt = nullptr;
    std::vector<Node*> stars;
};

TEST_F(RateUsBannerFrame, AGoodRatingLeadsToTheStoreListingAtOnce) {
    Press(*stars[4]);
    EXPECT_EQ(TextAt(prompt, "textRatings"), "Excellent!");
    Press(prompt, "buttonRate");
    // Checked before any step, so the link has to open during the press itself.
    EXPECT_EQ(fake.device.opened, std::vector<std::string>{"https://example.org/store"});
    Step(30);
    EXPECT_EQ(FindPopup("RateUsBanner"), nullptr);
}

TEST_F(RateUsBannerFrame, APoorRatingIsDescribedAndThankedAtOnce) {
    Press(*stars[0]);
    Press(prompt, "buttonRate");
    // The describe popup is looked up and used with no step in between. No text is entered, so an
    // empty description is thanked as well.
    Press(PopupNamed("RateUsDescribeBanner"), "buttonSend");
    EXPECT_EQ(TextAt(PopupNamed("GeneralMessageBanner"), "textTitle"), "Thank you.");
    Step(30);
    EXPECT_EQ(FindPopup("RateUsBanner"), nullptr);
    EXPECT_EQ(FindPopup("RateUsDescribeBanner"), nullptr);
    EXPECT_EQ(CountPopups(engine, "GeneralMessageBanner"), 1);
}

}  // namespace
