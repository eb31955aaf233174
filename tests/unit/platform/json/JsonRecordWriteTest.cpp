/*
 * Checks the exact bytes json::WriteObject and json::WriteArray produce, then that
 * json::ReadObject and json::ReadArray turn them back into equal records. The first tests fix the
 * layout, the escaping of texts and the form of floating numbers against literal JSON. The round
 * trips use values that are easily lost on the way, such as embedded NULs, negative zero and the
 * smallest and largest numbers. Texts with invalid UTF-8 are the exception to equality, since they
 * come back with the bad bytes replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "unit/platform/json/JsonTestRecords.h"

namespace {

using jsontest::Payout;
using jsontest::Sample;
using jsontest::Tree;
using jsontest::Wire;

// Members at their default values and empty lists are written out too, while notDescribed does not
// appear at all. The defaults 0.5 and 0.25 are exact in binary.
TEST(JsonWrite, CompactInDeclarationOrder) {
    EXPECT_EQ(json::WriteObject(Sample{}),
              R"({"text":"default","count":-1,"big":-1,"flag":false,"ratio":0.5,"value":0.25,)"
              R"("payout":{"currency":"","amount":0},"payouts":[],"tags":[],"numbers":[],"switches":[]})");

    Sample s;
    s.text = "a";
    s.count = std::numeric_limits<std::int32_t>::min();
    s.big = std::numeric_limits<std::int64_t>::max();
    s.flag = true;
    s.payout = {"USD", 5};
    // The second element is a default Payout and is still written in full, not as null or an empty
    // object.
    s.payouts = {{"EUR", 1}, {}};
    s.tags = {"x", ""};
    s.numbers = {0, -7};
    s.switches = {true, false};
    EXPECT_EQ(json::WriteObject(s),
              R"({"text":"a","count":-2147483648,"big":9223372036854775807,"flag":true,"ratio":0.5,"value":0.25,)"
              R"("payout":{"currency":"USD","amount":5},"payouts":[{"currency":"EUR","amount":1},)"
              R"({"currency":"","amount":0}],"tags":["x",""],"numbers":[0,-7],"switches":[true,false]})");
}

TEST(JsonWrite, ArraysOfRecords) {
    EXPECT_EQ(json::WriteArray(std::vector<Payout>{}), "[]");
    EXPECT_EQ(json::WriteArray(std::vector<Payout>{{"a", 1}, {"b", -2}, {"c", 3}}),
              R"([{"currency":"a","amount":1},{"currency":"b","amount":-2},{"currency":"c","amount":3}])");
    EXPECT_EQ(json::WriteObject(Wire{"u", 1}), R"({"click-url":"u","n":1})");
    // The leaf's empty list is written as [], so each level of a tree has the same two keys.
    EXPECT_EQ(json::WriteObject(Tree{"r", {{"c", {}}}}), R"({"name":"r","children":[{"name":"c","children":[]}]})");
}

struct TextCase {
    const char* label;
    std::string text;
    std::string written;  // the JSON string, quotes included
};

// Lets GoogleTest name a failing row by its label.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.label;
}

class WritesText : public testing::TestWithParam<TextCase> {};

// The text goes into the currency of a Payout, and the expected string is placed between the fixed
// parts byte for byte.
TEST_P(WritesText, AsTheExpectedBytes) {
    EXPECT_EQ(json::WriteObject(Payout{GetParam().text, 0}),
              R"({"currency":)" + GetParam().written + R"(,"amount":0})");
}

INSTANTIATE_TEST_SUITE_P(Escaping, WritesText,
                         testing::Values(TextCase{"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
                                         TextCase{"named control characters", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
                                         TextCase{"other control characters", "\x01\x1f\x7f", "\"\\u0001\\u001F\x7f\""},
                                         TextCase{"a NUL", std::string("a\0b", 3), R"("a\u0000b")"},
                                         TextCase{"slash kept", "a/b", R"("a/b")"},
                                         TextCase{"non-ASCII kept as is", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                                                  "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""}));

// A text that is not UTF-8 must still give a document that reads back.
INSTANTIATE_TEST_SUITE_P(InvalidUtf8, WritesText,
                         testing::Values(TextCase{"a stray byte",
                                                  "a\xff"
                                                  "b",
                                                  "\"a\xef\xbf\xbd"
                                                  "b\""},
                                         TextCase{"a cut sequence", "\xe2\x82", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
                                         TextCase{"an overlong form", "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
                                         TextCase{"a surrogate", "\xed\xa0\x80",
                                                  "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
                                         TextCase{"past U+10FFFF", "\xf4\x90\x80\x80x",
                                                  "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx\""}));

// Every control character alone amid plain text, at every offset, so that a
// vectorised scan meets each one inside a block of its own.
TEST(JsonWrite, EscapesEveryControlCharacterAnywhere) {
    for (int c = 0; c < 0x20; ++c) {
        for (std::size_t at = 0; at < 32; ++at) {
            std::string text(64, 'x');
            text[at] = static_cast<char>(c);
            std::string written = json::WriteObject(Payout{text, 0});
            // No raw control character may remain. The cast keeps the comparison from depending on
            // whether char is signed.
            for (char w : written) ASSERT_GE(static_cast<unsigned char>(w), 0x20u) << c << " at " << at;
            auto back = json::ReadObject<Payout>(written);
            ASSERT_TRUE(back.has_value()) << back.error().message;
            EXPECT_EQ(back->currency, text);
        }
    }
    // The loop proves only that the text reads back; this fixes the spelling as well.
    EXPECT_EQ(json::WriteObject(Payout{"\x0b\x1a\x1f", 0}), R"({"currency":"\u000B\u001A\u001F","amount":0})");
}

TEST(JsonWrite, FloatingMembersInShortestRoundTripForm) {
    struct Case {
        float f;
        double d;
        const char* written;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Digits are chosen for the member's own type: 0.1f gives 0.1, not the longer digits of its
    // value as a double. Whole numbers have no decimal point, and negative zero keeps its sign.
    // JSON has no infinity or NaN, so both become null.
    for (const Case& c :
         {Case{0.1f, 0.1, R"({"f":0.1,"d":0.1})"}, Case{3.0f, -2.0, R"({"f":3,"d":-2})"},
          Case{-0.0f, -0.0, R"({"f":-0,"d":-0})"}, Case{16777216.0f, 1e21, R"({"f":16777216,"d":1e+21})"},
          Case{1e-7f, 5e-324, R"({"f":1e-07,"d":5e-324})"},
          // Shortest as digits, which would be an integer past 64 bits.
          Case{1.5e19f, 4.700000066206626e19, R"({"f":1.5e+19,"d":4.700000066206626e+19})"},
          Case{std::numeric_limits<float>::max(), std::numeric_limits<double>::max(),
               R"({"f":3.4028235e+38,"d":1.7976931348623157e+308})"},
          Case{std::numeric_limits<float>::infinity(), nan, R"({"f":null,"d":null})"}}) {
        EXPECT_EQ(json::WriteObject(jsontest::Floating{c.f, c.d}), c.written);
    }
}

TEST(JsonRoundTrip, WhatIsWrittenReadsBackEqual) {
    Sample s;
    // The length of 13 is needed because the text has a NUL in the middle; without it the string
    // would end after \x01.
    s.text = std::string("q\"\\\n\x01\0\xc3\xa9 1.50", 13);
    s.count = std::numeric_limits<std::int32_t>::max();
    s.big = std::numeric_limits<std::int64_t>::min();
    s.flag = true;
    s.payout = {"\xe2\x82\xac", -3};
    s.payouts = {{"a", 1}, {"b", 2}};
    // A text that looks like JSON must come back as the same text and not be taken for an object.
    s.tags = {"", "{\"not\":\"json\"}"};
    s.numbers = {1, 2, 3};
    s.switches = {false, true};
    // Seven doubles with five floats give 35 round trips. 5e-324 and 1e-45f are the smallest
    // positive values of their types, where lost digits would give zero.
    for (double value : {0.1, 1.0 / 3.0, 5e-324, 1e-300, 123456.789, -0.0, 1.7976931348623157e308}) {
        for (float ratio : {0.1f, 1.0f / 3.0f, 1e-45f, 3.4028235e38f, -0.0f}) {
            s.value = value;
            s.ratio = ratio;
            auto back = json::ReadObject<Sample>(json::WriteObject(s));
            ASSERT_TRUE(back.has_value()) << back.error().message;
            EXPECT_EQ(*back, s);
            // -0.0 and 0.0 compare equal, so the record comparison above cannot notice a lost
            // sign.
            EXPECT_EQ(std::signbit(back->value), std::signbit(value));
        }
    }

    std::vector<Payout> list{{"x", 1}, {"y", 2}};
    auto again = json::ReadArray<Payout>(json::WriteArray(list));
    ASSERT_TRUE(again.has_value()) << again.error().message;
    EXPECT_EQ(*again, list);
}

// A text that was written with its bad bytes replaced reads back as that replacement.
TEST(JsonRoundTrip, InvalidUtf8ReadsBackReplaced) {
    auto back = json::ReadObject<Payout>(json::WriteObject(Payout{"a\xff", 1}));
    ASSERT_TRUE(back.has_value()) << back.error().message;
    // The one bad byte has become U+FFFD, three bytes in UTF-8, so the text grows from two bytes
    // to four.
    EXPECT_EQ(back->currency, "a\xef\xbf\xbd");
}

}  // namespace
