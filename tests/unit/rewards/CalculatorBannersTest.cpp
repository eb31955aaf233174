/*
 * Drives two popups that convert between coins and dollars at the controller's coinValue, the
 * number of coins in a dollar. One shows the current balance; the other has two input fields and
 * rewrites one when the other is edited. Most tests launch the app, set the rate, open the popup
 * and read its texts back. A rate of 0 means that it is not known: no amount is computed and a
 * hint is shown instead. The tables hold the rounding, parsing and range cases.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "rewards/BalanceCalculatorBanner.h"
#include "rewards/CurrencyCalculateBanner.h"
#include "support/AppFixture.h"
#include "unit/rewards/RewardsTestUtil.h"

namespace {

using rewards_test::CollectTexts;

// No screen text may carry a non-finite number.
void ExpectNoNonFiniteText(Node& popup) {
    // The search is case-sensitive, hence the several spellings. It also matches inside words, so
    // a caption containing "info" would fail here.
    std::vector<std::string> texts;
    CollectTexts(popup, texts);
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find("inf"), std::string::npos) << t;
        EXPECT_EQ(t.find("Inf"), std::string::npos) << t;
        EXPECT_EQ(t.find("NaN"), std::string::npos) << t;
        EXPECT_EQ(t.find("nan"), std::string::npos) << t;
    }
}

struct BalanceCase {
    std::int32_t coins;
    // Coins per dollar: 1500 coins at 1000 give 1.50. With 0 the dollar text is a dash and
    // rateHint is true, even for a balance of 0.
    std::int32_t coinValue;
    const char* textCoins;
    const char* textUSD;
    bool rateHint;
};

void PrintTo(const BalanceCase& c, std::ostream* os) {
    *os << c.coins << " / " << c.coinValue;
}

// AppFixture is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class BalanceCalculatorBannerTest : public AppFixture, public testing::WithParamInterface<BalanceCase> {};

TEST_P(BalanceCalculatorBannerTest, ShowsTheBalanceInCoinsAndDollars) {
    const BalanceCase& c = GetParam();
    Launch(true);
    // Both values are set before the popup exists, so they are in place when it starts during
    // Step.
    controller->coins = c.coins;
    controller->coinValue = c.coinValue;
    engine.Instantiate(BalanceCalculatorBanner::Template(), Layer::Popup);
    Step();
    Node* popup = FindPopup("BalanceCalculatorBanner");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextAt(popup, "textCoins"), c.textCoins);
    EXPECT_EQ(TextAt(popup, "textUSD"), c.textUSD);
    EXPECT_EQ(NodeAt(popup, "textRateUnknown").visible, c.rateHint);
    ExpectNoNonFiniteText(*popup);

    Press(popup, "buttonClose");
    // Closing takes some frames because the popup fades out, so its absence can be checked only
    // after several steps.
    Step(20);
    EXPECT_EQ(FindPopup("BalanceCalculatorBanner"), nullptr);
}

// The largest balance shows the single-precision quotient (2^31), and 1/8
// of a dollar is an exact half cent that goes to the even digit.
INSTANTIATE_TEST_SUITE_P(Cases, BalanceCalculatorBannerTest,
                         testing::Values(BalanceCase{1500, 1000, "1500 Coins", "1.50 USD", false},
                                         BalanceCase{0, 1000, "0 Coins", "0.00 USD", false},
                                         BalanceCase{1234, 1000, "1234 Coins", "1.23 USD", false},
                                         BalanceCase{125, 1000, "125 Coins", "0.12 USD", false},
                                         BalanceCase{-500, 1000, "-500 Coins", "-0.50 USD", false},
                                         BalanceCase{2147483647, 1, "2147483647 Coins", "2147483648.00 USD", false},
                                         BalanceCase{1500, 0, "1500 Coins", "- USD", true},
                                         BalanceCase{0, 0, "0 Coins", "- USD", true}));

using BalanceCalculatorBannerFrame = AppFixture;

// A popup may be used in the frame that creates it, before it has started.
TEST_F(BalanceCalculatorBannerFrame, ClosesWhenPressedBeforeItsFirstFrame) {
    Launch(true);
    controller->coins = 1500;
    controller->coinValue = 1000;
    Node* created = controller->OpenPopup(PopupId::balanceCalculator);
    ASSERT_NE(created, nullptr);
    // No frame has run since the popup was opened, so the close button must already have its
    // handler.
    Press(created, "buttonClose");
    Step();
    EXPECT_EQ(TextAt(created, "textUSD"), "1.50 USD") << "it still starts while it fades";
    // After these frames the popup is gone and created may no longer be used, so the last check
    // looks it up by name.
    Step(20);
    EXPECT_EQ(FindPopup("BalanceCalculatorBanner"), nullptr);
}

class CurrencyCalculateBannerTest : public AppFixture {
protected:
    // Sets the rate before the popup is made, then runs one frame so that the stored pointers
    // refer to a started popup. A test about the creation frame itself has to launch and open by
    // hand instead.
    void Open(std::int32_t coinValue) {
        Launch(true);
        controller->coinValue = coinValue;
        engine.Instantiate(CurrencyCalculateBanner::Template(), Layer::Popup);
        Step();
        popup = &PopupNamed("CurrencyCalculateBanner");
        banner = &ComponentOf<CurrencyCalculateBanner>(*popup);
        coinsField = &WidgetAt<InputField>(*popup, "inputCoins");
        usdField = &WidgetAt<InputField>(*popup, "inputUSD");
    }
    // As the user (or the script driver) does: the change event, then the end of the edit.
    static void Type(InputField* field, std::string text) { field->UserEdit(std::move(text)); }

    // These pointers stay null until Open has run; a test that skips Open has to look up its own
    // widgets.
    Node* popup = nullptr;
    CurrencyCalculateBanner* banner = nullptr;
    InputField* coinsField = nullptr;
    InputField* usdField = nullptr;
};

struct ConversionCase {
    const char* name;
    std::int32_t coinValue;
    bool typeCoins;  // which field is typed into
    const char* typed;
    // The expected texts of both fields. The one typed into must keep its text exactly, spaces,
    // zeros and comma included.
    const char* coinsAfter;
    const char* usdAfter;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class CurrencyConversion : public CurrencyCalculateBannerTest, public testing::WithParamInterface<ConversionCase> {};

// Coins are divided by the rate and dollars multiplied by it, in single precision. 1 coin at rate
// 3 gives 0.33333334, and 2147483647 at rate 1 rounds to 2^31, written as 2.1474836E+09. Coins
// computed from dollars may be fractional: 0.0015 * 1000 is 1.5.
TEST_P(CurrencyConversion, WritesTheOtherFieldInTheGeneralFormat) {
    const ConversionCase& c = GetParam();
    Open(c.coinValue);
    Type(c.typeCoins ? coinsField : usdField, c.typed);
    EXPECT_EQ(coinsField->text, c.coinsAfter);
    EXPECT_EQ(usdField->text, c.usdAfter);
    EXPECT_FALSE(NodeAt(popup, "textRateUnknown").visible);
}

// Writing the other field raises no event, so the typed text stays as typed
// ("0007" is not rewritten to "7" by a conversion back).
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyConversion,
    testing::Values(ConversionCase{"Coins", 1000, true, "1500", "1500", "1.5"},
                    ConversionCase{"CoinsTypedWithZeros", 1000, true, "0007", "0007", "0.007"},
                    ConversionCase{"CoinsWithSpaces", 1000, true, " 1500 ", " 1500 ", "1.5"},
                    ConversionCase{"NegativeCoins", 1000, true, "-1500", "-1500", "-1.5"},
                    ConversionCase{"SinglePrecisionQuotient", 3, true, "1", "1", "0.33333334"},
                    ConversionCase{"LargeQuotient", 1, true, "2147483647", "2147483647", "2.1474836E+09"},
                    ConversionCase{"Dollars", 1000, false, "2.5", "2500", "2.5"},
                    ConversionCase{"DollarsWithComma", 1000, false, "2,5", "2500", "2,5"},
                    ConversionCase{"DollarsWithExponent", 1000, false, "1e3", "1000000", "1e3"},
                    ConversionCase{"SinglePrecisionProduct", 3, false, "0.1", "0.3", "0.1"},
                    ConversionCase{"FractionOfACoin", 1000, false, "0.0015", "1.5", "0.0015"}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// No Step is run, so the conversion has to work before the popup's first frame.
TEST_F(CurrencyCalculateBannerTest, ConvertsInTheFrameItIsCreated) {
    Launch(true);
    controller->coinValue = 1000;
    Node* created = controller->OpenPopup(PopupId::currencyCalculator);
    ASSERT_NE(created, nullptr);
    InputField& coinsInput = WidgetAt<InputField>(created, "inputCoins");
    InputField& usdInput = WidgetAt<InputField>(created, "inputUSD");
    Type(&coinsInput, "1500");
    EXPECT_EQ(usdInput.text, "1.5");

    // The rate is changed while the popup is open, which shows that it is read at each conversion
    // and not kept from the start.
    controller->coinValue = 0;
    Type(&usdInput, "2");
    EXPECT_EQ(coinsInput.text, "1500");
    EXPECT_TRUE(NodeAt(created, "textRateUnknown").visible);
}

TEST_F(CurrencyCalculateBannerTest, ReadsTheDollarTextWithItsCommasAsPoints) {
    Open(1000);
    Type(usdField, "2,5");
    // The comma is replaced in the banner's own copy of the text; the field goes on showing what
    // was typed.
    EXPECT_EQ(banner->textInputUSD, "2.5");
    EXPECT_EQ(banner->USD, 2.5f);
}

// Each case must leave both fields as they were, whether the edited text or the other field's text
// is the one that does not parse.
struct RefusedCase {
    const char* name;
    const char* coinsText;  // left in the coins field
    const char* usdText;    // left in the dollar field
    bool typeCoins;         // which field's edit ends
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class CurrencyRefusal : public CurrencyCalculateBannerTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(CurrencyRefusal, ATextThatDoesNotParseChangesNeitherField) {
    const RefusedCase& c = GetParam();
    Open(1000);
    // The texts are put in directly so that no conversion runs while they are being set up. Only
    // the end of the edit is then raised, for the field under test.
    coinsField->text = c.coinsText;
    usdField->text = c.usdText;
    (c.typeCoins ? coinsField : usdField)->onEndEdit.Invoke(c.typeCoins ? c.coinsText : c.usdText);
    EXPECT_EQ(coinsField->text, c.coinsText);
    EXPECT_EQ(usdField->text, c.usdText);
}

// Either edit reads both fields: with "1,000.50" the comma becomes a point, "1.000.50" is no
// number, and even the valid 500 coins are not converted. 2147483648 is one past the 32-bit range,
// and 1e39 is past the largest float, about 3.4e38. 3e38 still fits, but 3e38 * 1000 does not.
INSTANTIATE_TEST_SUITE_P(Cases, CurrencyRefusal,
                         testing::Values(RefusedCase{"GroupedDollars", "500", "1,000.50", false},
                                         RefusedCase{"GroupedDollarsBlockTheCoinsSide", "500", "1,000.50", true},
                                         RefusedCase{"CoinsNotAWholeNumber", "1.5", "", true},
                                         RefusedCase{"CoinsPastTheRange", "2147483648", "", true},
                                         RefusedCase{"CoinsNotANumber", "abc", "2", false},
                                         RefusedCase{"DollarsNotANumber", "", "abc", false},
                                         RefusedCase{"DollarsInfinity", "", "Infinity", false},
                                         RefusedCase{"DollarsNaN", "", "NaN", false},
                                         RefusedCase{"DollarsPastSinglePrecision", "", "1e39", false},
                                         RefusedCase{"ProductPastSinglePrecision", "", "3e38", false}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// An empty text is not refused like an unreadable one: the amount read before it stays in use.
TEST_F(CurrencyCalculateBannerTest, AClearedFieldReusesTheLastAmountRead) {
    Open(1000);
    Type(coinsField, "1500");
    ASSERT_EQ(usdField->text, "1.5");
    // Replaces the result, so that 1.5 appearing again proves that the cleared field caused a new
    // conversion.
    usdField->text = "7";
    Type(coinsField, "");
    EXPECT_EQ(banner->coins, 1500);
    EXPECT_EQ(usdField->text, "1.5");

    // Both empty at first: the amounts start at 0.
    coinsField->text.clear();
    usdField->text.clear();
    Type(usdField, "4");
    Type(usdField, "");
    // The emptied dollar field still counts as 4, and 4 * 1000 is 4000.
    EXPECT_EQ(coinsField->text, "4000");
}

TEST_F(CurrencyCalculateBannerTest, StartsFromZeroAmounts) {
    Open(1000);
    Type(coinsField, "");
    // With nothing read yet the amount is 0, so the other field receives "0" and does not stay
    // empty.
    EXPECT_EQ(usdField->text, "0");
    EXPECT_EQ(banner->coins, 0);
    EXPECT_EQ(banner->USD, 0.0f);
}

TEST_F(CurrencyCalculateBannerTest, WithoutARateNeitherFieldChangesAndAHintShows) {
    Open(0);
    // The hint waits for the first conversion that needs the rate, unlike the balance popup, which
    // shows it from its first frame.
    EXPECT_FALSE(NodeAt(popup, "textRateUnknown").visible);
    Type(coinsField, "1500");
    EXPECT_EQ(usdField->text, "");
    EXPECT_TRUE(NodeAt(popup, "textRateUnknown").visible);
    Type(usdField, "2");
    // The 1500 typed earlier survives, because an edit without a rate writes nothing to the other
    // field.
    EXPECT_EQ(coinsField->text, "1500");
    ExpectNoNonFiniteText(*popup);

    // Once the rate arrives, the next conversion works and the hint goes.
    controller->coinValue = 1000;
    // Setting the rate alone does not refresh the popup; the next edit replaces the "2" in the
    // dollar field and hides the hint.
    Type(coinsField, "1500");
    EXPECT_EQ(usdField->text, "1.5");
    EXPECT_FALSE(NodeAt(popup, "textRateUnknown").visible);
}

}  // namespace
