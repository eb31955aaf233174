#include <gtest/gtest.h>

#include <stdexcept>

#include "home/TransactionBanner.h"
#include "home/TransactionInfoBanner.h"
#include "net/StringValidator.h"
#include "platform/ui/Builder.h"
#include "unit/home/HomeFixture.h"

namespace {

using Transactions = std::vector<OfferClass::Transaction>;

class HistoryTest : public HomeFixture {
protected:
    // Opens the history page over a returning user's held transactions.
    void OpenHistory(const Transactions& held) {
        LaunchReturning();
        controller->transactions = held;
        controller->SwitchPage("transactions");
        Step(2);
        ASSERT_EQ(PageRoot()->name(), "TransactionsCavas");
        slots = PageRoot()->FindAll("objectTransaction");
        if (slots.size() != static_cast<std::size_t>(TransactionsCavas::kSlots))
            throw std::runtime_error("the history page has " + std::to_string(slots.size()) + " card slots");
    }
    std::string TextIn(Node& card, std::string_view name) { return NodeIn<Label>(&card, name).text; }

    std::vector<Node*> slots;
};

TEST_F(HistoryTest, AnEmptyHistoryShowsOnlyTheNote) {
    OpenHistory({});
    EXPECT_TRUE(Page("objectNoTransactions").visible);
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(TransactionsCavas::kSlots));
    for (Node* slot : slots) EXPECT_FALSE(slot->visible);
}

TEST_F(HistoryTest, CardsShowTitleDateTimeAndAmount) {
    OfferClass::Transaction offer = Record("t1", 250, "");
    offer.date = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    OfferClass::Transaction giveaway = Record("t2", -500, "Steam Gift Card Giveaway");
    OpenHistory({offer, giveaway});

    EXPECT_FALSE(Page("objectNoTransactions").visible);
    ASSERT_TRUE(slots[0]->visible);
    ASSERT_TRUE(slots[1]->visible);
    EXPECT_FALSE(slots[2]->visible);

    EXPECT_EQ(TextIn(*slots[0], "textTitle"), "Completed AdGem Offer");
    EXPECT_EQ(ui::ButtonLabel(*slots[0])->text, "Completed AdGem Offer") << "the card's text is its title";
    EXPECT_EQ(TextIn(*slots[0], "textTime"), "22:13:20");
    EXPECT_EQ(TextIn(*slots[0], "textDate"), StringValidator::For(fake.platform).UnixToDate(offer.date));
    EXPECT_FALSE(TextIn(*slots[0], "textDate").empty());
    EXPECT_EQ(TextIn(*slots[0], "textCoins"), "250 Coins");
    EXPECT_EQ(NodeIn<Label>(slots[0], "textCoins").color, Colors::Primary);

    auto* spending = slots[1]->GetComponent<TransactionBanner>();
    EXPECT_EQ(TextIn(*slots[1], "textTitle"), "Steam Gift Card Giveaway");
    EXPECT_EQ(TextIn(*slots[1], "textCoins"), "-500 Coins");
    EXPECT_EQ(spending->textCoins->color, spending->colorDeficit);
    EXPECT_NE(spending->colorDeficit, Colors::Primary);
}

TEST_F(HistoryTest, ACardFilledAgainWithARewardLosesTheDeficitColour) {
    OpenHistory({Record("t1", -500)});
    auto* card = slots[0]->GetComponent<TransactionBanner>();
    card->Define(Record("t2", 40));
    EXPECT_EQ(card->textCoins->text, "40 Coins");
    EXPECT_EQ(card->textCoins->color, Colors::Primary);
}

TEST_F(HistoryTest, MoreTransactionsThanSlotsShowTheNewestOnePerSlot) {
    Transactions held;
    for (int i = 0; i < TransactionsCavas::kSlots + 5; ++i) held.push_back(Record("t" + std::to_string(i), i));
    OpenHistory(held);
    EXPECT_FALSE(Page("objectNoTransactions").visible);
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(TransactionsCavas::kSlots));
    for (std::size_t k = 0; k < slots.size(); ++k) {
        ASSERT_TRUE(slots[k]->visible) << k;
        EXPECT_EQ(slots[k]->GetComponent<TransactionBanner>()->transaction.transactionId, "t" + std::to_string(k));
    }
}

TEST_F(HistoryTest, ThePageIsFilledOnceWhenItOpens) {
    OpenHistory({Record("t1")});
    controller->AddTransaction(Record("t0"));
    Step(5);
    EXPECT_EQ(slots[0]->GetComponent<TransactionBanner>()->transaction.transactionId, "t1");
    EXPECT_FALSE(slots[1]->visible);
}

struct StatusCase {
    std::string status;
    std::string shown;
};

class TransactionPopupTest : public HistoryTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(TransactionPopupTest, PressingACardShowsEveryField) {
    OfferClass::Transaction t = Record("tx-77", -1200, "", GetParam().status);
    t.provider = "Store";
    t.offerId = "listing-9";
    OpenHistory({Record("other"), t});
    WidgetOf<Button>(*slots[1]).onClick.Invoke();

    auto popups = PopupsNamed("TransactionInfoBanner");
    ASSERT_EQ(popups.size(), 1u);
    Node& p = *popups[0];
    EXPECT_EQ(TextIn(p, "textName"), "Completed Store Offer");
    EXPECT_EQ(TextIn(p, "textID"), "tx-77");
    EXPECT_EQ(TextIn(p, "textProvider"), "Store");
    EXPECT_EQ(TextIn(p, "textOfferID"), "listing-9");
    EXPECT_EQ(TextIn(p, "textAmount"), "-1200 Coins");
    EXPECT_EQ(TextIn(p, "textStatus"), GetParam().shown);
    EXPECT_EQ(TextIn(p, "textDate"), StringValidator::For(fake.platform).UnixToDate(t.date));

    NodeIn<Button>(&p, "buttonClose").onClick.Invoke();
    Step(30);
    EXPECT_TRUE(PopupsNamed("TransactionInfoBanner").empty());
}

INSTANTIATE_TEST_SUITE_P(Statuses, TransactionPopupTest,
                         ::testing::Values(StatusCase{"0", "Not conversed"}, StatusCase{"1", "Conversion successful"},
                                           StatusCase{"2", "Conversion successful"},
                                           StatusCase{"", "Conversion successful"}),
                         [](const auto& info) { return "status" + std::to_string(info.index); });

TEST_F(HistoryTest, APopupClosesWhenThePageChanges) {
    OpenHistory({Record("t1")});
    WidgetOf<Button>(*slots[0]).onClick.Invoke();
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
    auto* banner = card.GetComponent<TransactionBanner>();
    ASSERT_NE(banner, nullptr);
    banner->Define(Record("tx-5", -40, "Mystery box"));
    EXPECT_EQ(NodeIn<Label>(&card, "textTitle").text, "Mystery box");
    EXPECT_EQ(NodeIn<Label>(&card, "textCoins").text, "-40 Coins");
    EXPECT_EQ(NodeIn<Label>(&card, "textCoins").color, banner->colorDeficit);

    WidgetOf<Button>(card).onClick.Invoke();
    auto popups = PopupsNamed("TransactionInfoBanner");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(NodeIn<Label>(popups[0], "textName").text, "Mystery box");
    EXPECT_EQ(NodeIn<Label>(popups[0], "textID").text, "tx-5");
    EXPECT_EQ(NodeIn<Label>(popups[0], "textOfferID").text, "offer-tx-5");
    EXPECT_EQ(NodeIn<Label>(popups[0], "textAmount").text, "-40 Coins");
    EXPECT_EQ(NodeIn<Label>(popups[0], "textStatus").text, "Conversion successful");
    EXPECT_EQ(BindingErrors(), std::vector<std::string>{});
}

}  // namespace
