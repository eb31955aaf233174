// My Offers: paging over the started offers, the status each card shows and
// where it comes from, the read-only details popup, and the pictures.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "offers/MyOffersCanvas.h"
#include "offers/NoImageIcon.h"
#include "offers/OfferInfoBanner.h"
#include "offers/OfferwallMyOffer.h"
#include "platform/ui/Palette.h"
#include "unit/offers/OffersFixture.h"

namespace {

using Offers = std::vector<OfferClass::Offer>;
using Transactions = std::vector<OfferClass::Transaction>;
using Strings = std::vector<std::string>;

// Gives the record at position k the id "r" plus k, so a test can work out the expected ids of a
// page from list positions alone. A count of 0 gives an empty list.
Offers Numbered(int count) {
    Offers offers;
    for (int i = 0; i < count; ++i) offers.push_back(MakeOffer("r" + std::to_string(i)));
    return offers;
}

// The transaction id joins the offer id and the status, so two transactions on one offer stay
// distinct: a completion and a later revocation of "c" become "t-c-1" and "t-c-2".
OfferClass::Transaction Naming(const std::string& offerId, const std::string& status) {
    OfferClass::Transaction t;
    t.offerId = offerId;
    t.status = status;
    t.transactionId = "t-" + offerId + "-" + status;
    return t;
}

class MyOffersTest : public OffersFixture {
protected:
    // The lists have to be in the controller before SwitchPage, because the status check under
    // test runs when the page is created. Setting them afterwards would leave that check working
    // on whatever was there before.
    void OpenMyOffers(Offers offers, Transactions transactions = {}) {
        controller->myOffers = std::move(offers);
        controller->transactions = std::move(transactions);
        controller->SwitchPage("myOffers");
        Step(2);
        // A failed ASSERT leaves this helper, not the test that called it, so the test body still
        // runs on after the failure is recorded.
        ASSERT_EQ(Page().name(), "MyOffersCanvas");
    }
    // The index k is a position on the page, not in the record list. With ten cards a page, slot 0
    // of the second page shows record 10.
    Node& Slot(int k) const { return NodeAt(Page(), "objectOffers", static_cast<std::size_t>(k)); }
    OfferwallMyOffer& Card(int k) const { return ComponentOf<OfferwallMyOffer>(Slot(k)); }
    // The ids of the records on the visible cards, slot order.
    Strings ShownIds() const {
        // The page reuses its slots and hides the spare ones, so hidden slots are skipped here.
        // Without that filter a short last page could not be told from a full one.
        Strings ids;
        for (Node* slot : Page().FindAll("objectOffers"))
            if (slot->visible) ids.push_back(ComponentOf<OfferwallMyOffer>(*slot).offer.value().id);
        return ids;
    }
    bool Visible(std::string_view name) const { return NodeAt(Page(), name).visible; }
    // Presses a page button and waits until the buttons unlock again.
    void Turn(std::string_view button) {
        // A page change locks both buttons, so a second press straight after the first would meet
        // a locked one. Moving the clock two seconds passes the lock, and the step after it lets
        // the page act on the new time.
        Press(Page(), button);
        fake.clock.Advance(2.0);
        Step(1);
    }
    // Returns positions in the fake's download list, which is what Complete takes to finish a
    // chosen download. A URL requested twice gives two positions, so callers assert a size of one
    // before they use the first.
    std::vector<std::size_t> DownloadsOf(const std::string& url) const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake.pictures.downloads.size(); ++i)
            if (fake.pictures.downloads[i].url == url) found.push_back(i);
        return found;
    }
    // Counts by the host in the test pictures' addresses, so a download from another host does not
    // disturb the totals. Each comparison adds 0 or 1.
    std::size_t PictureDownloads() const {
        std::size_t n = 0;
        for (const auto& d : fake.pictures.downloads) n += d.url.find("cdn.example.org") != std::string::npos;
        return n;
    }
    // Comparing the returned pointers compares identity, so a test that expects a given icon
    // passes for that very image object and not for an equal-looking copy.
    std::shared_ptr<const Image> IconOf(int k) const { return WidgetAt<Picture>(Slot(k), "imageIcon").image; }
};

// --- paging ---

struct PagingCase {
    int records;
    // Needs at least one entry even without records, hence {0} for an empty list: the paging test
    // calls front() and computes size() - 1, which would wrap around on an empty vector.
    std::vector<int> cardsPerPage;  // every page, followed with the next-page button
};

// GoogleTest finds PrintTo through the argument's namespace, so it must stay beside the struct.
// Without it a failing case would be reported as raw bytes instead of a readable label.
void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.records << " records";
}

class MyOffersPaging : public MyOffersTest, public testing::WithParamInterface<PagingCase> {};

// Walks forward to the last page, then back. For 25 records, first takes the values 0, 10 and 20,
// so the pages must show r0 to r9, r10 to r19 and r20 to r24.
TEST_P(MyOffersPaging, TenCardsAPageNewestFirst) {
    const PagingCase& c = GetParam();
    OpenMyOffers(Numbered(c.records));
    // An empty list still counts as one page, with no cards, the panel showing and neither button
    // visible.
    EXPECT_EQ(Visible("panelNoOffers"), c.records == 0);
    EXPECT_FALSE(Visible("buttonPreviousPage"));
    int first = 0;
    for (std::size_t page = 0; page < c.cardsPerPage.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        Strings expected;
        for (int i = first; i < first + c.cardsPerPage[page]; ++i) expected.push_back("r" + std::to_string(i));
        EXPECT_EQ(ShownIds(), expected);
        const bool last = page + 1 == c.cardsPerPage.size();
        EXPECT_EQ(Visible("buttonNextPage"), !last);
        EXPECT_EQ(Visible("buttonPreviousPage"), page > 0);
        // The next-page button is hidden on the last page, so the loop must stop before it tries
        // to press it.
        if (last) break;
        first += c.cardsPerPage[page];
        Turn("buttonNextPage");
    }
    // And back to the first page.
    for (std::size_t page = c.cardsPerPage.size() - 1; page > 0; --page) Turn("buttonPreviousPage");
    EXPECT_EQ(ShownIds().size(), static_cast<std::size_t>(c.cardsPerPage.front()));
    EXPECT_FALSE(Visible("buttonPreviousPage"));
}

// The counts sit on the page boundary: 10 records fill one page without offering an empty second
// one, and 11 push a single card onto the next.
INSTANTIATE_TEST_SUITE_P(Cases, MyOffersPaging,
                         testing::Values(PagingCase{0, {0}}, PagingCase{1, {1}}, PagingCase{10, {10}},
                                         PagingCase{11, {10, 1}}, PagingCase{25, {10, 10, 5}}));

TEST_F(MyOffersTest, APageChangeLocksBothButtonsForMoreThanASecond) {
    OpenMyOffers(Numbered(25));
    Press(Page(), "buttonNextPage");
    // Both buttons are checked although one was pressed: a press on the other during the change
    // would start a second page change.
    for (const char* button : {"buttonNextPage", "buttonPreviousPage"}) {
        EXPECT_FALSE(WidgetAt<Button>(Page(), button).usable) << button;
        EXPECT_EQ(TextAt(Page(), button), "Loading, please wait...") << button;
    }
    Step(30);  // half a second
    // The two checks bracket the lock: it still holds half a second after the press and has ended
    // once two more seconds have passed.
    EXPECT_FALSE(WidgetAt<Button>(Page(), "buttonNextPage").usable);
    fake.clock.Advance(2.0);
    Step(1);
    EXPECT_TRUE(WidgetAt<Button>(Page(), "buttonNextPage").usable);
    EXPECT_TRUE(WidgetAt<Button>(Page(), "buttonPreviousPage").usable);
    EXPECT_EQ(TextAt(Page(), "buttonNextPage"), "Next Page");
    EXPECT_EQ(TextAt(Page(), "buttonPreviousPage"), "Previous Page");
}

// --- statuses ---

struct StatusCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> records;       // id, status, newest first
    std::vector<std::pair<std::string, std::string>> transactions;  // offer id, status, newest first
    Strings statuses;                                               // of the records afterwards
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.what;
}

class MyOffersStatus : public MyOffersTest, public testing::WithParamInterface<StatusCase> {};

// The statuses are read from the controller's records and not from the cards, which shows that the
// check writes its result back. In the revoked case "c" ends as "2", because {"c", "2"} stands
// ahead of {"c", "1"} in the newest-first list.
TEST_P(MyOffersStatus, TheNewestTransactionNamingAnOfferDecides) {
    const StatusCase& c = GetParam();
    Offers offers;
    for (const auto& [id, status] : c.records) {
        offers.push_back(MakeOffer(id));
        offers.back().status = status;
    }
    Transactions transactions;
    for (const auto& [offerId, status] : c.transactions) transactions.push_back(Naming(offerId, status));
    OpenMyOffers(offers, transactions);
    Strings statuses;
    for (const auto& o : controller->myOffers) statuses.push_back(o.status);
    EXPECT_EQ(statuses, c.statuses);
}

// A record that no transaction names keeps the status it had, whichever that was. The id is
// compared without regard to the provider, so both "s" records change, and without trimming or
// folding case, so "A" and "a " do not match "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, MyOffersStatus,
    testing::Values(
        StatusCase{"completed", {{"a", "0"}, {"b", "0"}, {"c", "0"}}, {{"c", "1"}}, {"0", "0", "1"}},
        StatusCase{"revoked after it was completed",
                   {{"a", "0"}, {"b", "0"}, {"c", "0"}},
                   {{"c", "2"}, {"x", "1"}, {"c", "1"}},
                   {"0", "0", "2"}},
        StatusCase{"no transaction names it", {{"a", "1"}, {"b", "2"}, {"c", "0"}}, {{"x", "1"}}, {"1", "2", "0"}},
        StatusCase{
            "two providers' offers share the id", {{"s", "0"}, {"b", "0"}, {"s", "0"}}, {{"s", "1"}}, {"1", "0", "1"}},
        StatusCase{"the match is exact text", {{"a", "0"}, {"A", "0"}, {"a ", "0"}}, {{"a", "1"}}, {"1", "0", "0"}},
        StatusCase{"no transactions at all", {{"a", "1"}}, {}, {"1"}}));

TEST_F(MyOffersTest, AnOfferOnTheSecondPageIsCheckedToo) {
    Offers offers = Numbered(12);
    OpenMyOffers(offers, {Naming("r11", "1"), Naming("r0", "2")});
    // Checked before the page is turned: r11 has no card yet, so its new status proves that the
    // check covers the whole list and not just the visible part.
    EXPECT_EQ(controller->myOffers[11].status, "1");
    EXPECT_EQ(TextAt(Slot(0), "textStatus"), OfferwallMyOffer::kRevoked);
    Turn("buttonNextPage");
    ASSERT_EQ(ShownIds(), (Strings{"r10", "r11"}));
    // Slot 0 showed r0 as revoked a moment ago. No transaction names r10, so this also shows that
    // a reused slot does not keep the previous record's text.
    EXPECT_EQ(TextAt(Slot(0), "textStatus"), OfferwallMyOffer::kNotCompleted);
    EXPECT_EQ(TextAt(Slot(1), "textStatus"), OfferwallMyOffer::kCompleted);
}

TEST_F(MyOffersTest, TheCheckRunsEachTimeThePageIsCreated) {
    OpenMyOffers({MakeOffer("a")}, {Naming("a", "1")});
    EXPECT_EQ(TextAt(Slot(0), "textStatus"), OfferwallMyOffer::kCompleted);
    // A revocation arrives with the next update check, at the head of the history.
    controller->SwitchPage("home");
    Step(2);
    controller->AddTransaction(Naming("a", "2"));
    controller->SwitchPage("myOffers");
    Step(2);
    EXPECT_EQ(TextAt(Slot(0), "textStatus"), OfferwallMyOffer::kRevoked);
    // The record already carried "1" from the first visit, so a stored status can still be
    // replaced by a newer transaction.
    EXPECT_EQ(controller->myOffers[0].status, "2");
}

// The same card is defined again and again, so each step starts from the text and colour the step
// before it left. The order of the steps is therefore part of the test: "2" must follow "1" for
// the inherited colour to be visible.
TEST_F(MyOffersTest, EachStatusHasItsTextAndColourAndOtherWordsKeepTheSlotsOwn) {
    OpenMyOffers({MakeOffer("a")});
    OfferwallMyOffer& card = Card(0);
    const Label& status = WidgetAt<Label>(Slot(0), "textStatus");
    // The wording is spelled out here instead of taken from the card's constants, so a change to
    // what the user reads fails this test.
    EXPECT_EQ(status.text, "Not completed");
    EXPECT_EQ(status.color, (Color{0.27f, 0.27f, 0.27f, 1}));

    OfferClass::Offer record = MakeOffer("a");
    record.status = "1";
    card.Define(record);
    EXPECT_EQ(status.text, "Offer completed");
    EXPECT_EQ(status.color, OfferwallMyOffer::kCompletedColor);

    // A revoked offer keeps the colour the slot had; an unknown word keeps the text too.
    record.status = "2";
    card.Define(record);
    EXPECT_EQ(status.text, "Transaction revoked");
    EXPECT_EQ(status.color, OfferwallMyOffer::kCompletedColor);
    record.status = "pending";
    card.Define(record);
    EXPECT_EQ(status.text, "Transaction revoked");
    EXPECT_EQ(status.color, OfferwallMyOffer::kCompletedColor);
}

struct ThemeCase {
    const char* name;
    const Palette* palette;
};

void PrintTo(const ThemeCase& t, std::ostream* os) {
    *os << t.name;
}

class MyOffersStatusContrast : public testing::TestWithParam<ThemeCase> {};

// Both the status colour and the card's tint go through the theme's palette before they are
// compared, so the ratio is that of the themed colours. 4.5 is the WCAG AA minimum for
// normal-sized text. Two colours are enough, because a revoked offer has none of its own.
TEST_P(MyOffersStatusContrast, BothStatusColoursPassAAOnTheCard) {
    const Palette& p = *GetParam().palette;
    const Color card = p.Fill(Colors::White);  // the card's tint
    for (const Color c : {OfferwallMyOffer::kNotCompletedColor, OfferwallMyOffer::kCompletedColor})
        EXPECT_GE(ContrastRatio(p.Ink(c), card), 4.5f) << c.r << ", " << c.g << ", " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Themes, MyOffersStatusContrast,
                         testing::Values(ThemeCase{"light", &Palette::Light()}, ThemeCase{"dark", &Palette::Dark()}));

// --- the details popup and the coin amounts ---

TEST_F(MyOffersTest, ACardOpensTheDetailsReadOnly) {
    OpenMyOffers({MakeOffer("a"), MakeOffer("b")});
    // The second card is pressed, so the title "Offer b" shows that the popup follows the pressed
    // slot and not simply the first record.
    Press(Slot(1));
    Step(1);
    Node& popup = PopupNamed("OfferInfoBanner");
    EXPECT_EQ(TextAt(popup, "textTitle"), "Offer b");
    EXPECT_FALSE(WidgetAt<Button>(popup, "buttonStartOffer").usable);
    EXPECT_EQ(TextAt(popup, "textButtonStartOffer"), "Revoke");
    Step(10);
    EXPECT_EQ(TextAt(popup, "textButtonStartOffer"), "Revoke") << "it stays read-only";
    EXPECT_TRUE(fake.device.opened.empty());
}

// At 100 coins per unit, "0.53" comes to just under 53 in single precision and is cut to 52, while
// at 1000 the product rounds to 530. A popup that computed in another precision than the card
// would differ on the first rate.
TEST_F(MyOffersTest, TheCardAndThePopupShowTheSameCoins) {
    struct Rate {
        std::int32_t coinBuyValue;
        Strings lines;
    };
    for (const Rate& rate : {Rate{100, {"Reward: 52 Coins", "Reward: 45 Coins"}},
                             Rate{1000, {"Reward: 530 Coins", "Reward: 450 Coins"}}}) {
        SCOPED_TRACE(rate.coinBuyValue);
        // Set before the page opens, so that the card and the popup are both filled at this rate.
        controller->coinBuyValue = rate.coinBuyValue;
        OpenMyOffers({MakeOffer("a", "AdGateMedia", "0.53"), MakeOffer("b", "", "0.45")});
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(TextAt(Slot(k), "textReward"), rate.lines[static_cast<std::size_t>(k)]);
            Press(Slot(k));
            Step(1);
            EXPECT_EQ(TextAt(PopupNamed("OfferInfoBanner"), "textReward"), rate.lines[static_cast<std::size_t>(k)]);
        }
        // Leaving the page makes the next round create it again, with cards filled at the other
        // rate.
        controller->SwitchPage("home");
        Step(2);
    }
}

// --- pictures ---

TEST_F(MyOffersTest, EachShownOfferLoadsItsPictureAndOthersGetThePlaceholder) {
    Offers offers{MakeOffer("png"), MakeOffer("none"), MakeOffer("gif")};
    offers[1].photoUrl = "";
    // The query after the extension makes sure a GIF is still recognised when its address does not
    // end in ".gif".
    offers[2].photoUrl = "https://cdn.example.org/anim.gif?v=2";
    OpenMyOffers(offers);
    EXPECT_TRUE(fake.log.Contains("Sent images download request"));
    EXPECT_EQ(PictureDownloads(), 1u) << "no request for an empty address or a GIF";
    EXPECT_EQ(IconOf(1), NoImageIcon());
    EXPECT_EQ(IconOf(2), NoImageIcon());
    // The placeholder is for pictures that will not come. A card whose download is still running
    // stays empty, which keeps the two states apart.
    EXPECT_EQ(IconOf(0), nullptr) << "nothing until the picture arrives";

    const auto wanted = DownloadsOf(offers[0].photoUrl);
    ASSERT_EQ(wanted.size(), 1u);
    const auto icon = FakePictures::SolidImage(16, 16);
    fake.pictures.Complete(wanted[0], icon);
    Step(1);
    EXPECT_EQ(IconOf(0), icon);
    EXPECT_EQ(controller->myOffers[0].sprite.Get(), icon) << "kept in the record, for its popup";
}

TEST_F(MyOffersTest, AFailedPictureShowsThePlaceholderAndLogsNoAddress) {
    OpenMyOffers({MakeOffer("a")});
    // Building the offer again yields the same address, so it serves to look up the card's
    // request.
    const auto wanted = DownloadsOf(MakeOffer("a").photoUrl);
    ASSERT_EQ(wanted.size(), 1u);
    fake.pictures.Complete(wanted[0], Fail("HTTP status 404"));
    Step(1);
    EXPECT_EQ(IconOf(0), NoImageIcon());
    EXPECT_TRUE(fake.log.Contains("HTTP status 404"));
    // The reason for the failure is logged, but neither the host nor the query of the picture's
    // address may appear with it.
    EXPECT_FALSE(fake.log.Contains("sig=abc"));
    EXPECT_FALSE(fake.log.Contains("cdn.example.org"));
}

// With 11 records the second page shows r10 in slot 0 and hides the rest. Requests made for r0 and
// r5 on the first page are then completed late, and must reach neither the slots that once showed
// them nor their records.
TEST_F(MyOffersTest, APictureThatArrivesAfterThePageMovedOnIsDropped) {
    const Offers offers = Numbered(11);
    OpenMyOffers(offers);
    const auto first = DownloadsOf(offers[0].photoUrl);
    ASSERT_EQ(first.size(), 1u);
    Turn("buttonNextPage");
    ASSERT_EQ(ShownIds(), Strings{"r10"});

    fake.pictures.Complete(first[0], FakePictures::SolidImage(3, 3));
    // Slot 5 is hidden on this page, and holds no download of its own.
    const auto fifth = DownloadsOf(offers[5].photoUrl);
    ASSERT_EQ(fifth.size(), 1u);
    fake.pictures.Complete(fifth[0], FakePictures::SolidImage(3, 3));
    Step(1);
    EXPECT_EQ(IconOf(0), nullptr) << "slot 0 shows r10 now";
    EXPECT_EQ(IconOf(5), nullptr);
    EXPECT_EQ(controller->myOffers[0].sprite.Get(), nullptr);
    EXPECT_EQ(controller->myOffers[5].sprite.Get(), nullptr);

    // The request for r10 still has to work after the stale ones were dropped. Its 5 by 5 image is
    // a separate object from the late 3 by 3 ones, so the final check cannot pass with a wrong
    // picture.
    const auto now = DownloadsOf(offers[10].photoUrl);
    ASSERT_EQ(now.size(), 1u);
    const auto icon = FakePictures::SolidImage(5, 5);
    fake.pictures.Complete(now[0], icon);
    Step(1);
    EXPECT_EQ(IconOf(0), icon);
}

TEST_F(MyOffersTest, WithDownloadsOffNothingIsFetchedAndPageChangesClearTheIcons) {
    controller->downloadOfferImages = false;
    Offers offers = Numbered(11);
    // The record on the second page already holds a picture, so the empty icon after the turn
    // shows that the slot is cleared and not filled from the record.
    offers[10].sprite.Set(FakePictures::SolidImage());
    OpenMyOffers(offers);
    EXPECT_FALSE(fake.log.Contains("Sent images download request"));
    EXPECT_EQ(PictureDownloads(), 0u);
    Turn("buttonNextPage");
    EXPECT_EQ(IconOf(0), nullptr);
    EXPECT_EQ(PictureDownloads(), 0u);
}

}  // namespace
