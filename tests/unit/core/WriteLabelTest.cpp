/*
 * Checks how a label component turns a key into text taken from the controller. Each test sets
 * controller values, creates a label whose starting text stands for the template, and steps
 * frames: the first frame writes the value, and later ones rewrite it when the controller's timer
 * reaches a multiple of 30. Stored text that is missing gives the fallback, while an unknown key
 * or undecodable text leaves the template text in place. The log is checked as well, since it must
 * name the problem without giving away the value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "core/WriteLabel.h"
#include "platform/crypto/Base64.h"
#include "support/AppFixture.h"

namespace {

class WriteLabelTest : public AppFixture {
protected:
    void SetUp() override { Launch(true); }

    // A label carrying a WriteLabel, started in the next frame as on a page.
    Label& MakeLabel(std::string key, bool refresh = true, std::string text = "template",
                     std::string exception = "Not set") {
        // The widget and its text are set before the node goes to the engine, so the component
        // finds the template text when it starts. The returned reference stays good because moving
        // the pointer doesn't move the node.
        auto node = std::make_unique<Node>("textValue");
        Label& label = node->SetWidget<Label>();
        label.text = std::move(text);
        node->AddComponent<WriteLabel>(std::move(key), std::move(exception), refresh);
        engine.Instantiate(std::move(node), Layer::App);
        return label;
    }

    // Runs frames until the controller's timer is at `value`.
    void StepToTimer(int value) {
        // The bound of 3600 frames keeps a timer that never reaches the value from hanging the
        // test; the caller's expectations would then fail instead.
        for (int i = 0; i < 3600 && controller->timer != value; ++i) Step();
    }
};

// A key, a function that prepares the controller before the label exists, and the text the label
// should then show.
struct KeyCase {
    std::string name;
    std::string key;
    std::function<void(Controller&)> set;
    std::string shown;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

std::string B64(std::string_view text) {
    return crypto::Base64Encode(text);
}

class WriteLabelKeys : public WriteLabelTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WriteLabelKeys, ShowsTheValueOrTheFallback) {
    const KeyCase& c = GetParam();
    c.set(*controller);
    Label& label = MakeLabel(c.key);
    Step();
    EXPECT_EQ(label.text, c.shown);
    // Sixty frames take in two refreshes, which must not add a suffix twice or replace the
    // fallback.
    Step(60);  // refreshes give the same text
    EXPECT_EQ(label.text, c.shown);
}

// The fallback is for empty text and for exactly NULL or null; Null is shown as it stands. Respect
// points stay at 0 even with 99 coins set, the token key gives an empty text whatever is stored,
// and a key that isn't known leaves the template text alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, WriteLabelKeys,
    ::testing::Values(
        KeyCase{"Coins", "coins", [](Controller& c) { c.coins = 1234567; }, "1234567"},
        KeyCase{"NegativeCoins", "coins", [](Controller& c) { c.coins = -5; }, "-5"},
        KeyCase{"CoinValue", "coinValue", FillSampleAccount, std::to_string(SampleAccount().coinValue) + " Coins"},
        KeyCase{"CoinsEarned", "coinsEarned", FillSampleAccount,
                std::to_string(SampleAccount().coinsEarned) + " Coins"},
        KeyCase{"CoinsSpentZero", "coinsSpent", [](Controller& c) { c.coinsSpent = 0; }, "0 Coins"},
        KeyCase{"Offers", "nonCompletedOffersAmount", [](Controller& c) { c.nonCompletedOffersAmount = 3; },
                "3 Offer(s)"},
        KeyCase{"RespectPoints", "respectPoints", [](Controller& c) { c.coins = 99; }, "0 Points"},
        KeyCase{"FirstName", "firstName", FillSampleAccount, SampleAccount().firstName},
        KeyCase{"LastName", "lastName", [](Controller& c) { c.lastName = "Kova\xC4\x8D"; }, "Kova\xC4\x8D"},
        KeyCase{"Email", "email", FillSampleAccount, SampleAccount().email},
        KeyCase{"Paypal", "paypalEmail", FillSampleAccount, SampleAccount().paypalEmail},
        KeyCase{"Bitcoin", "bitcoinAddress", FillSampleAccount, SampleAccount().bitcoinAddress},
        KeyCase{"FirstNameEmpty", "firstName", [](Controller& c) { c.firstName = ""; }, "Not set"},
        KeyCase{"PaypalEmpty", "paypalEmail", [](Controller& c) { c.paypalEmail = ""; }, "Not set"},
        KeyCase{"PaypalNULL", "paypalEmail", [](Controller& c) { c.paypalEmail = "NULL"; }, "Not set"},
        KeyCase{"PaypalLowerNull", "paypalEmail", [](Controller& c) { c.paypalEmail = "null"; }, "Not set"},
        KeyCase{"PaypalMixedNull", "paypalEmail", [](Controller& c) { c.paypalEmail = "Null"; }, "Null"},
        KeyCase{"Phone", "phoneNumber", FillSampleAccount, std::string(kSamplePhoneNumber)},
        KeyCase{"PhoneEmpty", "phoneNumber", [](Controller& c) { c.phoneNumber = ""; }, "Not set"},
        // The fallback looks at the stored text: "NULL" is valid Base64 but not defined...
        KeyCase{"PhoneStoredNULL", "phoneNumber", [](Controller& c) { c.phoneNumber = "NULL"; }, "Not set"},
        // ...while an encoded "null" is defined and shown decoded.
        KeyCase{"PhoneEncodedNull", "phoneNumber", [](Controller& c) { c.phoneNumber = B64("null"); }, "null"},
        KeyCase{"PhoneNotBase64", "phoneNumber", [](Controller& c) { c.phoneNumber = "+385 1 234"; }, "template"},
        KeyCase{"SteamProfile", "steamProfileUrl", FillSampleAccount, std::string(kSampleSteamProfileUrl)},
        KeyCase{"SteamTrade", "steamTradeUrl", FillSampleAccount, std::string(kSampleSteamTradeUrl)},
        KeyCase{"SteamTradeEmpty", "steamTradeUrl", [](Controller& c) { c.steamTradeUrl = ""; }, "Not set"},
        KeyCase{"TokenIsNeverShown", "token", [](Controller& c) { c.token = "secret-session-token"; }, ""},
        KeyCase{"UnknownKey", "balance", [](Controller& c) { c.coins = 7; }, "template"}),
    [](const auto& info) { return info.param.name; });

TEST_F(WriteLabelTest, RefreshesEvery30FramesOnlyWhenAsked) {
    controller->coins = 10;
    Label& live = MakeLabel("coins", true);
    Label& frozen = MakeLabel("coins", false);
    Step();
    EXPECT_EQ(live.text, "10");
    EXPECT_EQ(frozen.text, "10");

    // Stopping at 28 fixes the phase: the next frame is 29, where nothing may change, and the one
    // after is 30, where the live label catches up.
    StepToTimer(28);
    controller->coins = 20;
    Step();  // timer 29
    EXPECT_EQ(live.text, "10") << "no refresh between multiples of 30";
    Step();  // timer 30
    EXPECT_EQ(live.text, "20");

    // Six hundred frames pass twenty multiples of 30, so a label that ignored its refresh flag
    // would have changed to 20 long before the end.
    Step(600);
    EXPECT_EQ(frozen.text, "10") << "refresh false keeps the value shown at creation";
}

TEST_F(WriteLabelTest, TutorialRewardAppendsToTheTemplateTextOnce) {
    controller->tutorialOfferReward = 50;
    // The amount goes behind the template's own text, so a refresh has to start again from that
    // text. Starting from the shown text would give "Reward: 50 Coins50 Coins" at the second
    // write.
    Label& label = MakeLabel("tutorialOfferReward", true, "Reward: ");
    Step();
    EXPECT_EQ(label.text, "Reward: 50 Coins");
    Step(300);  // ten refreshes
    EXPECT_EQ(label.text, "Reward: 50 Coins");
    controller->tutorialOfferReward = 75;
    // Any 30 frames in a row contain one multiple of 30, so the new amount shows whatever the
    // timer stood at.
    Step(30);
    EXPECT_EQ(label.text, "Reward: 75 Coins");
}

TEST_F(WriteLabelTest, BadBase64IsReportedOnceWithoutItsValue) {
    controller->phoneNumber = "+385 1 234";
    // Drops the lines logged during launch, so the count below starts with this label.
    fake.log.lines.clear();
    Label& label = MakeLabel("phoneNumber", true, "-");
    // The bad text is met at the start and again at each refresh, about five times in 120 frames,
    // yet it may be reported only once.
    Step(120);
    EXPECT_EQ(label.text, "-");
    int warnings = 0;
    for (const auto& line : fake.log.lines) {
        if (line.text.find("phoneNumber") != std::string::npos) ++warnings;
        // 385 is part of the stored number, so finding it in a line would mean that the user's
        // data had been logged.
        EXPECT_EQ(line.text.find("385"), std::string::npos) << "the stored value never reaches the log";
    }
    EXPECT_EQ(warnings, 1);

    // Once the stored text is good again the label follows it.
    controller->phoneNumber = B64("+1 555 0100");
    Step(30);
    EXPECT_EQ(label.text, "+1 555 0100");
}

TEST_F(WriteLabelTest, ShowsTheTemplateTextUntilItStarts) {
    controller->coins = 42;
    Label& label = MakeLabel("coins", true, "...");
    // No frame has run yet, so the component hasn't started and the template text must still be
    // there.
    EXPECT_EQ(label.text, "...");
    Step();
    EXPECT_EQ(label.text, "42");
}

TEST_F(WriteLabelTest, ANodeWithoutALabelIsReported) {
    auto node = std::make_unique<Node>("panelValue");
    node->AddComponent<WriteLabel>("coins");
    engine.Instantiate(std::move(node), Layer::App);
    // One frame for the start and 30 more for a refresh: the component must survive both on a node
    // without a label, and log an error that names the node.
    Step(31);
    bool reported = false;
    for (const auto& line : fake.log.lines)
        reported |= line.level == 'E' && line.text.find("panelValue") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
