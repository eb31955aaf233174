/*
 * Drives the tutorial offer's question page and its banner popup inside an app launched on fakes
 * for HTTP, clock, storage and log. On the page, a test selects dropdown options, presses the
 * finish button, finds the resulting exchange by its URL and answers it by hand. It then compares
 * the controller, the stored files and the popups with what that answer should cause. Frames
 * advance through Step, so a check on popups or on the shown page needs enough steps before it.
 * The banner tests skip the page and instantiate the popup directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "account/TutorialOfferBanner.h"
#include "account/TutorialOfferCanvas.h"
#include "core/PlaceholderCanvas.h"
#include "core/SaveController.h"
#include "net/QueryText.h"
#include "net/StringValidator.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Builder.h"
#include "support/AppFixture.h"
#include "support/BindingErrors.h"

namespace {

// The home page stays a bare page here, so that nothing it sends or opens
// mixes with what these tests look at.
Template BareHome() {
    return [] { return PlaceholderCanvas::Template("home", "Home"); };
}

// Each test starts on the freshly opened offer page with known balances: 100 coins held, 200
// earned and a reward of 500. The helpers look nodes up again on each call, so they follow the
// current page rather than one remembered from SetUp.
class TutorialOfferTest : public AppFixture {
protected:
    // The templates are registered before Launch, and the controller is filled before SwitchPage,
    // so the page finds its reward and user id in place whether it reads them while being built or
    // later.
    void SetUp() override {
        templates.pages[PageId::tutorialOffer] = &TutorialOfferCanvas::Template;
        templates.pages[PageId::home] = BareHome();
        Launch(true);
        controller->tutorialOfferReward = 500;
        controller->userId = "17";
        // The token holds characters with a meaning of their own in a query, so comparing the sent
        // arguments also shows that they come through unchanged.
        controller->token = "tok+/=";
        controller->coins = 100;
        controller->coinsEarned = 200;
        controller->SwitchPage("tutorialOffer");
        Step(2);
        // Called for the lookup alone: it ties the setup to the right page being shown before a
        // test goes on.
        Canvas();
        // Read two frames after the switch, so it may differ slightly from the time the page took
        // for its transaction; the date check allows one second for that.
        createdAt = controller->GetUnix();
    }

    TutorialOfferCanvas& Canvas() const { return ComponentOf<TutorialOfferCanvas>(Page()); }
    Node& FinishButton() const { return NodeAt(Page(), "buttonFinish"); }
    bool FinishUsable() const { return WidgetOf<Button>(FinishButton()).usable; }
    // The order found is the order of the questions: selecting 1, 2, 3, 4 along this list must
    // give the same sequence in the canvas's answers. The pointers refer to widgets of the current
    // page and must not be used after it is left.
    std::vector<Dropdown*> Dropdowns() const {
        std::vector<Dropdown*> found;
        for (Node* n : Page().FindAll("dropwdown")) found.push_back(&WidgetOf<Dropdown>(*n));
        return found;
    }
    // Option 0 is the unanswered choice, so index 1 is the lowest one that counts as an answer.
    void AnswerAll() {
        for (Dropdown* d : Dropdowns()) d->UserSelect(1);
    }
    void PressFinish() { Press(FinishButton()); }

    // Returns indexes into the fake's exchange list, not copies, so that a test can both inspect a
    // request and respond to it. Matching on the intent leaves out other traffic, such as requests
    // made at launch.
    std::vector<std::size_t> Backend() const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find("/Authenticate?intent=FinishTutorialOffer&") !=
                std::string::npos)
                found.push_back(i);
        return found;
    }
    // Insists on exactly one finish request, so a double send fails here too. A failed ASSERT
    // leaves this helper but not the calling test, which then goes on to its own checks.
    void Reply(long status, std::string body) {
        ASSERT_EQ(Backend().size(), 1u);
        fake.http.Respond(Backend().back(), status, std::move(body));
        Step(2);
    }
    void ReplyCode(std::string_view code) { Reply(200, "{\"code\":\"" + std::string(code) + "\",\"data\":\"\"}"); }

    // Takes the last popup as the top one. The result is empty both with no popup open and with a
    // top popup that lacks a title or message node, so an empty result does not prove that no
    // popup is open.
    std::optional<std::pair<std::string, std::string>> LastMessage() const {
        auto popups = Popups();
        if (popups.empty()) return std::nullopt;
        Node* top = popups.back();
        Node* title = top->Find("textTitle");
        Node* message = top->Find("textMessage");
        if (!title || !message) return std::nullopt;
        return std::pair{TextOf(*title), TextOf(*message)};
    }
    // A function that returns a value cannot use ASSERT, so a failed decode is recorded with
    // EXPECT and a default record is returned. The checks that follow then fail on its values
    // instead of reading an empty optional.
    SaveController Saved() const {
        auto saved = SaveController::Decode(fake.storage.files.at("data.bin"));
        EXPECT_TRUE(saved.has_value());
        return saved.value_or(SaveController{});
    }

    std::int32_t createdAt = 0;
};

TEST_F(TutorialOfferTest, AsksFourQuestionsAndPreparesTheTransaction) {
    auto dropdowns = Dropdowns();
    ASSERT_EQ(dropdowns.size(), 4u);
    for (Dropdown* d : dropdowns) {
        ASSERT_GE(d->options.size(), 4u) << "the unanswered choice and at least three answers";
        EXPECT_EQ(d->options[0], "Choose an answer");
        EXPECT_EQ(d->value, 0);
    }
    EXPECT_EQ(Canvas().answers, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(TextOf(FinishButton()), "Finish");

    const OfferClass::Transaction& t = Canvas().transaction;
    EXPECT_EQ(t.name, "Completed the Tutorial Offer");
    EXPECT_EQ(t.provider, "Quillmark");
    EXPECT_EQ(t.transactionId, "TUT_17");
    EXPECT_EQ(t.offerId, "quillmark_tutorialoffer");
    EXPECT_EQ(t.status, "1");
    EXPECT_EQ(t.payout, 500);
    EXPECT_NEAR(t.date, createdAt, 1);
}

TEST_F(TutorialOfferTest, ShowsTheReward) {
    Label& reward = WidgetAt<Label>(Page(), "textReward");
    // Thirty frames give the label time to reach its final text, so the check does not depend on
    // what it shows on the way.
    Step(30);
    EXPECT_EQ(reward.text, "Reward: 500 Coins");
}

TEST_F(TutorialOfferTest, AnyUnansweredQuestionBlocksTheSend) {
    const auto dropdowns = Dropdowns();
    // The rounds share one page, which works because a refused press leaves the button usable.
    // Earlier messages are still open, so each round compares with its own count from before the
    // press.
    for (std::size_t left = 0; left < dropdowns.size(); ++left) {
        // Sets all the dropdowns anew in each round: with left = 1 the selections are 2, 0, 2, 2.
        // Selecting 0 again also shows that a question answered in the previous round can become
        // unanswered.
        for (std::size_t k = 0; k < dropdowns.size(); ++k) dropdowns[k]->UserSelect(k == left ? 0 : 2);
        const std::size_t popupsBefore = Popups().size();
        PressFinish();
        ASSERT_EQ(Popups().size(), popupsBefore + 1) << "question " << left;
        EXPECT_EQ(LastMessage()->first, "Oops!");
        EXPECT_EQ(LastMessage()->second, "Seems like some questions are not answered. Please check it out.");
        EXPECT_TRUE(Backend().empty());
        EXPECT_TRUE(FinishUsable());
        EXPECT_EQ(TextOf(FinishButton()), "Finish");
    }
}

TEST_F(TutorialOfferTest, CompleteAnswersSendTheSignedFinish) {
    const auto dropdowns = Dropdowns();
    // Different options, 1 to 4, so that an answer stored under the wrong question would show.
    for (std::size_t k = 0; k < dropdowns.size(); ++k) dropdowns[k]->UserSelect(static_cast<int>(k) + 1);
    PressFinish();
    EXPECT_EQ(Canvas().answers, (std::vector<std::int32_t>{1, 2, 3, 4}));
    ASSERT_EQ(Backend().size(), 1u);
    const auto& request = fake.http.exchanges[Backend()[0]].request;
    EXPECT_EQ(request.method, HttpMethod::Post);
    const std::vector<std::string> args = SentArguments(request);
    StringValidator sv = StringValidator::For(fake.platform);
    std::vector<std::string> expected{"intent=FinishTutorialOffer", "token=tok+/="};
    // The secret is computed over the two arguments before it is appended itself; signing a list
    // that already held a secret would give another value.
    expected.push_back("secret=" + sv.CalculateSecret(expected));
    EXPECT_EQ(args, expected) << "the answers are not sent";
    EXPECT_FALSE(FinishUsable());
    EXPECT_EQ(TextOf(FinishButton()), "Please wait...");
    EXPECT_FALSE(LastMessage().has_value());
}

TEST_F(TutorialOfferTest, ConfirmedFinishCreditsRecordsAndGoesHome) {
    AnswerAll();
    PressFinish();
    fake.clock.Advance(90);  // the answer comes later than the page was made
    ReplyCode("tutorialOfferFinished");

    EXPECT_EQ(controller->finishedTutorialOffer, 1);
    // The reward of 500 is added to both totals: 100 + 500 = 600 held and 200 + 500 = 700 earned.
    // The saved record is checked as well, since a credit kept in memory alone would be lost at
    // the next start.
    EXPECT_EQ(controller->coins, 600);
    EXPECT_EQ(controller->coinsEarned, 700);
    const SaveController saved = Saved();
    EXPECT_EQ(saved.coins, 600);
    EXPECT_EQ(saved.coinsEarned, 700);
    EXPECT_EQ(saved.finishedTutorialOffer, 1);

    ASSERT_FALSE(controller->transactions.empty());
    // The new transaction is expected at the front, both in memory and in the stored history,
    // which is a separate file from the saved account.
    const OfferClass::Transaction& t = controller->transactions.front();
    EXPECT_EQ(t.name, "Completed the Tutorial Offer");
    EXPECT_EQ(t.payout, 500);
    EXPECT_EQ(t.provider, "Quillmark");
    EXPECT_EQ(t.transactionId, "TUT_17");
    EXPECT_GE(t.date, createdAt + 90) << "dated when the reward was confirmed";
    auto history = json::ReadArray<OfferClass::Transaction>(fake.storage.files.at("Transactions.json"));
    ASSERT_TRUE(history.has_value());
    ASSERT_FALSE(history->empty());
    EXPECT_EQ(history->front().transactionId, "TUT_17");

    EXPECT_EQ(controller->page, "home");
    // The controller's page name changes before the page itself is replaced, so further frames are
    // needed before the old canvas can be expected gone.
    Step(2);
    EXPECT_EQ(Page().GetComponent<TutorialOfferCanvas>(), nullptr);
    ASSERT_TRUE(LastMessage().has_value()) << "the message stays open on the home page";
    EXPECT_EQ(LastMessage()->first, "Congratulations!");
    EXPECT_EQ(LastMessage()->second, "You just earned 500 Coins. Keep it up!");
}

TEST_F(TutorialOfferTest, EarlierFinishMarksTheFlagWithoutCreditOrSave) {
    // Taken before the press, so that comparing the whole file catches any save on the way, even
    // one that would leave the balances equal.
    const std::string fileBefore = fake.storage.files.at("data.bin");
    AnswerAll();
    PressFinish();
    ReplyCode("tutorialOfferAlreadyFinished");
    EXPECT_EQ(controller->finishedTutorialOffer, 1);
    EXPECT_EQ(fake.storage.files.at("data.bin"), fileBefore) << "written by the next save, not here";
    EXPECT_EQ(controller->coins, 100);
    EXPECT_EQ(controller->coinsEarned, 200);
    EXPECT_TRUE(controller->transactions.empty());
    ASSERT_TRUE(LastMessage().has_value());
    EXPECT_EQ(LastMessage()->first, "Error");
    EXPECT_EQ(LastMessage()->second, "You already completed this Offer.");
    EXPECT_EQ(controller->page, "tutorialOffer");
    // The button stays disabled after this answer, unlike after a press refused for a missing
    // answer, so the finish cannot be sent again from this page.
    EXPECT_FALSE(FinishUsable());
}

// An outcome that the page must meet without any message. The body is unused when the status is 0,
// because that case goes through the fake's network failure instead of a response.
struct SilentCase {
    const char* name;
    long status;  // 0: network failure
    std::string body;
};

// GoogleTest finds this overload by argument type and prints the name in failure output instead of
// the raw bytes of the struct.
void PrintTo(const SilentCase& c, std::ostream* os) {
    *os << c.name;
}

class TutorialOfferSilentTest : public TutorialOfferTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(TutorialOfferSilentTest, OtherAnswersChangeNothing) {
    AnswerAll();
    PressFinish();
    if (GetParam().status == 0) {
        fake.http.FailNetwork(Backend().back(), "timed out");
        Step(2);
    } else {
        Reply(GetParam().status, GetParam().body);
    }
    EXPECT_FALSE(LastMessage().has_value());
    EXPECT_EQ(controller->finishedTutorialOffer, 0);
    EXPECT_EQ(controller->coins, 100);
    EXPECT_TRUE(controller->transactions.empty());
    EXPECT_EQ(controller->page, "tutorialOffer");
    EXPECT_FALSE(FinishUsable());
    // The waiting text proves that the page is still as the press left it, and not reset to a
    // state that merely looks idle.
    EXPECT_EQ(TextOf(FinishButton()), "Please wait...");
}

INSTANTIATE_TEST_SUITE_P(Answers, TutorialOfferSilentTest,
                         ::testing::Values(SilentCase{"OtherWord", 200, R"({"code":"invalidToken","data":""})"},
                                           SilentCase{"NotJson", 500, "Internal Server Error"},
                                           SilentCase{"NetworkFailure", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class TutorialOfferBannerTest : public AppFixture {
protected:
    void SetUp() override {
        templates.pages[PageId::home] = BareHome();
        Launch(true);
        controller->tutorialOfferReward = 500;
        popup = &engine.Instantiate(TutorialOfferBanner::Template(), Layer::Popup);
        Step();
    }
    // Hides the free function of the same name inside this fixture, hence the :: in the call.
    // Buttons are looked up under the popup rather than under the page.
    void Press(std::string_view name) { ::Press(*popup, name); }
    bool PopupOpen() const { return !Popups().empty(); }

    // Set by SetUp and left as it is when the popup closes, so it must not be used after a step
    // that removes the popup.
    Node* popup = nullptr;
};

TEST_F(TutorialOfferBannerTest, ExplainsTheOfferWithItsButtons) {
    for (const char* name : {"textTitle", "textInfo", "textReward"}) EXPECT_FALSE(TextAt(popup, name).empty()) << name;
    EXPECT_EQ(TextAt(popup, "navTutorialOffer"), "Start");
    EXPECT_EQ(TextAt(popup, "buttonSkipTutorialOffer"), "Skip");
    EXPECT_EQ(TextAt(popup, "buttonClose"), "Not now");
}

TEST_F(TutorialOfferBannerTest, SkipSetsAndSavesTheFlagWithoutARequest) {
    // Counted beforehand because launching may already have made exchanges; the test needs the
    // number to stay the same, not to be zero.
    const std::size_t exchanges = fake.http.exchanges.size();
    Press("buttonSkipTutorialOffer");
    EXPECT_EQ(controller->finishedTutorialOffer, 1);
    auto saved = SaveController::Decode(fake.storage.files.at("data.bin"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->finishedTutorialOffer, 1);
    EXPECT_EQ(fake.http.exchanges.size(), exchanges);
    Step();
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(controller->page, "home");
}

TEST_F(TutorialOfferBannerTest, SkipWorksInTheFrameThePopupOpens) {
    // The popup from SetUp has already lived for a frame, so it is removed and a new one is
    // pressed with no Step in between. This covers a press that comes before the popup's first
    // frame, which must still save, close and leave no binding errors in the log.
    engine.Destroy(*popup);
    Step();
    popup = &engine.Instantiate(TutorialOfferBanner::Template(), Layer::Popup);
    Press("buttonSkipTutorialOffer");
    EXPECT_EQ(controller->finishedTutorialOffer, 1);
    auto saved = SaveController::Decode(fake.storage.files.at("data.bin"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->finishedTutorialOffer, 1);
    Step();
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
}

TEST_F(TutorialOfferBannerTest, StartOpensThePageAndClosesThePopup) {
    Press("navTutorialOffer");
    EXPECT_EQ(controller->page, "tutorialOffer");
    Step(2);
    EXPECT_FALSE(PopupOpen());
    // Opening the page does not count as finishing the offer; the flag is left for the finish or
    // the skip to set.
    EXPECT_EQ(controller->finishedTutorialOffer, 0);
}

TEST_F(TutorialOfferBannerTest, NotNowFadesOutAndChangesNothing) {
    Press("buttonClose");
    // This button fades the popup out, which takes several frames, whereas a skipped popup is gone
    // after a single step.
    Step(20);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(controller->finishedTutorialOffer, 0);
    EXPECT_EQ(controller->page, "home");
}

}  // namespace
