// Members a record lists as written-only: a read skips their values, whatever
// they hold, yet refuses malformed JSON inside them; the writer writes them,
// and a read of every member takes them back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "unit/platform/json/JsonTestRecords.h"

namespace {

using jsontest::Kept;
using jsontest::Payout;

Kept Filled() {
    Kept k;
    k.title = "Tile \"Garden\"";
    k.note = "Build, trade \u00e9 battle";
    k.rank = 7;
    k.hot = true;
    k.tags = {"a", "b"};
    k.payout = {"USD", 150};
    k.payouts = {{"EUR", 1}, {"GBP", 2}};
    k.link = "https://play.example/details?id=1&x=2";
    k.count = 3;
    return k;
}

// What a read that skips the written-only members leaves of `k`.
Kept ReadPart(const Kept& k) {
    Kept read;
    read.title = k.title;
    read.count = k.count;
    return read;
}

struct SkipCase {
    const char* label;
    std::string value;  // the JSON text given to every written-only member
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.label;
}

class SkipsWrittenOnly : public testing::TestWithParam<SkipCase> {};

// Each written-only member holds the value, between two members that are
// read, so a skip that stops short or runs long shows in the members after it.
std::string Document(const std::string& value) {
    return R"({"title":"t","note":)" + value + R"(,"rank":)" + value + R"(,"hot":)" + value + R"(,"tags":)" + value +
           R"(,"payout":)" + value + R"(,"payouts":)" + value + R"(,"landing-page":)" + value + R"(,"count":5})";
}

TEST_P(SkipsWrittenOnly, WhateverTheValueHolds) {
    Kept expected;
    expected.title = "t";
    expected.count = 5;
    auto one = json::ReadObject<Kept>(Document(GetParam().value));
    ASSERT_TRUE(one) << one.error().message;
    EXPECT_EQ(*one, expected);

    // In a list, the later elements find their members through the keys of
    // the first: the skips must hold there too.
    std::string list =
        "[" + Document(GetParam().value) + "," + Document(GetParam().value) + "," + Document(GetParam().value) + "]";
    auto many = json::ReadArray<Kept>(list);
    ASSERT_TRUE(many) << many.error().message;
    EXPECT_EQ(*many, std::vector<Kept>(3, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Values, SkipsWrittenOnly,
    testing::Values(SkipCase{"a text", R"("plain")"}, SkipCase{"a text with escapes", R"("a \"b\" \u00e9\n\\")"},
                    SkipCase{"a text with a surrogate pair", R"("\ud83d\ude00")"},
                    SkipCase{"a text that holds JSON", R"("{\"rank\":1}")"}, SkipCase{"an empty text", R"("")"},
                    SkipCase{"a number with an exponent", "-1.5e300"}, SkipCase{"an integer too large", "1e999"},
                    SkipCase{"true", "true"}, SkipCase{"null", "null"},
                    SkipCase{"a nested object", R"({"rank":{"a":[1,{"b":"}"}]},"count":9})"},
                    SkipCase{"a nested array", R"([[],[{}],["]",{"x":null}]])"}, SkipCase{"an empty object", "{}"},
                    SkipCase{"deep nesting within the bound", std::string(200, '[') + std::string(200, ']')}));

TEST(JsonWrittenOnly, KeysMatchInAnyCaseAndAreSkippedToo) {
    auto read = json::ReadObject<Kept>(R"({"NOTE":"x","Rank":2,"Landing-Page":"y","COUNT":1,"Title":"t"})");
    ASSERT_TRUE(read) << read.error().message;
    Kept expected;
    expected.title = "t";
    expected.count = 1;
    EXPECT_EQ(*read, expected);
}

struct RefuseCase {
    const char* label;
    std::string text;
    std::string reason;  // the start of the failure's message
};

void PrintTo(const RefuseCase& c, std::ostream* os) {
    *os << c.label;
}

class RefusesMalformedWrittenOnly : public testing::TestWithParam<RefuseCase> {};

// The reason a read gives, "" when it succeeds; a text that starts with "["
// is read as a list of records.
std::string Refusal(const std::string& text) {
    if (text[0] == '[') {
        auto read = json::ReadArray<Kept>(text);
        return read ? "" : read.error().message;
    }
    auto read = json::ReadObject<Kept>(text);
    return read ? "" : read.error().message;
}

TEST_P(RefusesMalformedWrittenOnly, NamingTheMember) {
    const std::string reason = Refusal(GetParam().text);
    EXPECT_TRUE(reason.starts_with(GetParam().reason)) << GetParam().text << " gave: " << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, RefusesMalformedWrittenOnly,
    testing::Values(
        RefuseCase{"a bad escape", R"({"note":"\q","count":1})", "member 'note': malformed JSON"},
        RefuseCase{"a lone surrogate", R"({"note":"\udc00"})", "member 'note': malformed JSON"},
        RefuseCase{"a bad literal", R"({"hot":tru,"count":1})", "member 'hot': malformed JSON"},
        RefuseCase{"a bad number", R"({"rank":01})", "member 'rank': malformed JSON"},
        RefuseCase{"a bad literal deep inside", R"({"payouts":[{"amount":[nul]}]})",
                   "member 'payouts': malformed JSON"},
        RefuseCase{"mismatched brackets", R"({"tags":["a"},"count":1})", "member 'tags': malformed JSON"},
        RefuseCase{"a missing value", R"({"landing-page":,"count":1})", "member 'landing-page': malformed JSON"},
        RefuseCase{"invalid UTF-8", "{\"note\":\"\xc3\x28\"}", "invalid UTF-8"},
        RefuseCase{"nesting past the bound", "{\"payout\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
                   "member 'payout': the document nests too deeply"},
        RefuseCase{"in a later element of a list", R"([{"note":"a"},{"note":"\x"}])",
                   "member '[1].note': malformed JSON"}));

// A read of every member checks the written-only ones like any other.
TEST(JsonWrittenOnly, AReadOfEveryMemberChecksTheirTypes) {
    const std::string text = R"({"title":"t","rank":"abc","count":1})";
    EXPECT_TRUE(json::ReadObject<Kept>(text));
    auto all = json::ReadObject<Kept>(text, json::Members::All);
    ASSERT_FALSE(all);
    EXPECT_TRUE(all.error().message.starts_with("member 'rank': expected an integer")) << all.error().message;

    auto list = json::ReadArray<Kept>(R"([{"payout":[1]}])", json::Members::All);
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().message, "member '[0].payout': expected an object, found an array");
}

TEST(JsonWrittenOnly, AreWrittenAndReadBackByAReadOfEveryMember) {
    const Kept filled = Filled();
    const std::string text = json::WriteObject(filled);
    for (const char* written : {"\"note\":", "\"rank\":7", "\"hot\":true", "\"tags\":[\"a\",\"b\"]",
                                "\"payout\":{\"currency\":\"USD\",\"amount\":150}", "\"landing-page\":\"https:"})
        EXPECT_NE(text.find(written), std::string::npos) << written << " in " << text;

    auto read = json::ReadObject<Kept>(text);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, ReadPart(filled));
    auto all = json::ReadObject<Kept>(text, json::Members::All);
    ASSERT_TRUE(all) << all.error().message;
    EXPECT_EQ(*all, filled);

    const std::vector<Kept> records{filled, Kept{}, filled};
    const std::string listText = json::WriteArray(records);
    auto list = json::ReadArray<Kept>(listText);
    ASSERT_TRUE(list) << list.error().message;
    EXPECT_EQ(*list, (std::vector<Kept>{ReadPart(filled), Kept{}, ReadPart(filled)}));
    auto allList = json::ReadArray<Kept>(listText, json::Members::All);
    ASSERT_TRUE(allList) << allList.error().message;
    EXPECT_EQ(*allList, records);
}

// The key cache of a list is made again for every read: a read of every member
// after a skipping one (and the other way round) on the same thread keeps to its own rule.
TEST(JsonWrittenOnly, EachReadKeepsToItsOwnRule) {
    const std::vector<Kept> records(20, Filled());
    const std::string text = json::WriteArray(records);
    for (int round = 0; round < 2; ++round) {
        auto read = json::ReadArray<Kept>(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->back(), ReadPart(Filled()));
        auto all = json::ReadArray<Kept>(text, json::Members::All);
        ASSERT_TRUE(all);
        EXPECT_EQ(all->back(), Filled());
    }
}

}  // namespace
