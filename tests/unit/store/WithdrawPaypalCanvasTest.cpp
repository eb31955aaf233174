// The PayPal withdrawal page: the threshold step, the conversion and summary
// in single precision with two decimals, the request and both outcomes, and
// the missing-address path to the profile.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/StringValidator.h"
#include "store/WithdrawPaypalCanvas.h"
#include "unit/store/DeliveryFixture.h"

namespace {

class WithdrawPaypalCanvasTest : public DeliveryFixture {
protected:
    // The balance, rate and minimum are set after the launch has loaded the account and before the
    // page opens, so the page starts with the test's values and not the sample's.
    void OpenWith(std::int32_t coins, std::int32_t coinValue, std::int32_t minimum) {
        LaunchAsSample();
        controller->coins = coins;
        controller->coinValue = coinValue;
        controller->minimumPaypalTreshold = minimum;
        Open("withdrawPaypal");
        // Inside a helper this assertion leaves only the helper; the calling test still runs on.
        ASSERT_EQ(ShownPage(), "withdrawPaypal");
    }
    Node& Panel(std::size_t k) const { return PageNode("panels", k); }
    // Presses the Continue button of the panel on show.
    void Continue(std::size_t fromStep) {
        Press(NodeAt(Panel(fromStep), "buttonContinue"));
        Step();
    }
    // From step 0 to the summary.
    void ToSummary() {
        // Presses Continue on panels 0, 1 and 2, which leaves panel 3, the summary, on show.
        for (std::size_t k = 0; k < 3; ++k) Continue(k);
    }
    std::vector<std::size_t> Withdrawals() const { return Exchanges("PaypalWithdraw"); }
    std::size_t ShownPanel() const {
        auto all = Page().FindAll("panels");
        // The number of panels stands for "none shown", as no index can equal it. It also lets the
        // loop notice a second visible panel: by then shown holds a real index, and the check
        // fails.
        std::size_t shown = all.size();
        for (std::size_t k = 0; k < all.size(); ++k)
            if (all[k]->visible) {
                EXPECT_EQ(shown, all.size()) << "panels " << shown << " and " << k << " are both shown";
                shown = k;
            }
        return shown;
    }
};

// bar is the expected horizontal scale: coins divided by minimum, held between 0 and 1.
struct ThresholdCase {
    std::int32_t coins, minimum;
    float bar;
    bool canContinue;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << c.coins << " of " << c.minimum;
}

// 2500 / 5000 fills half the bar. 12000 / 5000 is 2.4 and is cut to 1, and -40 / 5000 is below
// zero and is cut to 0. Continue opens at exactly the minimum, so 4999 is refused and 5000
// accepted.
const ThresholdCase kThresholdCases[] = {
    {2500, 5000, 0.5f, false}, {4999, 5000, 4999.0f / 5000.0f, false},
    {5000, 5000, 1.0f, true},  {12000, 5000, 1.0f, true},  // clamped
    {0, 5000, 0.0f, false},    {-40, 5000, 0.0f, false},   // clamped
};

class PaypalThresholdTest : public WithdrawPaypalCanvasTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(PaypalThresholdTest, BarLabelsAndContinue) {
    const ThresholdCase& c = GetParam();
    OpenWith(c.coins, 1000, c.minimum);
    EXPECT_EQ(ShownPanel(), 0u);
    // Compared exactly, so the page has to divide in single precision, as the 4999 row does.
    EXPECT_EQ(PageNode("tresholdBar").scale, (Node::Scale{c.bar, 1}));
    EXPECT_EQ(TextAt(Page(), "textTresholdInfo"),
              "The minimum amount of Coins you can withdraw is " + std::to_string(c.minimum));
    // The label shows the balance unclamped: -40 coins read as -40 although the bar is empty.
    EXPECT_EQ(TextAt(Page(), "textBalance"), "Your balance: " + std::to_string(c.coins) + " Coins");
    EXPECT_EQ(WidgetOf<Button>(NodeAt(Panel(0), "buttonContinue")).usable, c.canContinue);
}

INSTANTIATE_TEST_SUITE_P(Balances, PaypalThresholdTest, ::testing::ValuesIn(kThresholdCases));

TEST_F(WithdrawPaypalCanvasTest, StepsShowConversionAndSummaryWithTwoDecimals) {
    // 750 coins at 100 coins to the dollar make 7.50 USD, and 750 is above the minimum of 500, so
    // the first Continue works.
    OpenWith(750, 100, 500);
    Continue(0);
    EXPECT_EQ(ShownPanel(), 1u);
    // Step 2's labels are filled only once it is reached.
    EXPECT_EQ(TextAt(Page(), "textConverted"), "");
    Continue(1);
    EXPECT_EQ(ShownPanel(), 2u);
    EXPECT_EQ(TextAt(Page(), "textCoinValue"), "100 Coins");
    EXPECT_EQ(TextAt(Page(), "textConverted"), "Converted: 7.50 USD");
    Continue(2);
    EXPECT_EQ(ShownPanel(), 3u);
    EXPECT_EQ(TextAt(Page(), "textGrossConverted"), "7.50 USD");
    // Fees are zero here, so the payout below equals the gross amount.
    EXPECT_EQ(TextAt(Page(), "textTransactionFees"), "0.00 USD");
    EXPECT_EQ(TextAt(Page(), "textPayout"), "7.50 USD");
    // Walking through the steps sends nothing; only the send button on the summary does.
    EXPECT_TRUE(Withdrawals().empty());
}

struct DollarCase {
    std::int32_t coins, coinValue;
    const char* shown;
};

void PrintTo(const DollarCase& c, std::ostream* os) {
    *os << c.coins << " / " << c.coinValue;
}

// 1/3 and 2/3 round at the second decimal; 5 / 1000 is just under 0.005 in
// single precision (a double is just over it and would print 0.01).
const DollarCase kDollarCases[] = {
    {1000, 3000, "0.33 USD"},
    {2000, 3000, "0.67 USD"},
    {5000, 1000, "5.00 USD"},
    {5, 1000, "0.00 USD"},
};

class PaypalDollarTest : public WithdrawPaypalCanvasTest, public ::testing::WithParamInterface<DollarCase> {};

TEST_P(PaypalDollarTest, SummaryInSinglePrecision) {
    const DollarCase& c = GetParam();
    // A minimum of 0 keeps the threshold step from stopping small balances such as 5 coins.
    OpenWith(c.coins, c.coinValue, 0);
    ToSummary();
    EXPECT_EQ(TextAt(Page(), "textGrossConverted"), c.shown);
    EXPECT_EQ(TextAt(Page(), "textPayout"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Values, PaypalDollarTest, ::testing::ValuesIn(kDollarCases));

TEST_F(WithdrawPaypalCanvasTest, TheLastPanelOffersNoContinue) {
    OpenWith(5000, 1000, 5000);
    auto all = Page().FindAll("panels");
    // The loop and back() below need panels to look at; without this an empty page would pass the
    // loop unchecked.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.back()->Find("buttonContinue"), nullptr);
    EXPECT_EQ(all.back()->Find("buttonSendWithdrawRequest"), nullptr);
    // The bound is written as k + 1 to leave out the last panel without subtracting from an
    // unsigned size. Each earlier panel must offer one of the two buttons, or the user would be
    // stuck on it.
    for (std::size_t k = 0; k + 1 < all.size(); ++k)
        EXPECT_TRUE(all[k]->Find("buttonContinue") || all[k]->Find("buttonSendWithdrawRequest")) << k;
}

TEST_F(WithdrawPaypalCanvasTest, SendCarriesTheSixArgumentsAndShowsTheWaitingStep) {
    OpenWith(5000, 1000, 5000);
    ToSummary();
    Press(PageNode("buttonSendWithdrawRequest"));
    Step();
    ASSERT_EQ(Withdrawals().size(), 1u);
    const auto args = SentArguments(fake.http.exchanges[Withdrawals()[0]].request);
    // Ends the test on a wrong count, since the lines below index all six arguments.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], "intent=PaypalWithdraw");
    EXPECT_EQ(args[1], "userId=48213");
    EXPECT_EQ(args[2], "email=emma.payouts@example.org");
    EXPECT_EQ(args[3], "token=sample-session-token");
    EXPECT_EQ(args[4], "locale=United States_US");
    // The secret is computed again from the five arguments before it, in the order they were sent.
    // A changed value or order in the request therefore shows here, with no fixed secret to
    // maintain.
    EXPECT_EQ(
        args[5],
        "secret=" + StringValidator::For(fake.platform).CalculateSecret({args[0], args[1], args[2], args[3], args[4]}));
    // The waiting step is the last panel, the one without buttons, so the request cannot be sent
    // twice from it.
    EXPECT_EQ(ShownPanel(), Page().FindAll("panels").size() - 1);
}

struct OutcomeCase {
    const char* code;
    bool success;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.code;
}

// One word alone means success. The other rows, the empty word among them, share a single failure
// path.
const OutcomeCase kOutcomes[] = {
    {"successPayPalWithdraw", true},
    {"insufficientBalance", false},
    {"invalidToken", false},
    {"", false},
};

class PaypalOutcomeTest : public WithdrawPaypalCanvasTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(PaypalOutcomeTest, ActsOnTheStatusWord) {
    const OutcomeCase& c = GetParam();
    OpenWith(5000, 1000, 5000);
    // A stamp other than zero, so that the success path's reset to 0 and the failure path's
    // leaving it alone can be told apart.
    controller->updatedDeliveryTime = controller->GetUnix();
    ToSummary();
    Press(PageNode("buttonSendWithdrawRequest"));
    Step();
    // Kept in a variable because the failure message must quote the answer word for word.
    const std::string body = json::WriteObject(NETREK::Response{c.code, ""});
    AnswerRaw(Withdrawals().at(0), body);
    Node& message = PopupNamed("GeneralMessageBanner");
    if (c.success) {
        // The withdrawal takes the whole balance: 5000 coins become 0, not 5000 less the minimum.
        EXPECT_EQ(controller->coins, 0);
        EXPECT_EQ(TextAt(message, "textTitle"), "Withdrawal Successful");
        EXPECT_EQ(TextAt(message, "textMessage"),
                  "You can track the status of your order in the Delivery Status section of the Store page.");
        EXPECT_TRUE(controller->openDeliveryStatusPanel);
        EXPECT_EQ(controller->updatedDeliveryTime, 0);
        // The popup is up already, but the return to the store page is seen only after one more
        // frame.
        Step();
        EXPECT_EQ(ShownPage(), "withdraw");
    } else {
        EXPECT_EQ(controller->coins, 5000);
        EXPECT_EQ(TextAt(message, "textTitle"), "Client Error");
        EXPECT_EQ(TextAt(message, "textMessage"), "Unknown error. Restart the app. " + body);
        EXPECT_FALSE(controller->openDeliveryStatusPanel);
        EXPECT_NE(controller->updatedDeliveryTime, 0);
        EXPECT_EQ(ShownPage(), "withdrawPaypal");
        // A refusal does not go back to the summary: the waiting step stays under the popup.
        EXPECT_EQ(ShownPanel(), Page().FindAll("panels").size() - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, PaypalOutcomeTest, ::testing::ValuesIn(kOutcomes));

TEST_F(WithdrawPaypalCanvasTest, NoAnswerKeepsTheWaitingStep) {
    OpenWith(5000, 1000, 5000);
    ToSummary();
    Press(PageNode("buttonSendWithdrawRequest"));
    Step();
    // A network failure is not an answer, so neither outcome runs: no popup, the coins untouched
    // and the waiting step still on show.
    fake.http.FailNetwork(Withdrawals().at(0), "connection refused");
    Step(2);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(controller->coins, 5000);
    EXPECT_EQ(ShownPanel(), Page().FindAll("panels").size() - 1);
}

TEST_F(WithdrawPaypalCanvasTest, WithoutAPaypalAddressTheProfileOpensWithTheReason) {
    LaunchAsSample();
    // Cleared after the launch, which loads the account with its address.
    controller->paypalEmail.clear();
    // Plain Open, because OpenWith asserts that the withdrawal page stays on show, and here it
    // gives way to the profile.
    Open("withdrawPaypal");
    Step();
    EXPECT_EQ(ShownPage(), "profile");
    Node& message = PopupNamed("GeneralMessageBanner");
    EXPECT_EQ(TextAt(message, "textTitle"), "Oops!");
    EXPECT_EQ(TextAt(message, "textMessage"), "Please define your PayPal e-mail before withdrawing funds.");
    EXPECT_TRUE(Withdrawals().empty());
}

}  // namespace
