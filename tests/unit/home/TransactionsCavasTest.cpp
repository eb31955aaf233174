/*
 * Checks the transaction history page and its info popup by putting records on the controller,
 * opening the page and reading back texts, colours and visibility. The history tests open the page
 * through OpenHistory, which sets the records first because the page fills its cards once, on
 * opening. Slot then picks a card by position, and pressing a card brings up the popup whose texts
 * InfoShown gathers. The last test uses no page at all: it creates one card and fills it through
 * Define.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "home/TransactionBanner.h"
#include "home/TransactionInfoBanner.h"
#include "net/StringValidator.h"
#include "platform/ui/Builder.h"
#include "unit/home/HomeFixture.h"

namespace {

using Transactions = std::vector<OfferClass::Transaction>;

// The texts of an info popup: name, id, provider, offer id, amount, status, date.
std::vector<std::string> InfoShown(Node& popup) {
    std::vector<std::string> shown;
    // The order of these names is the order of the expected lists in the popup tests, so a name
    // moved or added here must be matched there.
    for (const char* name :
         {"textName", "textID", "textProvider", "textOfferID", "textAmount", "textStatus", "textDate"})
        shown.push_back(TextAt(popup, name));
    return shown;
}

class HistoryTest : public HomeFixture {
protected:
    // Opens the history page over a returning user's held transactions.
    void OpenHistory(const Transactions& held) {
        LaunchReturning();
        // The records have to be in place before the switch, since the open page does not pick up
        // later changes to the list.
        controller->transactions = held;
        controller->SwitchPage("transactions");
        Step(2);
        // A fatal assertion returns from the function it stands in, so it can be used here because
        // this helper returns void.
        ASSERT_EQ(Page().name(), "TransactionsCavas");
    }
    // The k-th card slot of the page.
    Node& Slot(int k) const { return NodeAt(Page(), "objectTransaction", static_cast<std::size_t>(k)); }
};

TEST_F(HistoryTest, AnEmptyHistoryShowsOnlyTheNote) {
    OpenHistory({});
    EXPECT_TRUE(PageNode("objectNoTransactions").visible);
    // The page keeps a fixed number of cards and hides the ones it has no record for, so the count
    // is checked along with the visibility.
    const auto slots = Page().FindAll("objectTransaction");
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(TransactionsCavas::kSlots));
    for (Node* slot : slots) EXPECT_FALSE(slot->visible);
}

TEST_F(HistoryTest, CardsShowTitleDateTimeAndAmount) {
    // With an empty name the card makes its title from the provider, giving "Completed AdGem
    // Offer"; the giveaway below has a name and shows it unchanged.
    OfferClass::Transaction offer = Record("t1", 250, "");
    offer.date = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    OfferClass::Transaction giveaway = Record("t2", -500, "Steam Gift Card Giveaway");
    OpenHistory({offer, giveaway});

    EXPECT_FALSE(PageNode("objectNoTransactions").visible);
    ASSERT_TRUE(Slot(0).visible);
    ASSERT_TRUE(Slot(1).visible);
    EXPECT_FALSE(Slot(2).visible);

    EXPECT_EQ(TextAt(Slot(0), "textTitle"), "Completed AdGem Offer");
    EXPECT_EQ(TextOf(Slot(0)), "Completed AdGem Offer") << "the card's text is its title";
    EXPECT_EQ(TextAt(Slot(0), "textTime"), "22:13:20");
    // The expected date comes from the same validator call, so the check that follows is needed to
    // keep two empty strings from counting as a match.
    EXPECT_EQ(TextAt(Slot(0), "textDate"), StringValidator::For(fake.platform).UnixToDate(offer.date));
    EXPECT_FALSE(TextAt(Slot(0), "textDate").empty());
    EXPECT_EQ(TextAt(Slot(0), "textCoins"), "250 Coins");
    EXPECT_EQ(WidgetAt<Label>(Slot(0), "textCoins").color, Colors::Primary);

    const auto& spending = ComponentOf<TransactionBanner>(Slot(1));
    EXPECT_EQ(TextAt(Slot(1), "textTitle"), "Steam Gift Card Giveaway");
    EXPECT_EQ(TextAt(Slot(1), "textCoins"), "-500 Coins");
    EXPECT_EQ(WidgetAt<Label>(Slot(1), "textCoins").color, spending.colorDeficit);
    // If the two colours were equal, the deficit check above could not tell a spending card from a
    // reward card.
    EXPECT_NE(spending.colorDeficit, Colors::Primary);
}

TEST_F(HistoryTest, ACardFilledAgainWithARewardLosesTheDeficitColour) {
    OpenHistory({Record("t1", -500)});
    // Define has to set the colour for rewards too: -500 left the label in the deficit colour, and
    // 40 must bring Primary back.
    ComponentOf<TransactionBanner>(Slot(0)).Define(Record("t2", 40));
    EXPECT_EQ(TextAt(Slot(0), "textCoins"), "40 Coins");
    EXPECT_EQ(WidgetAt<Label>(Slot(0), "textCoins").color, Colors::Primary);
}

TEST_F(HistoryTest, MoreTransactionsThanSlotsShowTheNewestOnePerSlot) {
    Transactions held;
    // Five records more than there are cards. Slot k must show the record at index k, so "t0"
    // lands in slot 0 and the last five have no card.
    for (int i = 0; i < TransactionsCavas::kSlots + 5; ++i) held.push_back(Record("t" + std::to_string(i), i));
    OpenHistory(held);
    EXPECT_FALSE(PageNode("objectNoTransactions").visible);
    ASSERT_EQ(Page().FindAll("objectTransaction").size(), static_cast<std::size_t>(TransactionsCavas::kSlots));
    for (int k = 0; k < TransactionsCavas::kSlots; ++k) {
        ASSERT_TRUE(Slot(k).visible) << k;
        EXPECT_EQ(ComponentOf<TransactionBanner>(Slot(k)).transaction.transactionId, "t" + std::to_string(k));
    }
}

TEST_F(HistoryTest, ThePageIsFilledOnceWhenItOpens) {
    OpenHistory({Record("t1")});
    controller->AddTransaction(Record("t0"));
    // Five frames give the page the chance to refill; slot 0 must still hold "t1" and slot 1 must
    // stay hidden.
    Step(5);
    EXPECT_EQ(ComponentOf<TransactionBanner>(Slot(0)).transaction.transactionId, "t1");
    EXPECT_FALSE(Slot(1).visible);
}

struct StatusCase {
    std::string status;
    std::string shown;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << "status \"" << c.status << '"';
}

// HistoryTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class TransactionPopupTest : public HistoryTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(TransactionPopupTest, PressingACardShowsEveryField) {
    OfferClass::Transaction t = Record("tx-77", -1200, "", GetParam().status);
    t.provider = "Store";
    t.offerId = "listing-9";
    // The record under test is placed second, so a popup that took the first record instead of the
    // pressed card's would show "other" and fail.
    OpenHistory({Record("other"), t});
    Press(Slot(1));

    ASSERT_EQ(PopupsNamed("TransactionInfoBanner").size(), 1u);
    Node& p = PopupNamed("TransactionInfoBanner");
    EXPECT_EQ(InfoShown(p),
              (std::vector<std::string>{"Completed Store Offer", "tx-77", "Store", "listing-9", "-1200 Coins",
                                        GetParam().shown, StringValidator::For(fake.platform).UnixToDate(t.date)}));

    Press(p, "buttonClose");
    // The popup is given thirty frames to go away after the press.
    Step(30);
    EXPECT_TRUE(PopupsNamed("TransactionInfoBanner").empty());
}

// Of these statuses, "0" alone reads as not converted; "1", "2" and an empty status all show the
// success text.
INSTANTIATE_TEST_SUITE_P(Statuses, TransactionPopupTest,
                         ::testing::Values(StatusCase{"0", "Not conversed"}, StatusCase{"1", "Conversion successful"},
                                           StatusCase{"2", "Conversion successful"},
                                           StatusCase{"", "Conversion successful"}),
                         [](const auto& info) { return "status" + std::to_string(info.index); });

TEST_F(HistoryTest, APopupClosesWhenThePageChanges) {
    OpenHistory({Record("t1")});
    Press(Slot(0));
    Step(2);
    controller->SwitchPage("home");
    Step(2);
    EXPECT_TRUE(PopupsNamed("TransactionInfoBanner").empty());
}

// --- before the first frame ---------------------------------------------------------

// A card is filled by its page's Start() and opens its popup, which is given
// its record at once: both work before either has run a frame of its own.
TEST_F(HomeFixture, ACardAndItsPopupWorkBeforeTheirFirstFrame) {
    Node& card = engine.Instantiate(TransactionBanner::Template(), Layer::Page);
    TransactionBanner& banner = ComponentOf<TransactionBanner>(card);
    const OfferClass::Transaction record = Record("tx-5", -40, "Mystery box");
    banner.Define(record);
    EXPECT_EQ(TextAt(card, "textTitle"), "Mystery box");
    EXPECT_EQ(TextAt(card, "textCoins"), "-40 Coins");
    EXPECT_EQ(WidgetAt<Label>(card, "textCoins").color, banner.colorDeficit);

    // No frame has run since the card was created, so both the press and the popup's texts must
    // work without one.
    Press(card);
    ASSERT_EQ(PopupsNamed("TransactionInfoBanner").size(), 1u);
    EXPECT_EQ(
        InfoShown(PopupNamed("TransactionInfoBanner")),
        (std::vector<std::string>{"Mystery box", "tx-5", "AdGem", "offer-tx-5", "-40 Coins", "Conversion successful",
                                  StringValidator::For(fake.platform).UnixToDate(record.date)}));
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
}

}  // namespace
