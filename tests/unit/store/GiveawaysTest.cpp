// The giveaways page, its cards and the giveaway popup, on the fake platform.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/GeneralMessageBanner.h"
#include "core/records/StoreClass.h"
#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "store/GiveawayInfoBanner.h"
#include "store/GiveawayNoImageIcon.h"
#include "store/ViewGiveawaysCanvas.h"
#include "support/AppFixture.h"
#include "support/FakeHttp.h"

namespace {

// Builds a giveaway that is open for entry (status 1). The id is worked into the icon address, so
// two records of one list ask for two different pictures. The closing time 1'700'000'000 is what
// the popup test expects to read as "Closes 11/14/2023"; change one and the other must follow.
StoreClass::Giveaway MakeGiveaway(std::int32_t id, std::string code, std::int32_t fee = 500,
                                  std::int32_t participants = 3) {
    StoreClass::Giveaway g;
    g.id = id;
    g.code = std::move(code);
    g.name = "PlayStation 5 Slim Giveaway";
    g.entryFee = fee;
    g.started = 1'699'000'000;
    g.ends = 1'700'000'000;
    g.icon = "http://127.0.0.1:8340/img/giveaway-" + std::to_string(id) + ".png";
    g.participants = participants;
    g.status = 1;
    return g;
}

// Wraps the list in the answer code the page accepts. The code matters as much as the data: with
// another word in its place, as in the "maintenance" test below, the page reports an error and
// keeps its old list.
std::string ListAnswer(const std::vector<StoreClass::Giveaway>& list) {
    return json::WriteObject(StoreClass::GiveawayRoot{"rGiveawaysReceived", list});
}

class GiveawaysFixture : public AppFixture {
protected:
    // The user id set here comes back as an argument of the entry request. The balance of 1000
    // covers the default fee of 500, so a test that leaves the coins alone gets a usable entry
    // button, and a paid entry leaves 500.
    void SetUp() override {
        QuietHome();
        Launch(true);
        controller->userId = "u-42";
        controller->token = "session-token-9";
        controller->coins = 1000;
    }

    void OpenPage() {
        controller->SwitchPage("viewGiveaways");
        Step(2);
    }

    // Exchanges carrying `intent`, in start order.
    std::vector<std::size_t> Sent(const std::string& intent) const {
        // The results are positions in the exchange list, so they can be handed straight to
        // Respond. Answered exchanges are counted too, which lets a test prove at its end that a
        // whole visit caused just one request. A request without arguments is passed over, and the
        // intent has to be the first argument to match.
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i) {
            auto args = SentArguments(fake.http.exchanges[i].request);
            if (!args.empty() && args.front() == "intent=" + intent) found.push_back(i);
        }
        return found;
    }

    // The page showing `list`, answered by the backend.
    void ShowList(const std::vector<StoreClass::Giveaway>& list) {
        // Needs a cache that is empty or out of date, and no listing request earlier in the same
        // test, because exactly one must be found. A failed ASSERT leaves only this helper, not
        // the test that called it, so later failures in that test may merely follow from this one.
        OpenPage();
        auto sent = Sent("GetGiveawayListings");
        ASSERT_EQ(sent.size(), 1u);
        fake.http.Respond(sent.front(), 200, ListAnswer(list));
        Step(2);
    }

    Node& OpenPopupOfSlot(int slot) {
        // The slot is the position of the card on the page, counted from 0, and not the id of the
        // giveaway. The list has to be on show already.
        Press(NodeAt(Page(), "objectListings", static_cast<std::size_t>(slot)));
        Step(1);
        return PopupNamed("GiveawayInfoBanner");
    }

    // To be called after the entry button was pressed: it answers the one pending entry with the
    // given status word and an empty data field, then runs two frames so that the answer takes
    // effect.
    void AnswerEntry(const std::string& code) {
        auto sent = Sent("EnterGiveaway");
        ASSERT_EQ(sent.size(), 1u);
        fake.http.Respond(sent.front(), 200, json::WriteObject(NETREK::Response{code, ""}));
        Step(2);
    }

    // Pairs of title and text for the message banners that are open now, so a test can check both
    // the number of messages and their wording.
    std::vector<std::pair<std::string, std::string>> Messages() const {
        std::vector<std::pair<std::string, std::string>> shown;
        for (Node* p : PopupsNamed("GeneralMessageBanner"))
            shown.emplace_back(TextAt(*p, "textTitle"), TextAt(*p, "textMessage"));
        return shown;
    }
};

// --- cache ------------------------------------------------------------------

struct CacheCase {
    // Seconds between the last fetch and the opening of the page.
    std::int32_t age;
    // Whether opening the page at that age must send a request.
    bool requests;
};
std::ostream& operator<<(std::ostream& os, const CacheCase& c) {
    return os << "cache " << c.age << " s old";
}

class GiveawayCacheTest : public GiveawaysFixture, public ::testing::WithParamInterface<CacheCase> {};

// The cached record is placed by hand, so what the page shows without a request can only have come
// from the controller.
TEST_P(GiveawayCacheTest, AFreshListIsShownWithoutARequestAndAnOldOneIsFetchedAgain) {
    const CacheCase& c = GetParam();
    controller->giveawayListings = {MakeGiveaway(1, "GW-A")};
    // Read before the page opens, because the stamp left by an outgoing request is compared with
    // this very second.
    const std::int32_t now = controller->GetUnix();
    controller->updatedGiveawayTime = now - c.age;
    OpenPage();
    EXPECT_EQ(Sent("GetGiveawayListings").size(), c.requests ? 1u : 0u);
    if (c.requests) {
        // Stamped when the request leaves, before any answer.
        EXPECT_EQ(controller->updatedGiveawayTime, now);
    } else {
        EXPECT_TRUE(NodeAt(Page(), "objectListings", 0).visible);
        EXPECT_EQ(TextAt(NodeAt(Page(), "objectListings", 0), "textTitle"), "PlayStation 5 Slim Giveaway");
    }
}

// The two sides of the limit: at 179 seconds the list still counts as fresh, at exactly 180 it is
// fetched again.
INSTANTIATE_TEST_SUITE_P(Boundary, GiveawayCacheTest, ::testing::Values(CacheCase{179, false}, CacheCase{180, true}));

// Here the time stamp comes from a real fetch, where the test above sets it by hand. Going to
// another page in between makes the second visit a true opening of the page.
TEST_F(GiveawaysFixture, ASecondVisitWithinTheCacheTimeSendsNoRequest) {
    ShowList({MakeGiveaway(1, "GW-A")});
    controller->SwitchPage("withdraw");
    Step(2);
    // 100 seconds stay below the limit of 180, with room for the few frames stepped around them.
    fake.clock.Advance(100);
    OpenPage();
    EXPECT_EQ(Sent("GetGiveawayListings").size(), 1u);
    EXPECT_EQ(TextAt(NodeAt(Page(), "objectListings", 0), "textCost"), "Entry fee: 500 Coins");
}

// --- the list and its cards ------------------------------------------------

TEST_F(GiveawaysFixture, TwentyOfTwentyOneGiveawaysAreShownAndEndedOnesNameTheirWinner) {
    // Each record gets its own position as its participant count, so a card that shows the wrong
    // record is noticed: the card in slot 1 must read "Participants: 1".
    std::vector<StoreClass::Giveaway> list;
    for (int k = 0; k < 21; ++k) list.push_back(MakeGiveaway(k + 1, "GW-" + std::to_string(k), 100, k));
    list[2].status = 0;
    list[2].winner = "<b>Jessica M.</b>";  // shown as it is written
    ShowList(list);

    // The cache keeps all 21 records although the cards checked below are 20; the cut concerns the
    // display and not the stored list.
    ASSERT_EQ(controller->giveawayListings.size(), 21u);
    Node& page = Page();
    for (int k = 0; k < 20; ++k) {
        EXPECT_TRUE(NodeAt(page, "objectListings", static_cast<std::size_t>(k)).visible) << k;
        // MakeGiveaway leaves the index alone, so this value was written while the list was taken
        // in. It has to equal the position in the cache.
        EXPECT_EQ(controller->giveawayListings[static_cast<std::size_t>(k)].index, k);
    }
    Node& open = NodeAt(page, "objectListings", 1);
    EXPECT_EQ(TextAt(open, "textCost"), "Entry fee: 100 Coins");
    EXPECT_EQ(TextAt(open, "textParticipants"), "Participants: 1");
    EXPECT_TRUE(WidgetOf<Button>(open).usable);

    // An ended card gives up both of its variable texts: the fee line becomes the notice, and the
    // participant line names the winner. It can't be pressed, so no popup opens from it.
    Node& ended = NodeAt(page, "objectListings", 2);
    EXPECT_EQ(TextAt(ended, "textCost"), "Giveaway ended");
    EXPECT_EQ(TextAt(ended, "textParticipants"), "Winner: <b>Jessica M.</b>");
    EXPECT_FALSE(WidgetOf<Button>(ended).usable);
    // The accent colour is too faint on the grey of an unusable card.
    EXPECT_NE(WidgetAt<Label>(ended, "textCost").color, Colors::Primary);
    EXPECT_EQ(WidgetAt<Label>(open, "textCost").color, Colors::Primary);
}

TEST_F(GiveawaysFixture, AnUnexpectedListAnswerShowsTheRawTextAndKeepsTheCache) {
    controller->giveawayListings = {MakeGiveaway(1, "GW-A")};
    // 500 seconds is past the cache limit, so the page asks the backend even though it still holds
    // a record.
    controller->updatedGiveawayTime = controller->GetUnix() - 500;
    OpenPage();
    // Well-formed JSON with an unknown code, so it is the code that gets the answer rejected and
    // not its syntax. The empty data must not replace the cached list.
    const std::string raw = R"({"code":"maintenance","data":[]})";
    fake.http.Respond(Sent("GetGiveawayListings").front(), 200, raw);
    Step(2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].first, "Error");
    EXPECT_EQ(Messages()[0].second, "Unexpected server response. Restart the app. " + raw);
    ASSERT_EQ(controller->giveawayListings.size(), 1u);
    EXPECT_EQ(controller->giveawayListings[0].code, "GW-A");
}

TEST_F(GiveawaysFixture, PicturesReachCardAndPopupAndAFailedOneShowsThePlaceholder) {
    ShowList({MakeGiveaway(1, "GW-A"), MakeGiveaway(2, "GW-B")});
    // One download for each card, in list order: download 0 belongs to slot 0 and download 1 to
    // slot 1.
    ASSERT_EQ(fake.pictures.downloads.size(), 2u);
    auto picture = FakePictures::SolidImage(8, 8);
    fake.pictures.Complete(0, picture);
    fake.pictures.Complete(1, Fail("HTTP 404"));
    Step(1);
    EXPECT_EQ(WidgetAt<Picture>(NodeAt(Page(), "objectListings", 0), "icon").image, picture);
    EXPECT_EQ(WidgetAt<Picture>(NodeAt(Page(), "objectListings", 1), "icon").image, GiveawayNoImageIcon());
    // The placeholder exists only on the card. The record keeps no picture, so a failed download
    // can't be mistaken for a loaded one later.
    EXPECT_EQ(controller->giveawayListings[1].spriteIcon.Get(), nullptr);

    // The popup must show the same image object that the card received.
    Node& popup = OpenPopupOfSlot(0);
    EXPECT_EQ(WidgetAt<Picture>(popup, "icon").image, picture);
}

// --- the popup ---------------------------------------------------------------

struct ChanceCase {
    std::int32_t participants;
    const char* shown;
};
std::ostream& operator<<(std::ostream& os, const ChanceCase& c) {
    return os << c.participants << " participants";
}

class GiveawayChanceTest : public GiveawaysFixture, public ::testing::WithParamInterface<ChanceCase> {};

// The chance counts the viewer as one more entrant, 1 / (participants + 1). With 3 participants
// that is 1/4, shown as 25.00%; with 2 it is 1/3, cut to 33.33%; with 0 the newcomer is alone at
// 100.00%, and there is no division by zero.
TEST_P(GiveawayChanceTest, TheChanceIsThatOfANewEntrantWithTwoDecimals) {
    ShowList({MakeGiveaway(1, "GW-A", 500, GetParam().participants)});
    Node& popup = OpenPopupOfSlot(0);
    EXPECT_EQ(TextAt(popup, "textChances"), GetParam().shown);
    EXPECT_EQ(TextAt(popup, "textParticipants"), "Participants: " + std::to_string(GetParam().participants));
    EXPECT_EQ(TextAt(popup, "textPrice"), "Entry fee: 500 Coins");
    EXPECT_EQ(TextAt(popup, "textEnds"), "Closes 11/14/2023");
}

INSTANTIATE_TEST_SUITE_P(Participants, GiveawayChanceTest,
                         ::testing::Values(ChanceCase{0, "Win chance: 100.00%"}, ChanceCase{3, "Win chance: 25.00%"},
                                           ChanceCase{2, "Win chance: 33.33%"}));

struct NameCase {
    const char* label;
    // Given in UTF-8, while the limit of twenty is counted in UTF-16 units, so the number of bytes
    // says nothing about where the cut falls.
    std::string name;
    std::string expected;
};
std::ostream& operator<<(std::ostream& os, const NameCase& c) {
    return os << c.label;
}

// Needs no launched app, since the function under test is static and works on the text alone.
class TransactionNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TransactionNameTest, KeepsTwentyUtf16UnitsWithoutSplittingACharacter) {
    EXPECT_EQ(GiveawayInfoBanner::TransactionName(GetParam().name), GetParam().expected);
}

// The three dots are added even when nothing was cut, as "Steam..." shows. In "PlayStation 5 Slim
// Giveaway" the twentieth unit is the G, so the rest is dropped. When adding a case, mind the
// character after a hex escape: the Z ends it, but a letter from A to F or a digit would be read
// as part of it.
INSTANTIATE_TEST_SUITE_P(
    Names, TransactionNameTest,
    ::testing::Values(NameCase{"short", "Steam", "GWY: Steam..."}, NameCase{"empty", "", "GWY: ..."},
                      NameCase{"exactly twenty", "ABCDEFGHIJKLMNOPQRST", "GWY: ABCDEFGHIJKLMNOPQRST..."},
                      NameCase{"longer", "PlayStation 5 Slim Giveaway", "GWY: PlayStation 5 Slim G..."},
                      // Two bytes each in UTF-8, one unit each in UTF-16.
                      NameCase{"accented", "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", "GWY: ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ..."},
                      // The emoji would take units 20 and 21: it is left out whole.
                      NameCase{"pair at the cut", "ABCDEFGHIJKLMNOPQRS\xF0\x9F\x8E\x81Z",
                               "GWY: ABCDEFGHIJKLMNOPQRS..."},
                      NameCase{"pair before the cut", "ABCDEFGHIJKLMNOPQR\xF0\x9F\x8E\x81Z",
                               "GWY: ABCDEFGHIJKLMNOPQR\xF0\x9F\x8E\x81..."}));

struct ButtonCase {
    const char* label;
    std::int32_t coins;
    bool entered;
    bool usable;
    const char* text;
};
std::ostream& operator<<(std::ostream& os, const ButtonCase& c) {
    return os << c.label;
}

class GiveawayButtonTest : public GiveawaysFixture, public ::testing::WithParamInterface<ButtonCase> {};

// Balance and entered codes are set before the list and the popup are opened, so the popup is
// filled from them.
TEST_P(GiveawayButtonTest, TheEntryButtonIsUsableOnlyForANewEntryTheBalanceCovers) {
    const ButtonCase& c = GetParam();
    controller->coins = c.coins;
    // The matching code stands second, so a check that looked only at the first entry would fail
    // here.
    if (c.entered) controller->participatingGiveaways = {"GW-X", "GW-A"};
    ShowList({MakeGiveaway(1, "GW-A", 500)});
    Node& popup = OpenPopupOfSlot(0);
    EXPECT_EQ(WidgetAt<Button>(popup, "buttonAction").usable, c.usable);
    EXPECT_EQ(TextAt(popup, "textButtonAction"), c.text);
}

// The fee is 500, and a balance equal to it is enough. For a giveaway already entered, the label
// says so whether or not the coins would suffice.
INSTANTIATE_TEST_SUITE_P(Balance, GiveawayButtonTest,
                         ::testing::Values(ButtonCase{"exactly the fee", 500, false, true, "Enter"},
                                           ButtonCase{"one coin short", 499, false, false, "Enter"},
                                           ButtonCase{"entered, covered", 900, true, false, "Already entered"},
                                           ButtonCase{"entered, short", 10, true, false, "Already entered"}));

// Follows one entry from the press to the refreshed page: the button locks, the request leaves,
// and the confirmation changes balance, count, stored codes and history together.
TEST_F(GiveawaysFixture, AConfirmedEntryTakesTheFeeAndRecordsTheSpendingAsConfirmed) {
    // An older code shows that the new one is appended to the stored list and does not replace it.
    controller->participatingGiveaways = {"GW-OLD"};
    // The entered giveaway has id 7 but sits in slot 1, so id and position can't be confused
    // unnoticed, and the first record shows that its neighbour's count stays as it was.
    ShowList({MakeGiveaway(4, "GW-OTHER"), MakeGiveaway(7, "GW-PS5-SLIM", 500, 3)});
    Node& popup = OpenPopupOfSlot(1);
    Press(popup, "buttonAction");
    // Checked before any answer: the button is locked by the press itself, which rules out a
    // second paid request while the first is under way.
    EXPECT_FALSE(WidgetAt<Button>(popup, "buttonAction").usable);
    EXPECT_EQ(TextAt(popup, "textButtonAction"), "Please wait...");
    auto sent = Sent("EnterGiveaway");
    ASSERT_EQ(sent.size(), 1u);
    auto args = SentArguments(fake.http.exchanges[sent.front()].request);
    // Guards the two reads below. Arguments after the third are allowed and not looked at.
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[1], "userId=u-42");
    EXPECT_EQ(args[2], "giveawayId=7");

    // The answer comes a while after the popup was filled; mid-second, so
    // the frames that deliver it stay within the same second.
    const std::int32_t confirmed = controller->GetUnix() + 30;
    fake.clock.Set(confirmed + 0.5);
    AnswerEntry("giveawayEntered");

    EXPECT_EQ(controller->coins, 500);
    EXPECT_EQ(controller->giveawayListings[1].participants, 4);
    EXPECT_EQ(controller->giveawayListings[0].participants, 3);
    EXPECT_EQ(fake.storage.files["Giveaways.txt"], "GW-OLD,GW-PS5-SLIM");
    // front() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(controller->transactions.empty());
    // Compared as text, so field order and types count as well: the payout is the fee as a
    // negative number, the status is a string, and the date is a bare number that must be the
    // second of the answer, 30 seconds after the press.
    const std::string expected = R"({"name":"GWY: PlayStation 5 Slim G...","provider":"Quillmark",)"
                                 R"("transactionId":"b325d79503f740a922da5efd","offerId":"GW-PS5-SLIM",)"
                                 R"("payout":-500,"status":"1","date":)" +
                                 std::to_string(confirmed) + "}";
    EXPECT_EQ(json::WriteObject(controller->transactions.front()), expected);
    // Only the start of the file is compared: the new entry has to come first, and what follows it
    // is left open.
    EXPECT_TRUE(fake.storage.files["Transactions.json"].starts_with("[" + expected))
        << fake.storage.files["Transactions.json"];
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              (std::pair<std::string, std::string>{"Hooray!", "Giveaway entered. We wish you the best of luck!"}));
    EXPECT_EQ(FindPopup("GiveawayInfoBanner"), nullptr);

    // The page comes back from the cache with the raised count.
    Step(2);
    EXPECT_EQ(ShownPage(), "viewGiveaways");
    EXPECT_EQ(TextAt(NodeAt(Page(), "objectListings", 1), "textParticipants"), "Participants: 4");
    EXPECT_EQ(Sent("GetGiveawayListings").size(), 1u);
}

struct RefusalCase {
    const char* code;
    const char* title;
    const char* message;  // null: the raw text follows the title's fixed text
    // The giveaway's code is stored as entered even though this request did not enter it, because
    // the backend says an entry already exists.
    bool learnsCode;
    // False when the popup stays open behind the message.
    bool closes;
};
std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
    return os << c.code;
}

class GiveawayRefusalTest : public GiveawaysFixture, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal must cost nothing: the balance stays at 1000, the history empty and the participant
// count at 3, whatever the reason given.
TEST_P(GiveawayRefusalTest, AnEntryNotMadeKeepsTheBalanceAndTheHistory) {
    const RefusalCase& c = GetParam();
    ShowList({MakeGiveaway(7, "GW-PS5-SLIM", 500)});
    Node& popup = OpenPopupOfSlot(0);
    Press(popup, "buttonAction");
    AnswerEntry(c.code);

    EXPECT_EQ(controller->coins, 1000);
    EXPECT_TRUE(controller->transactions.empty());
    EXPECT_EQ(controller->giveawayListings[0].participants, 3);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].first, c.title);
    if (c.message)
        EXPECT_EQ(Messages()[0].second, c.message);
    else
        EXPECT_EQ(Messages()[0].second,
                  "Unknown error. Restart the app. " + json::WriteObject(NETREK::Response{c.code, ""}));
    EXPECT_EQ(controller->participatingGiveaways,
              c.learnsCode ? std::vector<std::string>{"GW-PS5-SLIM"} : std::vector<std::string>{});
    if (c.learnsCode) EXPECT_EQ(fake.storage.files["Giveaways.txt"], "GW-PS5-SLIM");
    // Looked up again by name, since in two of the three cases the popup is gone and null is the
    // expected result.
    Node* open = FindPopup("GiveawayInfoBanner");
    EXPECT_EQ(open == nullptr, c.closes);
    if (open) {
        // An answer with an unknown word does not unlock the button, so the entry can't be sent
        // again from this popup.
        EXPECT_FALSE(WidgetAt<Button>(*open, "buttonAction").usable);
        EXPECT_EQ(TextAt(*open, "textButtonAction"), "Please wait...");
    }
}

// The first two words have texts of their own. "giveawayClosed" stands for a word the popup
// doesn't know, so the whole answer is shown.
INSTANTIATE_TEST_SUITE_P(StatusWords, GiveawayRefusalTest,
                         ::testing::Values(RefusalCase{"giveawayAlreadyEntered", "Oops!",
                                                       "You are already participating in this giveaway.", true, true},
                                           RefusalCase{"insufficientFunds", "Oops!", "Insufficient funds.", false,
                                                       true},
                                           RefusalCase{"giveawayClosed", "Error", nullptr, false, false}));

}  // namespace
