// The offer details popup: what it shows, and the three ways a start goes
// (a new offer, one already started, one of the own feed).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/StringValidator.h"
#include "offers/NoImageIcon.h"
#include "offers/OfferInfoBanner.h"
#include "support/FakeHttp.h"
#include "unit/offers/OffersFixture.h"

namespace {

using Offers = std::vector<OfferClass::Offer>;
using Strings = std::vector<std::string>;

// A title and text pair in the form Messages() returns, so that whole messages can be compared at
// once.
const std::pair<std::string, std::string> kAlreadyStarted{
    "Before you start...",
    "You already started this offer. You will not be rewarded if the offer was completed already."};

class OfferInfoBannerTest : public OffersFixture {
protected:
    OfferInfoBanner& Banner(Node& popup) { return ComponentOf<OfferInfoBanner>(popup); }
    // Looks for this very node among the open popups, since several can share the name. The
    // address is compared and not read through, so the result depends on identity, not on what the
    // popup shows.
    bool IsOpen(Node& popup) const {
        for (Node* p : PopupsNamed("OfferInfoBanner"))
            if (p == &popup) return true;
        return false;
    }
    bool LoggedAnywhere(std::string_view text) const { return fake.log.Contains(text); }
};

struct CoinCase {
    std::string reward;
    std::int32_t coinBuyValue;
    std::string line;  // empty: the reward is no amount of coins
};

void PrintTo(const CoinCase& c, std::ostream* os) {
    *os << '"' << c.reward << "\" x " << c.coinBuyValue;
}

class OfferInfoCoins : public OfferInfoBannerTest, public testing::WithParamInterface<CoinCase> {};

// Each case checks the label and the log together: the complaint must appear exactly when no
// amount is expected. Both a false alarm and a silent failure would fail the test.
TEST_P(OfferInfoCoins, TheRewardLineIsTheSinglePrecisionProductTruncated) {
    const CoinCase& c = GetParam();
    controller->coinBuyValue = c.coinBuyValue;
    Node& popup = OpenInfo(MakeOffer("o1", "AdGateMedia", c.reward));
    EXPECT_EQ(TextAt(popup, "textReward"), c.line);
    // A reward that gives no amount says so in the log; the rest of the popup is filled.
    EXPECT_EQ(LoggedAnywhere("is not a number of coins"), c.line.empty());
    EXPECT_EQ(TextAt(popup, "textTitle"), "Offer o1");
}

// The last three rewards give no amount: "1,50" is not a number as a whole because of its comma,
// "" holds none, and 3e7 x 1000 is 3e10, beyond a 32-bit integer. By contrast 0.009 x 100 is a
// valid amount that truncates to 0.
INSTANTIATE_TEST_SUITE_P(Cases, OfferInfoCoins,
                         testing::Values(
                             // 0.53f x 100 is 52.999996 in single precision: 52, where a double would give 53.
                             CoinCase{"0.53", 100, "Reward: 52 Coins"}, CoinCase{"0.45", 1000, "Reward: 450 Coins"},
                             CoinCase{"2", 250, "Reward: 500 Coins"},
                             // Truncation goes toward zero on both sides.
                             CoinCase{"-0.53", 100, "Reward: -52 Coins"}, CoinCase{"0.009", 100, "Reward: 0 Coins"},
                             CoinCase{"1,50", 100, ""}, CoinCase{"", 100, ""}, CoinCase{"3e7", 1000, ""}));

TEST_F(OfferInfoBannerTest, TheLabelsAndTheIconShowTheRecord) {
    OfferClass::Offer plain = MakeOffer("o1");
    Node& popup = OpenInfo(plain);
    EXPECT_EQ(TextAt(popup, "textRequirements"), "To get the reward:\nInstall and reach level 5");
    EXPECT_EQ(TextAt(popup, "buttonStartOffer"), "Start Offer");
    EXPECT_EQ(WidgetAt<Picture>(popup, "imageIcon").image, NoImageIcon()) << "no picture yet: the placeholder";

    // The card's download lands in the shared record after the popup opened.
    const auto icon = FakePictures::SolidImage(8, 8);
    // Set on the test's own record, after the popup was given its offer. It shows up because
    // copies of a record share one sprite, and the step lets the popup pick it up.
    plain.sprite.Set(icon);
    Step(1);
    EXPECT_EQ(WidgetAt<Picture>(popup, "imageIcon").image, icon);

    OfferClass::Offer pictured = MakeOffer("o2");
    const auto other = FakePictures::SolidImage(4, 4);
    pictured.sprite.Set(other);
    EXPECT_EQ(WidgetAt<Picture>(OpenInfo(pictured), "imageIcon").image, other);
}

TEST_F(OfferInfoBannerTest, AFirstTapRecordsTheOfferSavesAndOpensIt) {
    // An older record is there beforehand, so the test can tell that a new start goes to the front
    // of the list and raises the count from 1 to 2 instead of setting it.
    controller->myOffers = {MakeOffer("older")};
    controller->nonCompletedOffersAmount = 1;
    OfferClass::Offer offer = MakeOffer("o1");
    Node& popup = OpenInfo(offer);
    Press(popup, "buttonStartOffer");
    Step(1);

    EXPECT_EQ(IdsOf(controller->myOffers), (Strings{"o1", "older"}));
    EXPECT_EQ(controller->myOffers.front().status, "0");
    EXPECT_EQ(controller->nonCompletedOffersAmount, 2);
    EXPECT_EQ(IdsOf(SavedMyOffers()), (Strings{"o1", "older"}));
    // The browser gets the full address including the query with the user's ids, while the log
    // checks below allow just the part before it.
    EXPECT_EQ(fake.device.opened, Strings{offer.clickUrl});
    EXPECT_TRUE(IsOpen(popup)) << "the popup stays open";
    EXPECT_TRUE(Messages().empty());

    // The log names where the offer went, not who: the query with the user's ids stays out.
    EXPECT_TRUE(LoggedAnywhere("Started Offer at URL: https://offers.example.org/start/o1"));
    EXPECT_FALSE(LoggedAnywhere("gaid-7"));
    EXPECT_FALSE(LoggedAnywhere("u-42"));

    // The recorded offer is the one shown: a picture the card sets later reaches My Offers.
    const auto icon = FakePictures::SolidImage();
    offer.sprite.Set(icon);
    // Recording the offer must keep the shared sprite. A deep copy would leave My Offers without
    // the picture.
    EXPECT_EQ(controller->myOffers.front().sprite.Get(), icon);
}

struct StartedCase {
    const char* what;
    std::string startedProvider;  // the provider of the record already in My Offers
};

void PrintTo(const StartedCase& c, std::ostream* os) {
    *os << c.what;
}

class OfferAlreadyStarted : public OfferInfoBannerTest, public testing::WithParamInterface<StartedCase> {};

// Starts are matched by offer id alone, so the warning comes whether or not the providers agree.
// The popup remembers that it has warned: its first tap shows the message, its second opens the
// offer.
TEST_P(OfferAlreadyStarted, WarnsOnceAPopupThenStartsAgainWithoutADuplicate) {
    OfferClass::Offer started = MakeOffer("shared-id", GetParam().startedProvider);
    // The differing title marks the record that was there first, so a later check can tell whether
    // it was kept or replaced by the newly shown offer.
    started.title = "Started before";
    controller->myOffers = {started, MakeOffer("other")};
    controller->nonCompletedOffersAmount = 2;
    const OfferClass::Offer offer = MakeOffer("shared-id", "AdGateMedia");

    Node& popup = OpenInfo(offer);
    Press(popup, "buttonStartOffer");
    Step(1);
    EXPECT_EQ(Messages(), (std::vector{kAlreadyStarted}));
    EXPECT_TRUE(fake.device.opened.empty()) << "the warning opens nothing";
    EXPECT_FALSE(fake.storage.files.contains("AdGateMedia_MyOffers.json")) << "nor saves";

    // A second tap in the same popup starts the offer anew.
    Press(popup, "buttonStartOffer");
    Step(1);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(fake.device.opened, Strings{offer.clickUrl});
    EXPECT_EQ(IdsOf(controller->myOffers), (Strings{"shared-id", "other"}));
    EXPECT_EQ(controller->myOffers.front().title, "Started before") << "the first record stays, no copy is added";
    // The count stays at 2, since starting a known offer again adds no record. Raising it here
    // would make it drift away from the list.
    EXPECT_EQ(controller->nonCompletedOffersAmount, 2);
    EXPECT_EQ(IdsOf(SavedMyOffers()), (Strings{"shared-id", "other"}));

    // A new popup for the same offer warns again.
    Node& again = OpenInfo(offer);
    Press(again, "buttonStartOffer");
    Step(1);
    EXPECT_EQ(Messages().size(), 2u);
    // Still one opened address: the second popup has its own first tap, and that one ends at the
    // warning.
    EXPECT_EQ(fake.device.opened.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OfferAlreadyStarted,
                         testing::Values(StartedCase{"the same provider", "AdGateMedia"},
                                         // An AdGem campaign id equal to an AdGate Media offer id.
                                         StartedCase{"another provider with the same id", ""}));

// Reads the saved file back after each start, so a save that happens just once or lags a start
// behind is caught. After the third round the expected order is c, b, a.
TEST_F(OfferInfoBannerTest, TheSideFileIsWrittenAfterEveryStart) {
    Strings expected;
    for (const char* id : {"a", "b", "c"}) {
        Press(OpenInfo(MakeOffer(id)), "buttonStartOffer");
        Step(1);
        expected.insert(expected.begin(), id);
        const Offers saved = SavedMyOffers();
        EXPECT_EQ(IdsOf(saved), expected) << "after starting " << id;
        // The click address is compared after its trip through the file, so an address damaged in
        // saving or loading shows up here.
        EXPECT_EQ(saved.front().clickUrl, MakeOffer(id).clickUrl);
        EXPECT_EQ(saved.front().status, "0");
    }
    EXPECT_EQ(controller->nonCompletedOffersAmount, 3);
}

TEST_F(OfferInfoBannerTest, AnOwnFeedStartIsRegisteredBeforeTheBrowserOpens) {
    const OfferClass::Offer offer = OwnFeedOffer("z1");
    Node& popup = OpenInfo(offer);
    Press(popup, "buttonStartOffer");
    Step(1);

    const auto sentTo = ExchangesTo(offer.handlerUrl);
    ASSERT_EQ(sentTo.size(), 1u);
    const HttpRequest& sent = fake.http.exchanges[sentTo[0]].request;
    EXPECT_EQ(sent.method, HttpMethod::Get);
    // Signed over the four arguments before it; the token rides after the secret.
    const Strings signedPart{"intent=ZelvoraConversionAppend", "userId=u-42", "gaid=gaid-7", "offerId=z1"};
    // The secret covers the four arguments in this order, so they are copied before the secret and
    // the token are added. Comparing whole lists also fixes the position of each argument in the
    // request.
    Strings expected = signedPart;
    expected.push_back("secret=" + StringValidator::For(fake.platform).CalculateSecret(signedPart));
    expected.push_back("token=session-token-9");
    EXPECT_EQ(SentArguments(sent), expected);

    EXPECT_TRUE(fake.device.opened.empty()) << "not before the handler accepts";
    EXPECT_FALSE(WidgetAt<Button>(popup, "buttonStartOffer").usable);
    EXPECT_EQ(TextAt(popup, "textButtonStartOffer"), "Please wait...");
    // The start is recorded and saved at the tap, while the handler's answer is still outstanding,
    // so a lost answer does not lose the record.
    EXPECT_EQ(IdsOf(controller->myOffers), Strings{"z1"});
    EXPECT_EQ(IdsOf(SavedMyOffers()), Strings{"z1"});
    EXPECT_TRUE(LoggedAnywhere("Started ZELVORA Offer at URL: https://offers.example.org/start/z1"));
    EXPECT_FALSE(LoggedAnywhere("session-token-9"));
}

struct HandlerCase {
    const char* what;
    std::string code;  // empty: the exchange fails without an answer
    bool opens;
    bool closes;
    std::vector<std::pair<std::string, std::string>> messages;
};

void PrintTo(const HandlerCase& c, std::ostream* os) {
    *os << c.what;
}

class OwnFeedAnswer : public OfferInfoBannerTest, public testing::WithParamInterface<HandlerCase> {};

// Every case starts with the same tap and differs in how the exchange ends. The record made at the
// tap stays whatever the outcome, while the browser, the popup and the message depend on the
// answer.
TEST_P(OwnFeedAnswer, DecidesWhetherTheBrowserOpens) {
    const HandlerCase& c = GetParam();
    const OfferClass::Offer offer = OwnFeedOffer("z1");
    Node& popup = OpenInfo(offer);
    Press(popup, "buttonStartOffer");
    Step(1);
    const auto sentTo = ExchangesTo(offer.handlerUrl);
    ASSERT_EQ(sentTo.size(), 1u);
    // An empty code stands for a failed connection and not for an empty answer, so the fake is
    // told to fail the exchange instead of replying.
    if (c.code.empty()) {
        fake.http.FailNetwork(sentTo[0], "connection refused");
        Step(2);
    } else {
        Answer(sentTo[0], c.code);
    }
    Step(10);  // an answer is acted on once, not again in later frames

    EXPECT_EQ(fake.device.opened, c.opens ? Strings{offer.clickUrl} : Strings{});
    // Compares two truth values, so a popup that closes when it should stay fails just like one
    // that stays when it should close.
    EXPECT_EQ(FindPopup("OfferInfoBanner") == nullptr, c.closes);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(IdsOf(controller->myOffers), Strings{"z1"}) << "the start stays recorded";
    // The popup's widgets are read just in the cases where it stays open, because the node behind
    // the reference may be gone once it has closed.
    if (!c.closes) {
        EXPECT_FALSE(WidgetAt<Button>(popup, "buttonStartOffer").usable);
        EXPECT_EQ(TextAt(popup, "textButtonStartOffer"), "Please wait...");
    }
}

// Acceptance alone opens the browser. A repeated start closes the popup with a message, and both
// an unknown word and a failed exchange leave it open with its button locked and no message.
INSTANTIATE_TEST_SUITE_P(Words, OwnFeedAnswer,
                         testing::Values(HandlerCase{"accepted", "successConversionAppend", true, true, {}},
                                         HandlerCase{"started before",
                                                     "conversionAppendExists",
                                                     false,
                                                     true,
                                                     {{"Oops!", "You already started this offer."}}},
                                         HandlerCase{"another word", "invalidRequest", false, false, {}},
                                         HandlerCase{"no answer", "", false, false, {}}));

}  // namespace
