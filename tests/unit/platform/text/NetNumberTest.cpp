/*
 * Pins down how numbers are read from and written to text, with one table of cases for each
 * function. The parsers are given text and must return either the exact value or nothing, so a
 * table entry of nullopt means the text is refused. The formatters are given a value and must
 * produce the exact text, in the shortest form that reads back, in fifteen significant digits, or
 * with two decimals. A last test joins both halves by formatting doubles and parsing them again.
 * Signed zero, range limits and rounding ties appear throughout, because those are where a change
 * of algorithm shows first.
 */
#include "platform/text/NetNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

using netnumber::FormatFixed2;
using netnumber::FormatGeneral;
using netnumber::FormatGeneral15;
using netnumber::ParseDouble;
using netnumber::ParseInt32;
using netnumber::ParseInt32OrZero;
using netnumber::ParseSingle;

struct IntCase {
    const char* text;
    // Empty when the text must be refused, which is different from a value of 0.
    std::optional<std::int32_t> value;
};

// GoogleTest finds this by argument type and uses it to show the parameter; without it a failure
// would list the raw bytes of the struct.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NetNumberParseInt32 : public testing::TestWithParam<IntCase> {};

TEST_P(NetNumberParseInt32, ReadsOnlyWholeDecimalTextsInRange) {
    const IntCase& c = GetParam();
    EXPECT_EQ(ParseInt32(c.text), c.value) << '"' << c.text << '"';
    // The same table serves the variant that cannot report refusal: "abc" and "0" both give 0
    // there.
    EXPECT_EQ(ParseInt32OrZero(c.text), c.value.value_or(0)) << '"' << c.text << '"';
}

// Leading zeros, one sign directly before the digits and whitespace around the whole are accepted,
// so "\v\f-3 " is -3 while "- 5" is refused. The limits are tested from both sides: 2147483647 is
// read and 2147483648 is refused rather than wrapped or clamped. The minimum comes from
// numeric_limits because in C++ the minus is applied after the literal, and 2147483648 does not
// fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetNumberParseInt32,
    testing::Values(IntCase{"0", 0}, IntCase{"1500", 1500}, IntCase{"007", 7}, IntCase{"-42", -42}, IntCase{"+42", 42},
                    IntCase{"-0", 0}, IntCase{" \t12\r\n", 12}, IntCase{"\v\f-3 ", -3},
                    IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                    // Everything below is refused.
                    IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                    IntCase{"99999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                    IntCase{"   ", std::nullopt}, IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt},
                    IntCase{"+-5", std::nullopt}, IntCase{"-+5", std::nullopt}, IntCase{"++5", std::nullopt},
                    IntCase{"--5", std::nullopt}, IntCase{"- 5", std::nullopt}, IntCase{"+ 5", std::nullopt},
                    IntCase{"1 2", std::nullopt}, IntCase{"1.5", std::nullopt}, IntCase{"1,000", std::nullopt},
                    IntCase{"1e3", std::nullopt}, IntCase{"0x10", std::nullopt}, IntCase{"12abc", std::nullopt},
                    IntCase{"abc", std::nullopt}));

struct DoubleCase {
    const char* text;
    // The literals in the table are converted by the compiler, so each stands for the double
    // nearest to its text.
    std::optional<double> value;
};

void PrintTo(const DoubleCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NetNumberParseDouble : public testing::TestWithParam<DoubleCase> {};

TEST_P(NetNumberParseDouble, ReadsInvariantDecimalTexts) {
    const DoubleCase& c = GetParam();
    const auto parsed = ParseDouble(c.text);
    // Fatal on a mismatch, so that past this line either both hold a value or neither does, and
    // the dereferences below are valid.
    ASSERT_EQ(parsed.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (parsed) {
        // Exact comparison on purpose: the parser has to find the nearest double, not one close to
        // it.
        EXPECT_EQ(*parsed, *c.value) << '"' << c.text << '"';
        // -0.0 == 0.0 holds, so the comparison above cannot tell them apart; "-0" and "-1e-400"
        // must keep their minus.
        EXPECT_EQ(std::signbit(*parsed), std::signbit(*c.value)) << '"' << c.text << '"';
    }
}

// The two ends of the range differ: "1e-400" is too small and becomes zero, while "1e400" is too
// large and is refused instead of becoming infinity. A digit on one side of the point is enough,
// so ".5" and "5." pass and "." does not. An exponent needs digits of its own, which rules out
// "1e" and "1e+". Commas are refused both as decimal point and as thousands separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetNumberParseDouble,
    testing::Values(DoubleCase{"2.5", 2.5}, DoubleCase{"-2.5", -2.5}, DoubleCase{"+2.5", 2.5},
                    DoubleCase{"  2.5\t", 2.5}, DoubleCase{"1e3", 1000.0}, DoubleCase{"1E+3", 1000.0},
                    DoubleCase{"2.5e-1", 0.25}, DoubleCase{".5", 0.5}, DoubleCase{"5.", 5.0}, DoubleCase{"-.5", -0.5},
                    DoubleCase{"0", 0.0}, DoubleCase{"-0", -0.0}, DoubleCase{"007.25", 7.25}, DoubleCase{"0.1", 0.1},
                    DoubleCase{"1.7976931348623157e308", 1.7976931348623157e308},
                    // Too small to tell from zero reads as zero, as the runtime does.
                    DoubleCase{"1e-400", 0.0}, DoubleCase{"-1e-400", -0.0},
                    // Everything below is refused.
                    DoubleCase{"1.000.50", std::nullopt}, DoubleCase{"1,5", std::nullopt},
                    DoubleCase{"1,000.50", std::nullopt}, DoubleCase{"inf", std::nullopt},
                    DoubleCase{"-inf", std::nullopt}, DoubleCase{"Infinity", std::nullopt},
                    DoubleCase{"nan", std::nullopt}, DoubleCase{"NaN", std::nullopt}, DoubleCase{"1e400", std::nullopt},
                    DoubleCase{"-1e400", std::nullopt}, DoubleCase{"", std::nullopt}, DoubleCase{" ", std::nullopt},
                    DoubleCase{".", std::nullopt}, DoubleCase{"-", std::nullopt}, DoubleCase{"+", std::nullopt},
                    DoubleCase{"+-5", std::nullopt}, DoubleCase{"-+5", std::nullopt}, DoubleCase{"--5", std::nullopt},
                    DoubleCase{"5-", std::nullopt}, DoubleCase{"1e", std::nullopt}, DoubleCase{"1e+", std::nullopt},
                    DoubleCase{"e3", std::nullopt}, DoubleCase{"1e3.5", std::nullopt},
                    DoubleCase{"0x1p3", std::nullopt}, DoubleCase{"1 5", std::nullopt},
                    DoubleCase{"2.5USD", std::nullopt}));

struct SingleCase {
    const char* text;
    // A float, so the expected value is itself rounded once, straight from the decimal literal.
    std::optional<float> value;
};

void PrintTo(const SingleCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NetNumberParseSingle : public testing::TestWithParam<SingleCase> {};

// At the upper end, the largest single is about 3.40282347e38 and the rounding limit above it
// about 3.40282357e38: "3.4028235e38" lies below that limit and rounds to the largest single,
// "3.4028236e38" lies above and is refused. At the lower end the smallest single is about 1.4e-45:
// "1e-45" is more than half of it and rounds up to it, "1e-50" is far less than half and becomes
// zero.
TEST_P(NetNumberParseSingle, ReadsInvariantDecimalTextsIntoSinglePrecision) {
    const SingleCase& c = GetParam();
    const auto parsed = ParseSingle(c.text);
    // Refusal is compared first and fatally, since the values exist only when both sides have one.
    ASSERT_EQ(parsed.has_value(), c.value.has_value());
    if (parsed) {
        EXPECT_EQ(*parsed, *c.value);
        // Needed for "-0" and "-1e-50", whose result equals 0.0f whatever its sign.
        EXPECT_EQ(std::signbit(*parsed), std::signbit(*c.value));
    }
}

// 1.0000000596046447755 lies just above the midpoint of 1 and the next
// single: read directly it rounds up, through a double (which lands on the
// midpoint itself) it would round to 1. 3.5e38 and 1e-50 fit a double but
// not a single.
INSTANTIATE_TEST_SUITE_P(Cases, NetNumberParseSingle,
                         testing::Values(SingleCase{"2.5", 2.5f}, SingleCase{" -2.5\t", -2.5f}, SingleCase{"0.1", 0.1f},
                                         SingleCase{"4.35", 4.35f}, SingleCase{"1e3", 1000.0f}, SingleCase{".5", 0.5f},
                                         SingleCase{"1.0000000596046447755", std::nextafter(1.0f, 2.0f)},
                                         SingleCase{"3.4028235e38", std::numeric_limits<float>::max()},
                                         SingleCase{"1e-45", std::numeric_limits<float>::denorm_min()},
                                         SingleCase{"1e-50", 0.0f}, SingleCase{"-1e-50", -0.0f},
                                         SingleCase{"-0", -0.0f},
                                         // Everything below is refused.
                                         SingleCase{"3.4028236e38", std::nullopt}, SingleCase{"3.5e38", std::nullopt},
                                         SingleCase{"-3.5e38", std::nullopt}, SingleCase{"1e400", std::nullopt},
                                         SingleCase{"inf", std::nullopt}, SingleCase{"Infinity", std::nullopt},
                                         SingleCase{"NaN", std::nullopt}, SingleCase{"1,5", std::nullopt},
                                         SingleCase{"", std::nullopt}, SingleCase{"+-5", std::nullopt},
                                         SingleCase{"0x1p3", std::nullopt}, SingleCase{"2.5USD", std::nullopt}));

struct FloatFormatCase {
    // Kept as a float so that the formatter is called with single precision.
    float value;
    const char* text;
};

// Shows a case by its expected text, which also names special values such as "NaN" readably.
void PrintTo(const FloatFormatCase& c, std::ostream* os) {
    *os << c.text;
}

class NetNumberFormatSingle : public testing::TestWithParam<FloatFormatCase> {};

// Shortest means the fewest digits that still identify the float. 123456789.0f is stored as
// 123456792, and neighbours there are 8 apart, so 12345679 followed by a filling zero is enough:
// "123456790". A third needs eight digits, "0.33333334". In scientific form the exponent carries a
// sign and at least two digits, as in "1E+09".
TEST_P(NetNumberFormatSingle, WritesTheShortestRoundTripText) {
    const FloatFormatCase& c = GetParam();
    // The argument has to stay a float: widened to double, 0.1f would need the digits
    // 0.10000000149011612 instead of "0.1".
    EXPECT_EQ(FormatGeneral(c.value), c.text);
}

// Plain notation up to nine digits before the point (more when the value has
// more significant digits), scientific from there and below 0.0001.
INSTANTIATE_TEST_SUITE_P(Cases, NetNumberFormatSingle,
                         testing::Values(FloatFormatCase{0.0f, "0"}, FloatFormatCase{-0.0f, "-0"},
                                         FloatFormatCase{1.5f, "1.5"}, FloatFormatCase{-1.5f, "-1.5"},
                                         FloatFormatCase{0.1f, "0.1"}, FloatFormatCase{1.0f / 3, "0.33333334"},
                                         FloatFormatCase{2500.0f, "2500"}, FloatFormatCase{1234567.0f, "1234567"},
                                         FloatFormatCase{1e7f, "10000000"}, FloatFormatCase{12345678.0f, "12345678"},
                                         FloatFormatCase{16777216.0f, "16777216"},
                                         FloatFormatCase{123456789.0f, "123456790"}, FloatFormatCase{1e9f, "1E+09"},
                                         FloatFormatCase{1.5e10f, "1.5E+10"}, FloatFormatCase{-2e12f, "-2E+12"},
                                         FloatFormatCase{3.4028235e38f, "3.4028235E+38"},
                                         FloatFormatCase{0.0001f, "0.0001"}, FloatFormatCase{0.00012345f, "0.00012345"},
                                         FloatFormatCase{1e-5f, "1E-05"}, FloatFormatCase{-1.25e-7f, "-1.25E-07"},
                                         FloatFormatCase{1e-45f, "1E-45"},
                                         FloatFormatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"},
                                         FloatFormatCase{std::numeric_limits<float>::infinity(), "Infinity"},
                                         FloatFormatCase{-std::numeric_limits<float>::infinity(), "-Infinity"}));

// Shared by the three double formatters below, whose tables differ only in the text they expect
// for a value.
struct DoubleFormatCase {
    double value;
    const char* text;
};

void PrintTo(const DoubleFormatCase& c, std::ostream* os) {
    *os << c.text;
}

class NetNumberFormatDouble : public testing::TestWithParam<DoubleFormatCase> {};

// The digits describe the stored double, not the literal in the table. 1.2345678901234567e18 is
// stored as 1234567890123456768, and the closest text of seventeen digits ends in 68, hence
// "1.2345678901234568E+18". For the same reason 0.1 + 0.2 shows its error in the last digit. The
// switch of notation is tested at its edge: 1e16 has seventeen digits and stays plain, 1e17 has
// eighteen and becomes "1E+17".
TEST_P(NetNumberFormatDouble, WritesTheShortestRoundTripText) {
    const DoubleFormatCase& c = GetParam();
    EXPECT_EQ(FormatGeneral(c.value), c.text);
}

// Seventeen digits before the point stay plain, as in the runtime's
// formatter; "12.5" is the referral earnings figure of 1250 cents.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetNumberFormatDouble,
    testing::Values(DoubleFormatCase{0.0, "0"}, DoubleFormatCase{-0.0, "-0"}, DoubleFormatCase{1.5, "1.5"},
                    DoubleFormatCase{12.5, "12.5"}, DoubleFormatCase{3.0, "3"}, DoubleFormatCase{-60.0, "-60"},
                    DoubleFormatCase{0.1, "0.1"}, DoubleFormatCase{0.1 + 0.2, "0.30000000000000004"},
                    DoubleFormatCase{0.0001, "0.0001"}, DoubleFormatCase{1e-5, "1E-05"},
                    DoubleFormatCase{-1e-5, "-1E-05"}, DoubleFormatCase{123456789012345.0, "123456789012345"},
                    DoubleFormatCase{1e15, "1000000000000000"}, DoubleFormatCase{1e16, "10000000000000000"},
                    DoubleFormatCase{1e17, "1E+17"}, DoubleFormatCase{1.2345678901234567e18, "1.2345678901234568E+18"},
                    DoubleFormatCase{1.23e22, "1.23E+22"}, DoubleFormatCase{-1e100, "-1E+100"},
                    DoubleFormatCase{1.7976931348623157e308, "1.7976931348623157E+308"},
                    DoubleFormatCase{5e-324, "5E-324"},
                    DoubleFormatCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                    DoubleFormatCase{std::numeric_limits<double>::infinity(), "Infinity"},
                    DoubleFormatCase{-std::numeric_limits<double>::infinity(), "-Infinity"}));

// Uses the same case type as the shortest form, but some values get different texts: 0.1 + 0.2 is
// "0.3" here, 1e15 is already "1E+15", and -0.0 loses its sign.
class NetNumberFormatGeneral15 : public testing::TestWithParam<DoubleFormatCase> {};

// Rounding to fifteen digits hides the binary error of a product: 2.3 * 100 is 229.99999999999997
// and gives "230", 4.35 * 100 is 434.99999999999994 and gives "435". The notation is chosen after
// rounding: 999999999999999.5 rounds up to a number of sixteen digits and so becomes "1E+15",
// while 999999999999999.4 stays plain. Trailing zeros are dropped, but all fifteen digits are used
// where the value has them, so 5e-324 prints as "4.94065645841247E-324" and not in its shortest
// form.
TEST_P(NetNumberFormatGeneral15, RoundsToFifteenSignificantDigits) {
    const DoubleFormatCase& c = GetParam();
    EXPECT_EQ(FormatGeneral15(c.value), c.text);
}

// Prices in coins: price x coinValue, whose binary products miss the decimal
// result in the 16th or 17th digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetNumberFormatGeneral15,
    testing::Values(DoubleFormatCase{2.3 * 100, "230"}, DoubleFormatCase{1.5 * 1000, "1500"},
                    DoubleFormatCase{1.24875 * 1000, "1248.75"}, DoubleFormatCase{1.1 * 100, "110"},
                    DoubleFormatCase{0.1 + 0.2, "0.3"}, DoubleFormatCase{4.35 * 100, "435"},
                    DoubleFormatCase{1.0 / 3, "0.333333333333333"}, DoubleFormatCase{2.0 / 3, "0.666666666666667"},
                    DoubleFormatCase{-2.5, "-2.5"}, DoubleFormatCase{0.0, "0"}, DoubleFormatCase{-0.0, "0"},
                    // Plain up to 15 digits before the point, scientific from there.
                    DoubleFormatCase{123456789012345.0, "123456789012345"},
                    DoubleFormatCase{999999999999999.4, "999999999999999"},
                    DoubleFormatCase{999999999999999.5, "1E+15"}, DoubleFormatCase{1e15, "1E+15"},
                    DoubleFormatCase{1234567890123456.0, "1.23456789012346E+15"}, DoubleFormatCase{-1e100, "-1E+100"},
                    DoubleFormatCase{1.7976931348623157e308, "1.79769313486232E+308"},
                    // Plain down to 0.0001.
                    DoubleFormatCase{0.0001, "0.0001"}, DoubleFormatCase{0.000123456789, "0.000123456789"},
                    DoubleFormatCase{1e-5, "1E-05"}, DoubleFormatCase{-1.25e-7, "-1.25E-07"},
                    DoubleFormatCase{5e-324, "4.94065645841247E-324"},
                    DoubleFormatCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                    DoubleFormatCase{std::numeric_limits<double>::infinity(), "Infinity"},
                    DoubleFormatCase{-std::numeric_limits<double>::infinity(), "-Infinity"}));

// Here both decimals are written even when they are zero, and large values stay in plain notation:
// 1e20 has all its digits before the point.
class NetNumberFormatFixed2 : public testing::TestWithParam<DoubleFormatCase> {};

// The decision uses the stored value, not its short decimal text. 0.995 is stored slightly below
// the half and gives "0.99", while 0.9951 lies above it and carries into the whole part as "1.00";
// 9.999 even gains a digit as "10.00". 1e23 shows the same without rounding: the nearest double is
// 99999999999999991611392, and that is what is printed. The sign is settled after rounding, so
// -0.006 keeps it as "-0.01" and -0.001 loses it.
TEST_P(NetNumberFormatFixed2, RoundsTheExactBinaryValueToTwoDecimals) {
    const DoubleFormatCase& c = GetParam();
    EXPECT_EQ(FormatFixed2(c.value), c.text);
}

// 1.005 and 2.675 are stored a little below their decimal texts; 0.125 and
// 0.375 are exact halves, which go to the even digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetNumberFormatFixed2,
    testing::Values(DoubleFormatCase{1.5, "1.50"}, DoubleFormatCase{0.0, "0.00"}, DoubleFormatCase{3.0, "3.00"},
                    DoubleFormatCase{1.005, "1.00"}, DoubleFormatCase{2.675, "2.67"}, DoubleFormatCase{1.015, "1.01"},
                    DoubleFormatCase{0.125, "0.12"}, DoubleFormatCase{0.375, "0.38"}, DoubleFormatCase{0.126, "0.13"},
                    DoubleFormatCase{0.995, "0.99"}, DoubleFormatCase{0.9951, "1.00"}, DoubleFormatCase{9.999, "10.00"},
                    DoubleFormatCase{-1.5, "-1.50"}, DoubleFormatCase{-2.675, "-2.67"},
                    DoubleFormatCase{-0.006, "-0.01"},
                    // A negative amount that rounds to nothing shows no sign.
                    DoubleFormatCase{-0.001, "0.00"}, DoubleFormatCase{-0.0, "0.00"},
                    DoubleFormatCase{2147483647.0, "2147483647.00"}, DoubleFormatCase{1e20, "100000000000000000000.00"},
                    DoubleFormatCase{1e23, "99999999999999991611392.00"},
                    DoubleFormatCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                    DoubleFormatCase{std::numeric_limits<double>::infinity(), "Infinity"},
                    DoubleFormatCase{-std::numeric_limits<double>::infinity(), "-Infinity"}));

// Guards against a fixed buffer or a digit limit that would do for ordinary amounts but not for
// the longest finite value.
TEST(NetNumberFormatFixed2Test, WritesEveryDigitOfTheLargestDouble) {
    const std::string text = FormatFixed2(std::numeric_limits<double>::max());
    // 309 digits before the point, then the point and two decimals: 312 characters.
    EXPECT_EQ(text.size(), 309u + 3u);
    EXPECT_EQ(text.substr(0, 17), "17976931348623157");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

// Holds for the shortest form only; fifteen digits would not do, as 1.0 / 3 written that way reads
// back as a different double. Only finite values are used, because the parser refuses the
// formatter's "NaN" and "Infinity".
TEST(NetNumberRoundTrip, GeneralTextsReadBackAsTheSameValue) {
    // 9007199254740993 is 2^53 + 1, which no double can hold, so v is already 9007199254740992
    // here. 1e-7, 1e22 and 1e300 come out in scientific form, so the parser also has to accept
    // "1E-07" and "1E+22".
    for (double v : {0.1, 1.0 / 3, 2.0 / 3, 1e-7, 123.456, 9007199254740993.0, 1e22, 4.35, 1e300}) {
        const auto back = ParseDouble(FormatGeneral(v));
        // Stops before the dereference below and names the text that was refused.
        ASSERT_TRUE(back) << FormatGeneral(v);
        EXPECT_EQ(*back, v) << FormatGeneral(v);
    }
}

}  // namespace
