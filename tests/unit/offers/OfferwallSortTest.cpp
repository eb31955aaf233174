/*
 * Checks the three sort buttons of each offer page against small hand-made lists. A case fills the
 * application state, opens the page, presses one menu button and compares the title and the order
 * of the card ids; it then leaves and returns to see that the order stayed while the title did
 * not. The lists contain ties and a payout that is no number, so they pin down which entries keep
 * their places as well as which ones move.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "unit/offers/OfferwallFixture.h"

namespace offerwall_test {
namespace {

using Ids = std::vector<std::string>;

// Like the builders after it, this starts from the fixture's record 0 and replaces just the id and
// the values that the sorts compare, so the cards of a list differ in nothing else.
AdGateMediaFeed::OfferAdgatemedia Gate(std::string id, std::string payout, std::string epc) {
    AdGateMediaFeed::OfferAdgatemedia o = AdGateMediaOffer(0);
    o.id = std::move(id);
    o.payout = std::move(payout);
    o.epc = std::move(epc);
    return o;
}
AdGemFeed::OfferAdgem Gem(std::string id, std::string amount, std::string epc) {
    AdGemFeed::OfferAdgem o = AdGemOffer(0);
    o.campaign_id = std::move(id);
    o.amount = std::move(amount);
    o.epc = std::move(epc);
    return o;
}
AyetFeed::OfferAyet Ayet(int id, double payout, double epc) {
    AyetFeed::OfferAyet o = AyetOffer(0);
    o.id = id;
    o.payout_usd = payout;
    o.epc = epc;
    return o;
}
OfferToroFeed::OfferToro Toro(std::string id, int amount) {
    OfferToroFeed::OfferToro o = ToroOffer(0);
    o.offer_id = std::move(id);
    o.amount = amount;
    return o;
}
ZelvoraFeed::OfferZelvora Zel(int id, std::string payout) {
    ZelvoraFeed::OfferZelvora o = ZelvoraOffer(0);
    o.id = id;
    o.payout = std::move(payout);
    return o;
}
PollfishFeed::Survey Poll(int id, int cpa, int ir) {
    PollfishFeed::Survey s = Survey(0);
    s.survey_id = id;
    s.survey_cpa = cpa;
    s.survey_ir = ir;
    return s;
}

// By payout descending, "q" holds index 1, so "p" at 2.00 stays ahead of "s" at 3.00, and only "r"
// and "s" change places: p, q, s, r. By epc every value is a number, so "q" with 0.9 moves to the
// front.
void GateList(Controller& c) {
    // "x" is no number: it never moves and nothing passes it.
    c.adgatemediaOfferList = {Gate("p", "2.00", "0.5"), Gate("q", "x", "0.9"), Gate("r", "1.00", "0.1"),
                              Gate("s", "3.00", "0.3")};
}
// Equal in single precision though not as doubles: a tie that keeps its order.
void GateTie(Controller& c) {
    // Compared as doubles, the descending sort would put "t2" first.
    c.adgatemediaOfferList = {Gate("t1", "0.53", "1"), Gate("t2", "0.5300000001", "2")};
}
// "g1" and "g3" tie at 100 and have to keep their order in both directions: g2, g1, g3 descending
// and g1, g3, g2 ascending. Reversing one result to get the other would fail here.
void GemList(Controller& c) {
    c.adgemOfferList = {Gem("g1", "100", "0.2"), Gem("g2", "250", "0.1"), Gem("g3", "100", "0.3")};
}
// Ascending payout and descending epc both give 2, 1, 3 with these values, so the expected title
// is what tells the two modes apart.
void AyetList(Controller& c) {
    c.ayetOfferList = {Ayet(1, 1.5, 0.2), Ayet(2, 0.5, 0.4), Ayet(3, 1.5, 0.1)};
}
// The builder sets no epc; the third button is expected to leave this list as it was filled, t1,
// t2, t3, under the page's own title.
void ToroList(Controller& c) {
    c.toroOfferList = {Toro("t1", 100), Toro("t2", 300), Toro("t3", 200)};
}
void ZelList(Controller& c) {
    c.zelvoraOfferList = {Zel(1, "0.50"), Zel(2, "2.00"), Zel(3, "1.00")};
}
// Surveys 2 and 3 tie at an incidence of 30 and keep their order, which gives 2, 3, 1, the same as
// by cpa descending; again the title separates the modes.
void PollList(Controller& c) {
    c.pollfishSurveyList = {Poll(1, 50, 10), Poll(2, 150, 30), Poll(3, 100, 30)};
}

// The name becomes the test's name, so it must be unique and made of letters, digits and
// underscores. The page must equal the page of one of the walls, or the lookup fails.
struct SortCase {
    std::string name;
    std::string page;
    void (*fill)(Controller&);
    int menuButton;  // 0 "payout_desc", 1 "payout_asc", 2 "epc_desc"
    std::string title;
    Ids order;
};

void PrintTo(const SortCase& c, std::ostream* os) {
    *os << c.name;
}

const SortCase kSorts[] = {
    {"AdGateMedia_PayoutDesc", "offersAdgatemedia", GateList, 0, "Big Payout Offers (US)", {"p", "q", "s", "r"}},
    {"AdGateMedia_PayoutAsc", "offersAdgatemedia", GateList, 1, "Easy Offers (US)", {"p", "q", "r", "s"}},
    {"AdGateMedia_EpcDesc", "offersAdgatemedia", GateList, 2, "Relevant Offers (US)", {"q", "p", "s", "r"}},
    {"AdGateMedia_SingleTieDesc", "offersAdgatemedia", GateTie, 0, "Big Payout Offers (US)", {"t1", "t2"}},
    {"AdGateMedia_SingleTieAsc", "offersAdgatemedia", GateTie, 1, "Easy Offers (US)", {"t1", "t2"}},
    {"AdGem_PayoutDesc", "offersAdgem", GemList, 0, "Big Payout Offers (US)", {"g2", "g1", "g3"}},
    {"AdGem_PayoutAsc", "offersAdgem", GemList, 1, "Easy Offers (US)", {"g1", "g3", "g2"}},
    {"AdGem_EpcDesc", "offersAdgem", GemList, 2, "Relevant Offers (US)", {"g3", "g1", "g2"}},
    {"Ayet_PayoutDesc", "offersAyet", AyetList, 0, "Big Payout Offers (US)", {"1", "3", "2"}},
    {"Ayet_PayoutAsc", "offersAyet", AyetList, 1, "Easy Offers (US)", {"2", "1", "3"}},
    {"Ayet_EpcDesc", "offersAyet", AyetList, 2, "Relevant Offers (US)", {"2", "1", "3"}},
    {"OfferToro_PayoutDesc", "offersOffertoro", ToroList, 0, "Big Payout Offers (US)", {"t2", "t3", "t1"}},
    {"OfferToro_PayoutAsc", "offersOffertoro", ToroList, 1, "Easy Offers (US)", {"t1", "t3", "t2"}},
    {"OfferToro_EpcOnlyResets", "offersOffertoro", ToroList, 2, "OfferToro Offers (US)", {"t1", "t2", "t3"}},
    {"Zelvora_PayoutDesc", "offersZelvora", ZelList, 0, "Big Payout Offers (US)", {"2", "3", "1"}},
    {"Zelvora_PayoutAsc", "offersZelvora", ZelList, 1, "Easy Offers (US)", {"1", "3", "2"}},
    {"Zelvora_EpcIsPayout", "offersZelvora", ZelList, 2, "Relevant Offers (US)", {"2", "3", "1"}},
    {"Pollfish_CpaDesc", "offersPollfish", PollList, 0, "High Payout Surveys (US)", {"2", "3", "1"}},
    {"Pollfish_CpaAsc", "offersPollfish", PollList, 1, "Low Payout Surveys (US)", {"1", "3", "2"}},
    {"Pollfish_IncidenceDesc", "offersPollfish", PollList, 2, "Relevant Surveys (US)", {"2", "3", "1"}},
};

class OfferwallSortTest : public OfferwallFixture, public ::testing::WithParamInterface<SortCase> {
protected:
    const Provider& ProviderOf(const std::string& page) {
        // Static because the function returns a reference into this vector, which has to outlive
        // the call.
        static const std::vector<Provider> walls = AllWalls();
        for (const Provider& p : walls)
            if (p.page == page) return p;
        FailLookup("no provider page " + page);
    }
};

TEST_P(OfferwallSortTest, TheMenuButtonSortsRetitlesAndRedraws) {
    const SortCase& c = GetParam();
    LaunchUser();
    // The list goes in after the launch and before the page opens, so that the page draws it as a
    // cached list.
    c.fill(*controller);
    const Provider& p = ProviderOf(c.page);
    Open(p, 0);
    // Taken before the sort replaces it, for the comparison after the return to the page.
    const std::string baseTitle = TextAt(Page(), "textListTitle");

    Press(MenuButton(c.menuButton));
    EXPECT_EQ(TextAt(Page(), "textListTitle"), c.title);
    EXPECT_EQ(ShownIds(), c.order) << "the cards are drawn again in the new order";

    // The order lives in the application state; a later visit shows it
    // under the page's own title.
    controller->SwitchPage("home");
    Step(2);
    controller->SwitchPage(c.page);
    Step(2);
    EXPECT_EQ(ShownIds(), c.order);
    EXPECT_EQ(TextAt(Page(), "textListTitle"), baseTitle);
}

INSTANTIATE_TEST_SUITE_P(Modes, OfferwallSortTest, ::testing::ValuesIn(kSorts),
                         [](const auto& info) { return info.param.name; });

TEST_F(OfferwallFixture, OfferToroEpcSortReturnsToTheFirstPageAndLocks) {
    LaunchUser();
    // Picks the adapter by its position; if the order of Adapters() changes, the title check at
    // the end fails.
    OpenCached(Adapters()[3], 45);
    Step(150);
    Press(Page(), "buttonNextPage");
    // Lets the lock of the page change run out, so that the sort button reacts and the lock seen
    // below comes from the sort.
    Step(150);
    ASSERT_EQ(VisibleSlots(), 15);
    Press(MenuButton(2));
    EXPECT_EQ(VisibleSlots(), 30);
    EXPECT_EQ(TextAt(Slot(0), "textAnchor"), "Offer 0");
    EXPECT_FALSE(PageNode("buttonPreviousPage").visible);
    EXPECT_FALSE(Usable(MenuButton(0)));
    EXPECT_EQ(TextAt(Page(), "textListTitle"), "OfferToro Offers (US)");
}

}  // namespace
}  // namespace offerwall_test
