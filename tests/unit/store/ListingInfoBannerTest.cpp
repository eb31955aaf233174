// The listing popup: its labels, the action by type and balance, the prize
// lists of a mystery box, the purchase and its three outcomes, and the
// single-listing page it opens.

#include "store/ListingInfoBanner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/StringValidator.h"
#include "store/ViewListingsCanvas.h"
#include "unit/store/StoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

class ListingInfoBannerTest : public StoreFixture {
protected:
    // The popup over a listings page, as a card opens it.
    Node& OpenPopup(const StoreClass::Listing& listing) {
        // The page has to be open first, because the popup is created through the canvas component
        // found on it.
        OpenListings(listing.type);
        Node* popup = ComponentOf<ViewListingsCanvas>(Page()).CreateListingInfoBanner(listing);
        if (!popup) FailLookup("no listing popup");
        Step(1);
        return *popup;
    }
    ListingInfoBanner& Banner(Node& popup) { return ComponentOf<ListingInfoBanner>(popup); }
    // Reads the button's state at the moment of the call, so call it again after each press or
    // answer.
    bool Usable(Node& popup) { return WidgetAt<Button>(popup, "buttonAction").usable; }
    // The prize labels of a form that are shown, with their texts.
    Strings ShownPrizes(Node& popup, const char* label, int count) {
        // A hidden label is left out, while a visible one with no text is kept as "". The result
        // therefore tells "no prize here" from "a prize with an empty name".
        Strings shown;
        for (int k = 0; k < count; ++k) {
            Node& n = NodeAt(popup, label, static_cast<std::size_t>(k));
            if (n.visible) shown.push_back(TextOf(n));
        }
        return shown;
    }
    // Compares addresses and not names, since several listing popups can be open at once. The node
    // is not read, only its address, so the check also works after the popup has closed.
    bool IsOpen(Node& popup) const {
        for (Node* p : PopupsNamed("ListingInfoBanner"))
            if (p == &popup) return true;
        return false;
    }
};

TEST_F(ListingInfoBannerTest, TheLabelsShowTheRecordAsText) {
    StoreClass::Listing l = MakeListing(3, "giftcode", 2.5);
    l.name = "<b>Shop</b> card";
    l.description = "Line one\n{not a template}";
    Node& popup = OpenPopup(l);
    EXPECT_EQ(TextAt(popup, "textTitle"), "<b>Shop</b> card");
    EXPECT_EQ(TextAt(popup, "textPrice"), "Price: 2500 Coins");
    EXPECT_EQ(TextAt(popup, "textDelivery"), "Delivery: 1-3 days");
    EXPECT_EQ(TextAt(popup, "textDescription"), "Line one\n{not a template}");
    EXPECT_EQ(BindingErrors(fake.log), Strings{});
}

struct ActionCase {
    const char* type;
    const char* label;
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.type;
}

class ListingActions : public ListingInfoBannerTest, public testing::WithParamInterface<ActionCase> {};

// The label depends on the type alone here; "game" and "withdraw" share one word.
TEST_P(ListingActions, TheActionLabelFollowsTheType) {
    EXPECT_EQ(TextAt(OpenPopup(MakeListing(1, GetParam().type)), "buttonAction"), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Types, ListingActions,
                         testing::Values(ActionCase{"giftcode", "Purchase"}, ActionCase{"mystery", "Open"},
                                         ActionCase{"game", "Redeem"}, ActionCase{"withdraw", "Redeem"}));

struct BalanceCase {
    // The listing's price before it is multiplied by the coin value.
    double price;
    std::int32_t coinValue;
    std::int32_t coins;
    bool usable;
};

void PrintTo(const BalanceCase& c, std::ostream* os) {
    *os << c.price << " x " << c.coinValue << " with " << c.coins << " coins";
}

class ListingBalance : public ListingInfoBannerTest, public testing::WithParamInterface<BalanceCase> {};

// Coin value and balance are set before the popup opens, so that its button is judged by them.
TEST_P(ListingBalance, TheActionIsUsableOnlyWhenTheBalanceCoversTheTruncatedCost) {
    const BalanceCase& c = GetParam();
    controller->coinValue = c.coinValue;
    controller->coins = c.coins;
    EXPECT_EQ(Usable(OpenPopup(MakeListing(1, "giftcode", c.price))), c.usable);
}

// 1.25 x 999 is 1248.75, which counts as 1248: that balance is enough and 1247 is not. 1.5 x 1000
// is exactly 1500 and tests the same edge without a fraction. The last cost is 1e15, which must
// not wrap round to an amount that two billion coins could cover.
INSTANTIATE_TEST_SUITE_P(Cases, ListingBalance,
                         testing::Values(BalanceCase{1.25, 999, 1248, true}, BalanceCase{1.25, 999, 1247, false},
                                         BalanceCase{1.5, 1000, 1500, true}, BalanceCase{1.5, 1000, 1499, false},
                                         // No balance reaches a price beyond the 32-bit range.
                                         BalanceCase{1e12, 1000, 2'000'000'000, false}));

// The same two products as above, taken directly from the function, so a failure here points to
// the calculation and not to the button.
TEST_F(ListingInfoBannerTest, TheCostDropsTheFraction) {
    EXPECT_EQ(ListingInfoBanner::CostOf(1.25, 999), 1248);
    EXPECT_EQ(ListingInfoBanner::CostOf(1.5, 1000), 1500);
}

// Only the comma separates and nothing is trimmed, so the blank before "Gift card" stays. An empty
// prize text still shows its form, with one visible label that has no text.
TEST_F(ListingInfoBannerTest, AMysteryBoxSplitsItsPrizesAtEveryComma) {
    StoreClass::Listing box = MakeListing(4, "mystery");
    box.topPrizes = "Console,Headset, Gift card";
    box.otherPrizes = "";
    Node& popup = OpenPopup(box);
    EXPECT_TRUE(NodeAt(popup, "formTopPrizes").visible);
    EXPECT_TRUE(NodeAt(popup, "formOtherPrizes").visible);
    EXPECT_EQ(ShownPrizes(popup, "textTopPrizes", ListingInfoBanner::kTopPrizeLabels),
              (Strings{"Console", "Headset", " Gift card"}));
    EXPECT_EQ(ShownPrizes(popup, "textOtherPrizes", ListingInfoBanner::kOtherPrizeLabels), Strings{""})
        << "an empty text is one empty prize";
}

// Seven prizes meet five labels: the first five are shown, and "f" and "g" are dropped without an
// error. Commas at the ends make empty prizes, so ",x," gives three.
TEST_F(ListingInfoBannerTest, MorePrizesThanLabelsFillEveryLabel) {
    StoreClass::Listing box = MakeListing(4, "mystery");
    box.topPrizes = "a,b,c,d,e,f,g";
    box.otherPrizes = ",x,";
    Node& popup = OpenPopup(box);
    EXPECT_EQ(ShownPrizes(popup, "textTopPrizes", ListingInfoBanner::kTopPrizeLabels),
              (Strings{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(ShownPrizes(popup, "textOtherPrizes", ListingInfoBanner::kOtherPrizeLabels), (Strings{"", "x", ""}));
}

TEST_F(ListingInfoBannerTest, AGiftCodeKeepsThePrizeFormsOfTheTemplate) {
    StoreClass::Listing code = MakeListing(5, "giftcode");
    // Filled on purpose: the prizes of a listing that is not a mystery box must be ignored and the
    // labels left empty.
    code.topPrizes = "a,b";
    Node& popup = OpenPopup(code);
    EXPECT_FALSE(NodeAt(popup, "formTopPrizes").visible);
    EXPECT_FALSE(NodeAt(popup, "formOtherPrizes").visible);
    EXPECT_EQ(TextAt(popup, "textTopPrizes"), "");
}

// The button has to lock as soon as the request leaves, before any answer arrives.
TEST_F(ListingInfoBannerTest, APurchaseSendsTheSevenArgumentsAndWaits) {
    Node& popup = OpenPopup(MakeListing(42, "giftcode", 1.0));
    Press(popup, "buttonAction");
    Step(1);
    EXPECT_EQ(TextAt(popup, "buttonAction"), "Please wait...");
    EXPECT_FALSE(Usable(popup));
    ASSERT_EQ(Exchanges("Purchase").size(), 1u);
    const Strings args = ArgumentsOf(Exchanges("Purchase")[0]);
    // The order counts, not just the contents: the secret is calculated over this very sequence,
    // so a swapped pair would give a different request.
    const Strings signedPart{
        "intent=Purchase", "userId=48213",           "email=emma.novak@example.org", "token=sample-session-token",
        "id=42",           "locale=United States_US"};
    // Must hold before the slice and the read of args[6] below, which would otherwise run past the
    // end.
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(Strings(args.begin(), args.begin() + 6), signedPart);
    // The seventh argument is calculated from the other six and is not itself part of what it
    // signs.
    EXPECT_EQ(args[6], "secret=" + StringValidator::For(fake.platform).CalculateSecret(signedPart));
}

// The coin value is 999, so the price of 1.25 has a fraction: the amount taken must be the
// truncated 1248, the same figure that decides whether the button is usable.
TEST_F(ListingInfoBannerTest, ASuccessfulPurchaseOpensTheDeliveryTab) {
    controller->coinValue = 999;
    controller->coins = 2000;
    // Marks the delivery list as just fetched; without this, the zero checked below could simply
    // be the starting value.
    controller->updatedDeliveryTime = controller->GetUnix();
    Node& popup = OpenPopup(MakeListing(8, "mystery", 1.25));
    Press(popup, "buttonAction");
    Step(1);
    Answer(Exchanges("Purchase")[0], "successPurchase");
    EXPECT_EQ(controller->coins, 2000 - 1248);
    EXPECT_TRUE(controller->updateTransactionsSwitch);
    EXPECT_EQ(controller->updatedDeliveryTime, 0) << "the delivery list is asked for again";
    EXPECT_FALSE(IsOpen(popup));
    // The popup is already closed at this point; the change of page needs these further frames.
    Step(2);
    EXPECT_EQ(ShownPage(), "withdraw");
    EXPECT_TRUE(NodeAt(Page(), "formDeliveryStatus").visible);
    EXPECT_FALSE(controller->openDeliveryStatusPanel) << "consumed by the store page";
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, std::string>>{
                              {"Purchase successful",
                               "You can track the status of your order in the Delivery Status section of the Store "
                               "page."}}));
}

TEST_F(ListingInfoBannerTest, InsufficientFundsClosesThePopupAndKeepsTheBalance) {
    // Exactly the cost of 1.5 x 1000, so the button can be pressed and the refusal comes from the
    // backend, not from the local check.
    controller->coins = 1500;
    Node& popup = OpenPopup(MakeListing(8, "giftcode", 1.5));
    Press(popup, "buttonAction");
    Step(1);
    Answer(Exchanges("Purchase")[0], "insufficientFunds");
    EXPECT_EQ(controller->coins, 1500);
    EXPECT_FALSE(IsOpen(popup));
    EXPECT_EQ(ShownPage(), "viewListings");
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, std::string>>{{"Oops!", "Insufficient funds."}}));
}

// Covers both a readable answer with an unknown code and a body that is not JSON at all. Either
// way the purchase stays undecided for the player: no coins are taken, and the button can't send
// it twice.
TEST_F(ListingInfoBannerTest, AnyOtherAnswerShowsTheRawTextAndTheButtonKeepsWaiting) {
    const Strings bodies{R"({"code":"invalidToken","data":""})", "Internal Server Error"};
    // The popup, message and request of the first pass are still there in the second, hence the
    // use of back() and of IsOpen with the pass's own node.
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        controller->coins = 1500;
        Node& popup = OpenPopup(MakeListing(8, "giftcode", 1.5));
        Press(popup, "buttonAction");
        Step(1);
        AnswerRaw(Exchanges("Purchase").back(), body);
        // back() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), std::make_pair(std::string("Error"), "Unknown error. Restart the app. " + body));
        EXPECT_TRUE(IsOpen(popup));
        EXPECT_EQ(TextAt(popup, "buttonAction"), "Please wait...");
        EXPECT_FALSE(Usable(popup));
        EXPECT_EQ(controller->coins, 1500);
        EXPECT_FALSE(controller->openDeliveryStatusPanel);
    }
}

TEST_F(ListingInfoBannerTest, DetailsOpensTheSingleListingPage) {
    controller->coinValue = 999;
    StoreClass::Listing l = MakeListing(9, "game", 1.25);
    Node& popup = OpenPopup(l);
    Press(popup, "buttonViewListing");
    Step(2);
    EXPECT_EQ(ShownPage(), "viewListing");
    // The record travels to the new page through the controller, and the labels below are filled
    // from it.
    EXPECT_EQ(controller->viewListing.id, 9);
    EXPECT_EQ(TextAt(Page(), "textTitle"), "Listing 9");
    // The page shows the exact product of 1.25 x 999, while the cost charged for such a listing is
    // the truncated 1248.
    EXPECT_EQ(TextAt(Page(), "textPrice"), "Price: 1248.75 Coins");
    EXPECT_EQ(TextAt(Page(), "textDelivery"), "Delivery: 1-3 days");
    EXPECT_EQ(TextAt(Page(), "textDescription"), "About listing 9");
}

}  // namespace
