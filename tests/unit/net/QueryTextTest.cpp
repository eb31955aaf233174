/*
 * Checks a query-string codec in both directions: arguments such as "a=1" become percent-encoded
 * text, and such text becomes key/value pairs again. Tables of cases pin the exact output of each
 * direction, then plain tests cover joining, malformed escapes and the round trip. Decoding yields
 * either the pairs or an error with a message, so the tests look at has_value() before they read a
 * result.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/QueryText.h"

namespace {

using QueryText::Pair;

struct EncodeCase {
    const char* argument;
    const char* wire;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of EncodeCase. Without it a failing case would be printed as raw bytes, here those of two
// pointers.
void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << "argument \"" << c.argument << '"';
}

class QueryTextEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(QueryTextEncode, EncodesKeyAndValueAroundTheFirstEquals) {
    EXPECT_EQ(QueryText::EncodeArgument(GetParam().argument), GetParam().wire);
}

INSTANTIATE_TEST_SUITE_P(Cases, QueryTextEncode,
                         ::testing::Values(EncodeCase{"intent=CheckUpdates", "intent=CheckUpdates"},
                                           EncodeCase{"az=AZ09-._~", "az=AZ09-._~"},  // unreserved characters stay
                                           EncodeCase{"json=YWJj+/==",
                                                      "json=YWJj%2B%2F%3D%3D"},  // Base64 keeps its fill
                                           EncodeCase{"code=a&b#c d%e", "code=a%26b%23c%20d%25e"},
                                           EncodeCase{"a=b=c", "a=b%3Dc"},  // only the first "=" separates
                                           EncodeCase{"empty=", "empty="}, EncodeCase{"=value", "=value"},
                                           EncodeCase{"no equals&", "no%20equals%26"},  // encoded whole
                                           EncodeCase{"", ""}, EncodeCase{"k y=v", "k%20y=v"},
                                           EncodeCase{"name=Zo\xC3\xAB \xE2\x82\xAC",
                                                      "name=Zo%C3%AB%20%E2%82%AC"},  // UTF-8 bytes, upper hex
                                           EncodeCase{"ctl=\x01\x7F\n", "ctl=%01%7F%0A"}));

TEST(QueryText, EncodeJoinsArgumentsInOrder) {
    EXPECT_EQ(QueryText::Encode({}), "");
    EXPECT_EQ(QueryText::Encode({"intent=GetGiveawayListings"}), "intent=GetGiveawayListings");
    // Unsorted input shows that arguments aren't reordered. The "+" in the value must become %2B,
    // and "c=" keeps its "=" although nothing follows.
    EXPECT_EQ(QueryText::Encode({"b=2", "a=1+1", "c="}), "b=2&a=1%2B1&c=");
}

struct DecodeCase {
    const char* query;
    // The last member of a Pair is hasValue: "k=" gives {"k", "", true}, while a bare "flag" gives
    // {"flag", "", false}.
    std::vector<Pair> pairs;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << "query \"" << c.query << '"';
}

class QueryTextDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(QueryTextDecode, SplitsAndDecodesInOrder) {
    auto decoded = QueryText::Decode(GetParam().query);
    // ASSERT ends the test here on failure, since the next line dereferences the result and that
    // needs a value.
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_EQ(*decoded, GetParam().pairs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueryTextDecode,
    ::testing::Values(DecodeCase{"", {}}, DecodeCase{"a=1", {{"a", "1", true}}},
                      DecodeCase{"b=2&a=1", {{"b", "2", true}, {"a", "1", true}}},  // order kept
                      DecodeCase{"a=1+1", {{"a", "1+1", true}}},                    // "+" is a plus
                      DecodeCase{"v=%26%23%2B%3D%20%25", {{"v", "&#+= %", true}}},
                      DecodeCase{"v=%c3%a9", {{"v", "\xC3\xA9", true}}},  // lower-case hex accepted
                      DecodeCase{"v=a=b", {{"v", "a=b", true}}},          // a raw "=" in the value is kept
                      DecodeCase{"k%20y=v", {{"k y", "v", true}}},
                      DecodeCase{"k=&flag", {{"k", "", true}, {"flag", "", false}}},
                      DecodeCase{"a=1&&b=2&", {{"a", "1", true}, {"b", "2", true}}},  // empty pieces carry nothing
                      DecodeCase{"a=1&a=2", {{"a", "1", true}, {"a", "2", true}}},    // repeats are kept for the caller
                      DecodeCase{"raw=@:/?", {{"raw", "@:/?", true}}}));

TEST(QueryText, MalformedEscapesFailTheWholeQuery) {
    // One bad escape is enough: in "a=1&b=%zz" the valid first pair isn't returned either, and
    // "%=1" holds keys to the same rule. In "a=%%41" the first "%" is followed by "%4", which
    // isn't two hex digits, so the valid "%41" after it doesn't help.
    for (const char* query : {"a=%", "a=%4", "a=%G1", "a=%1G", "a=1&b=%zz", "%=1", "a=%%41", "a=x%"}) {
        auto decoded = QueryText::Decode(query);
        EXPECT_FALSE(decoded.has_value()) << query;
    }
    auto decoded = QueryText::Decode("token=secret%zz");
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().message.find("secret"), std::string::npos) << "the reason must not quote the query";
}

TEST(QueryText, DecodeReversesEncode) {
    // Each argument has an "=", because the loop below rebuilds it as key + "=" + value. One
    // without would decode to a pair whose hasValue is false, and the rebuilt text would gain an
    // "=".
    const std::vector<std::string> arguments = {
        "intent=UpdateProfile",
        "phoneNumber=KzQ5IDE1MSAyMzQ=",
        "firstName=Zo\xC3\xAB & Co",
        "code=100%+",
        "link=https://example.org/p?x=1&y=2#top",
        "empty=",
        "=",
    };
    auto decoded = QueryText::Decode(QueryText::Encode(arguments));
    ASSERT_TRUE(decoded.has_value());
    // The sizes must agree before the loop uses one index for both vectors.
    ASSERT_EQ(decoded->size(), arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Pair& p = (*decoded)[i];
        EXPECT_TRUE(p.hasValue);
        EXPECT_EQ(p.key + "=" + p.value, arguments[i]);
    }
    // Every byte value survives.
    std::string all;
    // Starting at 0 puts a NUL into the string, and the upper half isn't valid UTF-8 in this
    // order, so the codec has to go by length and by single bytes.
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    auto bytes = QueryText::PercentDecode(QueryText::PercentEncode(all));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, all);
}

}  // namespace
