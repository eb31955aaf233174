/*
 * Runs the home page inside the app against a fake clock, storage and HTTP layer, from the
 * greeting to the referral dashboard. The usual path is to launch a returning user, let the update
 * check go out after its short delay, answer that exchange and compare the controller, the files,
 * the cards and the popups. State that must survive a page change sits on the controller, while
 * the spacing between transaction fetches starts anew with each home page. Several tests depend on
 * this order, as a fetch is normally made only after the update check has been answered.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "core/BannerController.h"
#include "core/NavButton.h"
#include "home/RefreshingStartBanner.h"
#include "home/TransactionBanner.h"
#include "unit/home/HomeFixture.h"

namespace {

using Transactions = std::vector<OfferClass::Transaction>;

// The sample account under another first name.
SaveController Named(std::string firstName) {
    SaveController s = SampleAccount();
    s.firstName = std::move(firstName);
    return s;
}

// The sample account with that many runs stored.
SaveController AfterRuns(std::int32_t sessionNumber) {
    // Loading the account counts the new run, so the run under test is one higher than the number
    // stored here.
    SaveController s = SampleAccount();
    s.sessionNumber = sessionNumber;
    return s;
}

// --- greeting ----------------------------------------------------------------

struct GreetingCase {
    // A local hour, a stored first name and the whole greeting they should produce.
    int hour;
    std::string firstName;
    std::string greeting;
};

void PrintTo(const GreetingCase& c, std::ostream* os) {
    *os << c.hour << " h, first name \"" << c.firstName << '"';
}

class GreetingTest : public HomeFixture, public ::testing::WithParamInterface<GreetingCase> {};

TEST_P(GreetingTest, FollowsTheLocalHourAndAddsTheNameToDayGreetings) {
    const GreetingCase& c = GetParam();
    // Set before the launch, because the greeting is composed when the page starts and doesn't
    // follow the clock by itself.
    fake.clock.SetLocalHour(c.hour);
    LaunchReturning(Named(c.firstName));
    EXPECT_EQ(TextOf(PageNode("textWelcome")), c.greeting);
    EXPECT_EQ(Home().stringWelcome, c.greeting);
}

// The hours sit on the edges of the bands: 6 to 10 is morning, 11 to 14 day, 15 to 18 afternoon,
// 19 to 22 evening, and the rest night, which leaves the name out. A stored null or NULL counts as
// no name. Other names go in unchanged before the greeting's own mark, so "Jo!" ends in two.
INSTANTIATE_TEST_SUITE_P(
    Hours, GreetingTest,
    ::testing::Values(GreetingCase{5, "", "Welcome back, night owl!"},
                      GreetingCase{5, "Ann", "Welcome back, night owl!"}, GreetingCase{6, "", "Good morning!"},
                      GreetingCase{6, "Ann", "Good morning, Ann!"}, GreetingCase{10, "Ann", "Good morning, Ann!"},
                      GreetingCase{11, "", "Good day!"}, GreetingCase{14, "Zoë", "Good day, Zoë!"},
                      GreetingCase{15, "", "Good afternoon!"}, GreetingCase{18, "Ann", "Good afternoon, Ann!"},
                      GreetingCase{19, "", "Good evening!"}, GreetingCase{22, "Ann", "Good evening, Ann!"},
                      GreetingCase{23, "Ann", "Welcome back, night owl!"},
                      GreetingCase{0, "", "Welcome back, night owl!"}, GreetingCase{12, "null", "Good day!"},
                      GreetingCase{12, "NULL", "Good day!"}, GreetingCase{12, "Jo!", "Good day, Jo!!"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so other bytes are replaced,
        // and the index keeps the results unique. Zoë at 14 h becomes h14_Zo__6, as the ë is two
        // bytes in UTF-8. The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name = "h" + std::to_string(info.param.hour) + "_";
        for (char ch : info.param.firstName) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name + std::to_string(info.index);
    });

TEST_F(HomeFixture, RefreshComposesTheGreetingAgain) {
    fake.clock.SetLocalHour(9);
    LaunchReturning(Named("Ann"));
    // The page is already up and shows the morning greeting for 9 h; only the press makes it read
    // the clock again.
    fake.clock.SetLocalHour(20);
    Press(PageNode("buttonRefresh"));
    EXPECT_EQ(TextOf(PageNode("textWelcome")), "Good evening, Ann!");
}

TEST_F(HomeFixture, AFirstStartGreetsTheNewUserAndNeverChecksForUpdates) {
    Launch(false);  // no save file: the welcome page, then a registration leads home
    controller->firstName = "Ann";
    controller->SwitchPage("home");
    // Two seconds of frames, far beyond the quarter second after which a returning user's check
    // would have gone out.
    Step(120);
    EXPECT_EQ(TextOf(PageNode("textWelcome")), "We're happy to have you!");
    EXPECT_TRUE(Exchanges("CheckUpdates").empty());
    EXPECT_TRUE(PopupsNamed("RefreshingStartBanner").empty());
    EXPECT_FALSE(controller->gotUpdates);
}

// --- the first home page of a run ---------------------------------------------

TEST_F(HomeFixture, TheFirstHomePageSavesOnceAndAsksForARatingOnTheThirdRun) {
    LaunchReturning(AfterRuns(2));  // the load makes it run 3
    ASSERT_EQ(controller->sessionNumber, 3);
    EXPECT_TRUE(controller->sessionSaved);
    // Read from the file, since the controller alone wouldn't show that the raised run number had
    // been saved.
    EXPECT_EQ(SaveController::Decode(fake.storage.files.at("data.bin"))->sessionNumber, 3);
    EXPECT_EQ(ratingPrompts, 1);

    // Leaves and returns within the same run. The second home page is a new one, so what stops it
    // from saving and asking again is the state kept on the controller.
    controller->SwitchPage("transactions");
    Step(2);
    controller->SwitchPage("home");
    Step(2);
    int saved = 0;
    for (auto& line : fake.log.lines) saved += line.text == "Session saved.";
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ratingPrompts, 1);
}

class OtherRunsTest : public HomeFixture, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(OtherRunsTest, AreNotAskedForARating) {
    LaunchReturning(AfterRuns(GetParam()));
    EXPECT_EQ(ratingPrompts, 0);
    EXPECT_TRUE(fake.log.Contains("Session saved."));
}

// These become runs 1, 2, 4 and 8, on both sides of the third run, which alone brings the prompt.
// The session must be saved in each of them all the same.
INSTANTIATE_TEST_SUITE_P(StoredRuns, OtherRunsTest, ::testing::Values(0, 1, 3, 7));

// --- the update check -----------------------------------------------------------

TEST_F(HomeFixture, TheUpdateCheckGoesOutOnceAQuarterSecondAfterTheFirstHomePage) {
    LaunchReturning();
    // The home page has run one frame; 14 frames is still under 0.25 s.
    Step(13);
    EXPECT_TRUE(Exchanges("CheckUpdates").empty());
    EXPECT_FALSE(controller->gotUpdates);
    EXPECT_EQ(PopupsNamed("RefreshingStartBanner").size(), 1u);
    // Two more frames make 16, about 0.27 s at 60 frames a second, which is past the delay. The 14
    // frames before were about 0.23 s.
    Step(2);
    auto sent = Exchanges("CheckUpdates");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(controller->gotUpdates);
    const HttpRequest& request = fake.http.exchanges[sent[0]].request;
    EXPECT_EQ(request.method, HttpMethod::Post);
    const SaveController account = SampleAccount();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check; what follows the last equals sign is left open.
    EXPECT_EQ(request.url.rfind("http://127.0.0.1:8340/Authenticate?intent=CheckUpdates&userId=" + account.userId +
                                    "&token=" + account.token + "&refreshTransactions=1&secret=",
                                0),
              0u)
        << request.url;

    // The long wait and the second home page give the check two chances to be repeated, and
    // gotUpdates must prevent both.
    Step(120);
    controller->SwitchPage("transactions");
    Step(2);
    controller->SwitchPage("home");
    Step(120);
    EXPECT_EQ(Exchanges("CheckUpdates").size(), 1u) << "once per run";
    EXPECT_TRUE(PopupsNamed("RefreshingStartBanner").empty()) << "the splash closed with its page; no new one";
}

TEST_F(HomeFixture, AHomePageLeftBeforeTheDelayLeavesTheCheckToTheNextOne) {
    LaunchReturning();
    // Leaves the page after about a tenth of a second, before the delay is over. The pending check
    // must go with the page, and the run must not count as checked, or the next home page would
    // send nothing.
    Step(5);
    controller->SwitchPage("transactions");
    Step(2);
    EXPECT_TRUE(Exchanges("CheckUpdates").empty());
    EXPECT_TRUE(PopupsNamed("RefreshingStartBanner").empty());
    controller->SwitchPage("home");
    Step(20);
    EXPECT_EQ(Exchanges("CheckUpdates").size(), 1u);
    EXPECT_EQ(PopupsNamed("RefreshingStartBanner").size(), 1u);
}

// The code word of a refusing answer and the message the user should see for it.
struct RefusalCase {
    std::string code;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.code;
}

class RefusalTest : public HomeFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ShowsItsMessageAndLeavesTheSplash) {
    LaunchReturning();
    Answer(SendUpdateCheck(), GetParam().code, "");
    EXPECT_EQ(Messages(), std::vector<std::string>{GetParam().message});
    auto splash = PopupsNamed("RefreshingStartBanner");
    ASSERT_EQ(splash.size(), 1u);
    // A refusal isn't a finished check, so the splash isn't faded out and the banner request that
    // follows a good answer isn't made.
    EXPECT_FALSE(ComponentOf<BannerController>(*splash[0]).fadeOut);
    EXPECT_EQ(BannerRequests(), 0);
    Step(120);
    EXPECT_EQ(Exchanges("CheckUpdates").size(), 1u) << "not repeated";
}

INSTANTIATE_TEST_SUITE_P(Words, RefusalTest,
                         ::testing::Values(RefusalCase{"invalidAPIKey", "Client Error / Invalid secret key"},
                                           RefusalCase{"invalidToken", "Client Error / Invalid user token"}),
                         [](const auto& info) { return info.param.code; });

TEST_F(HomeFixture, NoTransactionsCopiesTheBalanceAndSettingsSavesAndRequestsTheBanner) {
    LaunchReturning();
    controller->enableOffertoro = 0;  // not in the record: it keeps its value
    const std::size_t check = SendUpdateCheck();
    // Removes the file written at launch, so that finding it again below proves that the answer
    // itself caused a save.
    fake.storage.files.erase("data.bin");
    // The record carries 4 of each chest on purpose: this kind of answer must leave the stored
    // counts at 0 and announce no chest.
    Answer(check, "updateCheckedNoTransactions", MainJson("1200", {4, 4, 4, 4, 4}));

    const Controller& c = *controller;
    EXPECT_EQ(c.coins, 1200);
    EXPECT_EQ(c.coinsEarned, 3400);
    EXPECT_EQ(c.coinValue, 1000);
    EXPECT_EQ(c.coinBuyValue, 1500);
    EXPECT_EQ(c.tutorialOfferReward, 650);
    EXPECT_EQ(c.minimumPaypalTreshold, 5000);
    EXPECT_EQ(c.isReferralPartner, 1);
    EXPECT_EQ((std::array{c.enableAdgatemedia, c.enableIronsrc, c.enableAdgem, c.enableAyet, c.enablePollfish,
                          c.enableZelvora, c.enableOffertoro}),
              (std::array{0, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(c.coinsPerReferral, 25);
    EXPECT_EQ((std::array{c.woodChests, c.ironChests, c.bronzeChests, c.silverChests, c.goldChests}),
              (std::array{0, 0, 0, 0, 0}))
        << "the chest counts of this answer are not used";
    EXPECT_TRUE(wonChests.empty());

    ASSERT_TRUE(fake.storage.files.contains("data.bin"));
    EXPECT_EQ(SaveController::Decode(fake.storage.files.at("data.bin"))->coins, 1200);
    EXPECT_EQ(BannerRequests(), 1);
    auto splash = PopupsNamed("RefreshingStartBanner");
    ASSERT_EQ(splash.size(), 1u);
    // The fade is started in the frame of the answer, but the popup still exists then; it is gone
    // after the frames stepped below.
    EXPECT_TRUE(ComponentOf<BannerController>(*splash[0]).fadeOut);
    Step(30);
    EXPECT_TRUE(PopupsNamed("RefreshingStartBanner").empty());
    EXPECT_TRUE(Messages().empty());
}

// The raw JSON put in place of the amount, quotes included, and the number of coins it should
// give.
struct AmountCase {
    std::string json;  // the "coins" member as it appears in the answer
    std::int32_t coins;
};

void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << "coins " << c.json;
}

class AmountTextTest : public HomeFixture, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(AmountTextTest, AmountsAreDecimalTextsAndAnythingElseIsZero) {
    LaunchReturning();
    // Neither 0 nor one of the expected amounts, so a rejected text that becomes 0 can be told
    // apart from a value that was never written.
    controller->coins = 5;
    const std::size_t check = SendUpdateCheck();
    std::string data = MainJson("@@");
    // Replaces four characters, the two marks with their quotes, so that a case can also supply a
    // bare number or null in place of a text.
    data.replace(data.find("\"@@\""), 4, GetParam().json);
    Answer(check, "updateCheckedNoTransactions", data);
    EXPECT_EQ(controller->coins, GetParam().coins);
    EXPECT_EQ(controller->coinValue, 1000) << "the rest of the record applies";
}

// The text has to be one whole number, though spaces around it and a plus sign are accepted:
// \"12.5\" gives 0 and not 12. 99999999999 doesn't fit into 32 bits and gives 0 too.
INSTANTIATE_TEST_SUITE_P(Texts, AmountTextTest,
                         ::testing::Values(AmountCase{"\"2500\"", 2500}, AmountCase{"\" +42 \"", 42},
                                           AmountCase{"\"-7\"", -7}, AmountCase{"\"12.5\"", 0},
                                           AmountCase{"\"abc\"", 0}, AmountCase{"\"\"", 0},
                                           AmountCase{"\"99999999999\"", 0}, AmountCase{"310", 310},
                                           AmountCase{"null", 0}));

TEST_F(HomeFixture, UpdateWithTransactionsAnnouncesTheFirstGrownChestAndStoresEveryCount) {
    LaunchReturning();
    // Iron goes from 1 to 2 and gold from 2 to 3, so two kinds have grown. Only iron, which comes
    // first in the order wood, iron, bronze, silver, gold, is announced, but both counts must be
    // stored.
    controller->ironChests = 1;
    controller->goldChests = 2;
    controller->AddTransaction(Record("held"));
    const std::size_t check = SendUpdateCheck();
    Answer(check, "updateCheckedTransactions", RootJson({Record("new")}, "900", {0, 2, 0, 0, 3}));

    EXPECT_EQ(wonChests, std::vector<std::string>{"IronChest"});
    EXPECT_EQ(controller->ironChests, 2);
    EXPECT_EQ(controller->goldChests, 3);
    EXPECT_EQ(controller->coins, 900);
    EXPECT_EQ(controller->coinBuyValue, 1500);
    EXPECT_EQ(SaveController::Decode(fake.storage.files.at("data.bin"))->goldChests, 3);
    ASSERT_EQ(controller->transactions.size(), 2u);
    EXPECT_EQ(controller->transactions[0].transactionId, "new");
    // This string keeps the list as the answer sent it, with the one new record, while the
    // controller's list is the merged one with two.
    EXPECT_EQ(Home().transactionJson, json::WriteArray(Transactions{Record("new")}));
    EXPECT_EQ(BannerRequests(), 1);
    EXPECT_TRUE(ComponentOf<BannerController>(PopupNamed("RefreshingStartBanner")).fadeOut);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HomeFixture, WithoutAWonChestPopupTheControllerLogsTheType) {
    // Has to happen before the launch, so that the app starts without this popup. The win is then
    // only logged, but the count must still be stored.
    templates.popups.wonChest = nullptr;
    LaunchReturning();
    const std::size_t check = SendUpdateCheck();
    Answer(check, "updateCheckedTransactions", RootJson({}, "0", {0, 1, 0, 0, 0}));
    EXPECT_TRUE(fake.log.Contains("Won chest: IronChest"));
    EXPECT_EQ(controller->ironChests, 1);
}

TEST_F(HomeFixture, ASplashClosedBeforeTheAnswerIsLeftAlone) {
    LaunchReturning();
    const std::size_t check = SendUpdateCheck();
    // A transport failure brings no answer, so nothing tells the splash to fade; it has to offer
    // its own close button in the end.
    fake.http.FailNetwork(check, "connection refused");
    Step(2);
    ASSERT_EQ(PopupsNamed("RefreshingStartBanner").size(), 1u) << "a network failure leaves the splash";
    Node& close = NodeAt(PopupNamed("RefreshingStartBanner"), "buttonClose");
    EXPECT_FALSE(close.visible);
    // Patience is given in seconds and frames run at 60 a second; the extra frame takes the splash
    // past the limit.
    Step(static_cast<int>(RefreshingStartBanner::kPatience * 60) + 1);
    ASSERT_TRUE(close.visible) << "a splash that gets no answer offers a way out";
    Press(close);
    Step(30);
    EXPECT_TRUE(PopupsNamed("RefreshingStartBanner").empty());

    // A later answer on the same page still applies, with no splash to fade.
    controller->updateTransactionsSwitch = true;
    Step();
    // The reply to a transactions fetch carries the update check's word here. The word in the
    // answer, not the request, decides how it is handled, and this one would normally fade the
    // splash that has already been closed.
    Answer(Exchanges("GetTransactions").at(0), "updateCheckedNoTransactions", MainJson("77"));
    EXPECT_EQ(controller->coins, 77);
}

// The page fades its splash out in the frame the answer arrives, which may be
// the splash's own first one.
TEST_F(HomeFixture, ASplashFadedOutBeforeItsFirstFrameCloses) {
    Node& splash = engine.Instantiate(RefreshingStartBanner::Template(), Layer::Popup);
    // Called before any frame has run, so the splash can't rely on its start to have found its
    // parts. The empty list of binding errors below shows that it finds them in time.
    ComponentOf<RefreshingStartBanner>(splash).FadeOut();
    EXPECT_TRUE(ComponentOf<BannerController>(splash).fadeOut);
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
    Step(30);
    EXPECT_TRUE(PopupsNamed("RefreshingStartBanner").empty());
}

// --- transactions -----------------------------------------------------------------

TEST_F(HomeFixture, NewRecordsGoToTheFrontInReverseOrderAndHeldOnesAreNotUpdated) {
    Transactions held{Record("X", 100, "Held offer", "0")};
    fake.storage.files["Transactions.json"] = json::WriteArray(held);
    LaunchReturning();
    const std::size_t check = SendUpdateCheck();
    // Records are taken in turn and put in front: A gives A, X; the held X is skipped; B gives B,
    // A, X; the second A is by then held and skipped too. Putting new ones in front one by one is
    // what reverses their order.
    Answer(check, "updateCheckedTransactions",
           RootJson({Record("A"), Record("X", 999, "Changed", "1"), Record("B"), Record("A", 5)}));

    std::vector<std::string> ids;
    for (auto& t : controller->transactions) ids.push_back(t.transactionId);
    EXPECT_EQ(ids, (std::vector<std::string>{"B", "A", "X"}));
    EXPECT_EQ(controller->transactions[1].payout, 100) << "the first A of the answer was taken";
    EXPECT_EQ(controller->transactions[2].payout, 100);
    EXPECT_EQ(controller->transactions[2].status, "0");
    // The file must hold the merged list in the same order as memory, because the next launch
    // starts from it.
    EXPECT_EQ(fake.storage.files.at("Transactions.json"), json::WriteArray(controller->transactions));
    ASSERT_EQ(Page().FindAll("objectTransaction").size(), 3u);
    EXPECT_TRUE(NodeAt(Page(), "objectTransaction", 2).visible);
    EXPECT_EQ(ComponentOf<TransactionBanner>(NodeAt(Page(), "objectTransaction", 0)).transaction.transactionId, "B");
    EXPECT_EQ(ComponentOf<TransactionBanner>(NodeAt(Page(), "objectTransaction", 2)).transaction.transactionId, "X");
}

class TransactionFetchTest : public HomeFixture {
protected:
    // A returning user whose update check has been answered, with one held record.
    void SetUp() override {
        // Written before the launch, which is when the history is loaded. The held X lets the
        // tests tell a known record from a new one.
        fake.storage.files["Transactions.json"] = json::WriteArray(Transactions{Record("X")});
        LaunchReturning();
        Answer(SendUpdateCheck(), "updateCheckedNoTransactions", MainJson("1200"));
        // Fixes the starting count: the update check has made one banner request, and the tests
        // below expect a fetch to add none.
        ASSERT_EQ(BannerRequests(), 1);
    }
    // Raises the switch that the page looks at in its next frame and returns the index of the
    // latest fetch among the exchanges. The page lowers the switch even when the spacing holds the
    // fetch back, so a returned index may belong to an earlier fetch.
    std::size_t Fetch() {
        controller->updateTransactionsSwitch = true;
        Step();
        EXPECT_FALSE(controller->updateTransactionsSwitch);
        auto sent = Exchanges("GetTransactions");
        EXPECT_FALSE(sent.empty());
        return sent.empty() ? 0 : sent.back();
    }
};

TEST_F(TransactionFetchTest, AreSpacedByMoreThanSevenSeconds) {
    Fetch();
    const HttpRequest& request = fake.http.exchanges[Exchanges("GetTransactions").at(0)].request;
    EXPECT_EQ(request.method, HttpMethod::Post);
    const SaveController account = SampleAccount();
    EXPECT_NE(request.url.find("?intent=GetTransactions&userId=" + account.userId + "&secret="), std::string::npos)
        << request.url;
    EXPECT_NE(request.url.find("&token=" + account.token), std::string::npos);

    // Exactly 7 seconds isn't enough, as the gap must be longer. The refused attempt mustn't
    // restart the count either: one second more makes 8 since the last fetch that was sent, and
    // that is enough.
    fake.clock.Advance(7);
    controller->updateTransactionsSwitch = true;
    Step();
    EXPECT_FALSE(controller->updateTransactionsSwitch);
    EXPECT_EQ(Exchanges("GetTransactions").size(), 1u) << "7 seconds later: nothing";
    fake.clock.Advance(1);
    Fetch();
    EXPECT_EQ(Exchanges("GetTransactions").size(), 2u) << "8 seconds later: sent";

    // A new home page may fetch at once.
    controller->SwitchPage("transactions");
    Step(2);
    controller->SwitchPage("home");
    Step(2);
    Fetch();
    EXPECT_EQ(Exchanges("GetTransactions").size(), 3u);
}

TEST_F(TransactionFetchTest, NothingNewAndNoChestSaysBadLuckWithoutRewritingTheHistory) {
    const std::size_t fetch = Fetch();
    // The answer's record has 1000 here, so a value still at 77 shows that the field was left
    // alone.
    controller->coinValue = 77;
    fake.storage.files.erase("Transactions.json");
    // X is already held, so even with another payout it is no new record. With no chest grown
    // either, the message appears and the erased history file must not come back.
    Answer(fetch, "transactionsReceived", RootJson({Record("X", 999)}, "1300"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Bad luck! / There are no new transactions at the moment."});
    EXPECT_FALSE(fake.storage.files.contains("Transactions.json"));
    EXPECT_EQ(controller->coins, 1300);
    EXPECT_EQ(controller->coinsEarned, 3400);
    EXPECT_EQ(controller->coinValue, 77) << "only coins and coinsEarned are taken from this answer";
    EXPECT_EQ(controller->transactions.size(), 1u);
    EXPECT_EQ(BannerRequests(), 1) << "no banner request for a fetch";
}

TEST_F(TransactionFetchTest, AGrownChestWritesTheHistoryInsteadOfTheMessage) {
    const std::size_t fetch = Fetch();
    fake.storage.files.erase("Transactions.json");
    // One wood chest more than before counts as news: it suppresses the message and has the
    // history written, although X is the same record as before.
    Answer(fetch, "transactionsReceived", RootJson({Record("X")}, "1300", {1, 0, 0, 0, 0}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(wonChests, std::vector<std::string>{"WoodChest"});
    EXPECT_EQ(controller->woodChests, 1);
    EXPECT_EQ(fake.storage.files.at("Transactions.json"), json::WriteArray(Transactions{Record("X")}));
}

// "Refresh" asks the backend too, within the same spacing, and shows that it
// waits; what the answer brings (or "Bad luck!") follows the fetch's own rule.
class RefreshFetchTest : public TransactionFetchTest {
protected:
    Button& RefreshButton() { return WidgetAt<Button>(Page(), "buttonRefresh"); }
    std::string RefreshText() { return TextAt(Page(), "buttonRefresh"); }
    // The assertion ends just this helper and not the calling test, and it needs a function that
    // returns nothing. The step afterwards lets the page see the request and send it.
    void PressRefresh() {
        ASSERT_TRUE(RefreshButton().usable);
        RefreshButton().onClick.Invoke();
        Step();
    }
};

TEST_F(RefreshFetchTest, FetchesTheTransactionsAndSaysItIsCheckingUntilTheAnswer) {
    PressRefresh();
    auto sent = Exchanges("GetTransactions");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(RefreshText(), "Checking...");
    // The button is blocked while the fetch is out, so a second press can't ask again before the
    // answer.
    EXPECT_FALSE(RefreshButton().usable);

    Answer(sent[0], "transactionsReceived", RootJson({Record("X"), Record("N", 500)}, "1700"));
    EXPECT_EQ(RefreshText(), "Refresh");
    EXPECT_TRUE(RefreshButton().usable);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(controller->coins, 1700);
    ASSERT_EQ(controller->transactions.size(), 2u);
    EXPECT_EQ(controller->transactions[0].transactionId, "N");
    // The first card must already show the new record, so the answer has to redraw the cards
    // without another press.
    EXPECT_EQ(PageRoot()->FindAll("objectTransaction")[0]->GetComponent<TransactionBanner>()->transaction.transactionId,
              "N");

    // Nothing new the next time: the fetch's own rule says so.
    fake.clock.Advance(8);
    PressRefresh();
    Answer(Exchanges("GetTransactions").back(), "transactionsReceived", RootJson({Record("X"), Record("N", 500)}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Bad luck! / There are no new transactions at the moment."});
}

TEST_F(RefreshFetchTest, WithinTheSpacingRefreshOnlyRedrawsAndALostAnswerEndsTheWait) {
    PressRefresh();
    ASSERT_EQ(Exchanges("GetTransactions").size(), 1u);
    fake.http.FailNetwork(Exchanges("GetTransactions")[0], "Could not connect to server");
    // A failed exchange doesn't end the wait at once; the button returns only when the spacing has
    // run out, which is when a new fetch would be allowed.
    Step(2);
    EXPECT_EQ(RefreshText(), "Checking...");
    fake.clock.Advance(8);
    Step();
    EXPECT_EQ(RefreshText(), "Refresh");
    ASSERT_TRUE(RefreshButton().usable);

    PressRefresh();
    fake.clock.Advance(3);
    // The grown wood chest keeps this answer from producing the message itself, so the empty list
    // at the end speaks for the held-back press alone.
    Answer(Exchanges("GetTransactions").back(), "transactionsReceived",
           RootJson({Record("X")}, "1300", {1, 0, 0, 0, 0}));
    PressRefresh();  // 3 s after the last fetch: held back, and no waiting shown
    EXPECT_EQ(Exchanges("GetTransactions").size(), 2u);
    EXPECT_EQ(RefreshText(), "Refresh");
    EXPECT_TRUE(Messages().empty()) << "no \"Bad luck!\" without an answer";
}

// The notice at the top of the page: up while the backend's last exchange
// failed at the transport level, gone with the next answer of any kind.
TEST_F(RefreshFetchTest, AFailedExchangeWithTheBackendShowsTheConnectionNoticeUntilOneIsAnswered) {
    // Looks the notice up again at each call, because a page change replaces the node. Its own
    // flag isn't enough: a hidden parent hides the notice as well.
    auto noticeShown = [&] { return NodeAt(Page(), "textConnectionNotice").ActiveInHierarchy(); };
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(WidgetAt<Label>(Page(), "textConnectionNotice").text, "No connection to the server");

    // Another host failing says nothing about the backend.
    PressRefresh();
    ASSERT_EQ(Exchanges("GetTransactions").size(), 1u);
    int lookups = 0;
    for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i) {
        const auto& e = fake.http.exchanges[i];
        // Picks the address lookups still under way; an exchange that is finished or cancelled
        // can't fail any more.
        if (e.request.url.starts_with(fake.settings.identity.ip_lookup_url) && !e.finished && !e.cancelled) {
            fake.http.FailNetwork(i, "Could not resolve host");
            ++lookups;
        }
    }
    // Without a failed lookup the next check would pass for no reason, so at least one must have
    // been found.
    ASSERT_GT(lookups, 0) << "the address lookup is out";
    Step(2);
    EXPECT_FALSE(noticeShown());

    fake.http.FailNetwork(Exchanges("GetTransactions")[0], "Could not connect to server");
    Step(2);
    EXPECT_TRUE(noticeShown());
    // It follows the app from page to page.
    controller->SwitchPage("transactions");
    Step(3);
    controller->SwitchPage("home");
    Step(3);
    EXPECT_TRUE(noticeShown());

    // An HTTP error is an answer: the backend is there.
    PressRefresh();
    // This home page is new and has its own spacing, so the press above sends at once. Status 500
    // still proves that the backend can be reached, which is what the notice is about.
    AnswerRaw(Exchanges("GetTransactions").back(), 500, "Internal Server Error");
    EXPECT_FALSE(noticeShown());
}

// A reply with its HTTP status and raw body that the page must drop without any effect.
struct BadAnswer {
    const char* name;
    long status;
    std::string body;
};

void PrintTo(const BadAnswer& a, std::ostream* os) {
    *os << a.name;
}

class BadAnswerTest : public TransactionFetchTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(BadAnswerTest, ChangesNothing) {
    const std::size_t fetch = Fetch();
    // Both files are removed first, so that any write caused by the bad reply would be seen.
    fake.storage.files.erase("Transactions.json");
    fake.storage.files.erase("data.bin");
    AnswerRaw(fetch, GetParam().status, GetParam().body);
    Step(5);
    EXPECT_EQ(controller->coins, 1200);
    EXPECT_EQ(controller->transactions.size(), 1u);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(BannerRequests(), 1) << "the earlier answer is not acted on again";
    EXPECT_FALSE(fake.storage.files.contains("Transactions.json"));
    EXPECT_FALSE(fake.storage.files.contains("data.bin"));
    ASSERT_NE(Home().netrek, nullptr);
    EXPECT_FALSE(Home().netrek->Take()) << "the answer was taken, not left waiting";
}

// Builds a well-formed outer reply, so that a case can be broken in its code word or its inner
// data alone.
std::string Wrapped(const std::string& code, const std::string& data) {
    return json::WriteObject(NETREK::Response{code, data});
}

// The cases go from the outside in: no JSON, an error status, an empty body, an unknown word, data
// of the wrong shape, then a bad history beside a good main record. In the last two the coins must
// also stay at 1200, so the history is read before anything is applied.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadAnswerTest,
    ::testing::Values(BadAnswer{"Garbage", 200, "<html>oops</html>"}, BadAnswer{"ServerError", 500, "Internal error"},
                      BadAnswer{"Empty", 200, ""}, BadAnswer{"UnknownWord", 200, Wrapped("maintenance", "")},
                      BadAnswer{"DataNotARecord", 200, Wrapped("transactionsReceived", "not json")},
                      BadAnswer{"UpdateDataNotARecord", 200, Wrapped("updateCheckedNoTransactions", "[1,2]")},
                      BadAnswer{"HistoryNotAList", 200,
                                Wrapped("transactionsReceived",
                                        json::WriteObject(HomeCanvas::Root{HomeCanvas::Main{}, "{\"oops\":1}"}))},
                      BadAnswer{"HistoryBrokenRecord", 200,
                                Wrapped("updateCheckedTransactions",
                                        json::WriteObject(HomeCanvas::Root{HomeCanvas::Main{},
                                                                           "[{\"transactionId\":\"N\",\"payout\":"
                                                                           "\"lots\"}]"}))}),
    [](const auto& info) { return info.param.name; });

TEST_F(TransactionFetchTest, ADroppedAnswerIsLogged) {
    // The outer reply is sound and only its data is broken, so the log line can still name the
    // kind of answer that was dropped.
    AnswerRaw(Fetch(), 200, Wrapped("transactionsReceived", "not json"));
    EXPECT_TRUE(fake.log.Contains("transactionsReceived answer dropped"));
}

// --- cards ------------------------------------------------------------------------

struct CardsCase {
    // Number of held records, and the cards, button and bottom padding the page should show for
    // it.
    int records;
    int cardsShown;
    bool button;
    float padding;
};

void PrintTo(const CardsCase& c, std::ostream* os) {
    *os << c.records << " records";
}

class HomeCardsTest : public HomeFixture, public ::testing::WithParamInterface<CardsCase> {};

TEST_P(HomeCardsTest, ShowsUpToThreeCardsAndTheWayToTheRest) {
    const CardsCase& c = GetParam();
    Transactions held;
    // Each record gets its own payout, starting at 10, so the text on card k tells which record it
    // shows: card 2 must read 12 Coins.
    for (int i = 0; i < c.records; ++i) held.push_back(Record("t" + std::to_string(i), 10 + i));
    fake.storage.files["Transactions.json"] = json::WriteArray(held);
    LaunchReturning();

    EXPECT_EQ(Home().transactionAmount, c.records);
    EXPECT_EQ(PageNode("textNoTransactions").visible, c.records == 0);
    EXPECT_EQ(PageNode("buttonViewAllTransactions").visible, c.button);
    EXPECT_EQ(WidgetOf<VerticalLayout>(PageNode("panelTransactions")).paddingBottom, c.padding);
    // The page has three card nodes whatever the number of records; the spare ones are hidden, not
    // removed.
    ASSERT_EQ(Page().FindAll("objectTransaction").size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        Node& card = NodeAt(Page(), "objectTransaction", k);
        EXPECT_EQ(card.visible, static_cast<int>(k) < c.cardsShown) << k;
        if (static_cast<int>(k) < c.cardsShown) {
            EXPECT_EQ(TextAt(card, "textCoins"), std::to_string(10 + k) + " Coins");
        }
    }
}

// The step from 3 to 4 is the important one: three records fit on the cards, while the fourth
// brings the button and takes the padding away.
INSTANTIATE_TEST_SUITE_P(Counts, HomeCardsTest,
                         ::testing::Values(CardsCase{0, 0, false, 20}, CardsCase{1, 1, false, 20},
                                           CardsCase{3, 3, false, 20}, CardsCase{4, 3, true, 0},
                                           CardsCase{12, 3, true, 0}));

TEST_F(HomeFixture, TheViewAllButtonLeadsToTheHistoryAndCardsOpenTheirDetails) {
    Transactions held;
    for (int i = 0; i < 4; ++i) held.push_back(Record("t" + std::to_string(i)));
    fake.storage.files["Transactions.json"] = json::WriteArray(held);
    LaunchReturning();
    Step(30);  // past the splash's creation

    // The lookup gives the first card, which shows the first record of the history, so the details
    // must be those of t0.
    Press(PageNode("objectTransaction"));
    ASSERT_EQ(PopupsNamed("TransactionInfoBanner").size(), 1u);
    EXPECT_EQ(TextAt(PopupNamed("TransactionInfoBanner"), "textID"), "t0");

    Press(PageNode("buttonViewAllTransactions"));
    Step(2);
    EXPECT_EQ(controller->page, "transactions");
    EXPECT_EQ(PageRoot()->name(), "TransactionsCavas");
}

// --- controls ----------------------------------------------------------------------

TEST_F(HomeFixture, ControlsShowNotificationsTheRatingPromptAndTheTutorialOffer) {
    SaveController account = SampleAccount();
    // The sample account is changed before the launch so that the tutorial panel has a reason to
    // be visible.
    account.finishedTutorialOffer = 0;
    LaunchReturning(account);
    Press(PageNode("buttonCheckNotifications"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Ouch / You don't have any notifications yet."});
    Press(PageNode("buttonRate"));
    EXPECT_EQ(ratingPrompts, 1);

    Step();
    EXPECT_TRUE(PageNode("panelTutorialOffer").visible);
    // Nothing is called on the page here; one frame is enough, so the panel follows the
    // controller's value as the page runs.
    controller->finishedTutorialOffer = 1;
    Step();
    EXPECT_FALSE(PageNode("panelTutorialOffer").visible);
    EXPECT_NE(PageNode("navTutorialOffer").GetComponent<NavButton>(), nullptr);
}

TEST_F(HomeFixture, TheReferralDashboardIsShownToPartnersOnly) {
    LaunchReturning();
    Node& panel = PageNode("panelReferralDashboard");
    EXPECT_FALSE(panel.visible);
    // Asking for the panel isn't enough while the user is no partner. The same call shows it as
    // soon as the controller's flag is set.
    Home().DisplayReferralDashboard();
    EXPECT_FALSE(panel.visible);
    controller->isReferralPartner = 1;
    Home().DisplayReferralDashboard();
    EXPECT_TRUE(panel.visible);
}

// The update check that names the user a partner brings the entry; its
// button opens the dashboard, which asks for the figures once.
TEST_F(HomeFixture, APartnerGetsTheDashboardEntryWithTheUpdateCheckAndItOpensTheDashboard) {
    LaunchReturning();
    // The answer's record carries the partner flag, which the assertion below confirms before the
    // panel is looked at.
    Answer(SendUpdateCheck(), "updateCheckedNoTransactions", MainJson());
    ASSERT_EQ(controller->isReferralPartner, 1);
    Step();
    ASSERT_TRUE(PageNode("panelReferralDashboard").ActiveInHierarchy());

    Press(PageNode("buttonViewReferralEarnings"));
    Step();
    Node* popup = FindPopup("ReferralDashboardBanner");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextAt(popup, "textReferralCode"), "Loading...");
    const auto asked = Exchanges("ReferralDashboard");
    ASSERT_EQ(asked.size(), 1u);
    // The data is a nested object in this reply, so the body is written out in full and not put
    // together with Wrapped, which takes its data as a string.
    AnswerRaw(asked.front(), 200,
              R"({"code":"referralDashboard","data":{"referralCode":"ANNA24","referralUses":2,)"
              R"("referralEarnings":50}})");
    EXPECT_EQ(TextAt(popup, "textReferralCode"), "ANNA24");
    EXPECT_EQ(TextAt(popup, "textReferredUsers"), "2 Users");
    // The earnings arrive in hundredths: 50 is shown as 0.5 USD, without a trailing zero.
    EXPECT_EQ(TextAt(popup, "textReferralEarnings"), "0.5 USD");

    Press(popup, "buttonClose");
    // Leaves time for the popup to close; it need not be gone in the frame of the press.
    Step(20);
    EXPECT_EQ(FindPopup("ReferralDashboardBanner"), nullptr);
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
}

}  // namespace
