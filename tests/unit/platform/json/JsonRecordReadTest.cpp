/*
 * Feeds JSON texts to json::ReadObject, json::ReadArray and json::IsValid and checks the record,
 * list or verdict that comes back. Two tables carry the bulk of the cases: one pairs a text with
 * the whole Sample it must give, the other with the start of the message it must be refused with.
 * Expected records begin as a default Sample and change just what a row is about, so a member
 * written by mistake fails the comparison as well. The separate tests further down cover lists at
 * the top level, long lists, wire names, nesting depth, threads and validation without a record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "unit/platform/json/JsonTestRecords.h"

namespace {

using jsontest::Payout;
using jsontest::Sample;
using jsontest::Tree;
using jsontest::Wire;

// Rows state only the members that differ from a default Sample. The defaults are mostly values
// such as "default", -1 and 0.5, so a member left alone can be told from one that was read as
// empty or zero.
Sample With(const std::function<void(Sample&)>& change) {
    Sample s;
    change(s);
    return s;
}

// The comparison takes in the member notDescribed too, which must still hold "kept" after each
// successful read.
struct ReadCase {
    const char* label;
    std::string text;
    Sample expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ReadCase. Without it a failing row would be shown as raw bytes instead of its label.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.label;
}

// Carries no state of its own. It exists so that several tables, each with its own prefix, can run
// through the one test body below.
class ReadsSample : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsSample, GivesTheExpectedRecord) {
    auto read = json::ReadObject<Sample>(GetParam().text);
    // Stops here on failure, because the next line dereferences the result. The message is built
    // only when the check fails, which is when there is an error to ask for.
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(*read, GetParam().expected);
}

// How keys find their members, and what is left when none does. Unknown keys are skipped whole,
// and a null leaves a member as if its key were absent, so defaults survive in both cases.
INSTANTIATE_TEST_SUITE_P(
    Names, ReadsSample,
    testing::Values(
        ReadCase{"names without regard to case", R"({"TEXT":"a","Count":3,"bIG":4,"FLAG":true})", With([](Sample& s) {
                     s.text = "a";
                     s.count = 3;
                     s.big = 4;
                     s.flag = true;
                 })},
        ReadCase{"a key written with escapes", R"({"te\u0078t":"a","\u0043ount":2})", With([](Sample& s) {
                     s.text = "a";
                     s.count = 2;
                 })},
        ReadCase{"extras ignored, however nested",
                 R"({"other":{"x":[1,{"y":null}],"z":"\u00e9"},"text":"a","more":[]})",
                 With([](Sample& s) { s.text = "a"; })},
        ReadCase{"a member the description leaves out is not read", R"({"notDescribed":"x"})", Sample{}},
        ReadCase{"missing members keep the defaults", "{}", Sample{}},
        ReadCase{"null keeps the defaults",
                 R"({"text":null,"count":null,"flag":null,"ratio":null,"payout":null,"payouts":null,"tags":null})",
                 Sample{}},
        ReadCase{"white space around and inside", " \n{ \"text\" : \"a\" ,\t\"count\" : 1 }\r\n", With([](Sample& s) {
                     s.text = "a";
                     s.count = 1;
                 })},
        ReadCase{"the last of repeated members wins", R"({"count":1,"count":2,"tags":["a"],"tags":["b","c"]})",
                 With([](Sample& s) {
                     s.count = 2;
                     // A repeated list replaces the earlier one and is not appended to it: the
                     // result is b, c and not a, b, c.
                     s.tags = {"b", "c"};
                 })},
        ReadCase{"a repeated record takes both, the later members winning",
                 R"({"payout":{"currency":"A","amount":1},"payout":{"amount":2}})", With([](Sample& s) {
                     // A repeated record is merged instead. The second object names only amount,
                     // so currency stays "A" from the first while amount goes from 1 to 2.
                     s.payout = {"A", 2};
                 })}));

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsSample,
    testing::Values(
        ReadCase{"a number keeps its exact text", R"({"text":1.50})", With([](Sample& s) { s.text = "1.50"; })},
        ReadCase{"negative zero", R"({"text":-0 })", With([](Sample& s) { s.text = "-0"; })},
        ReadCase{"an exponent", R"({"text":1e3})", With([](Sample& s) { s.text = "1e3"; })},
        ReadCase{"an integer past 64 bits", R"({"text":123456789012345678901234567890})",
                 With([](Sample& s) { s.text = "123456789012345678901234567890"; })},
        ReadCase{"true", R"({"text":true})", With([](Sample& s) { s.text = "true"; })},
        ReadCase{"false", R"({"text":false})", With([](Sample& s) { s.text = "false"; })},
        ReadCase{"an object as its JSON text", R"({"text":{"a": [1, 2]} })",
                 With([](Sample& s) { s.text = R"({"a": [1, 2]})"; })},
        ReadCase{"an array as its JSON text", R"({"text":[1,"x"]})", With([](Sample& s) { s.text = R"([1,"x"])"; })},
        ReadCase{"escapes decoded", R"({"text":"q\"b\\c\/\u00e9\n\ud83d\ude00"})",
                 With([](Sample& s) { s.text = "q\"b\\c/\u00e9\n\U0001F600"; })},
        ReadCase{"UTF-8 kept", "{\"text\":\"\xc3\xa9\xe2\x82\xac\"}",
                 With([](Sample& s) { s.text = "\xc3\xa9\xe2\x82\xac"; })},
        ReadCase{"a NUL inside", R"({"text":"a\u0000b"})", With([](Sample& s) { s.text = std::string("a\0b", 3); })},
        ReadCase{"empty", R"({"text":""})", With([](Sample& s) { s.text = ""; })}));

// Numeric members also take their value from a string, and there the form is looser than in bare
// JSON: "+5" and "007" are read as 5 and 7, though JSON has no such numbers.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadsSample,
    testing::Values(
        ReadCase{"int32 limits", R"({"count":-2147483648,"numbers":[2147483647,-0]})", With([](Sample& s) {
                     s.count = std::numeric_limits<std::int32_t>::min();
                     // A negative zero is a valid integer and comes out as plain 0.
                     s.numbers = {std::numeric_limits<std::int32_t>::max(), 0};
                 })},
        ReadCase{"int64 limits", R"({"big":-9223372036854775808})",
                 With([](Sample& s) { s.big = std::numeric_limits<std::int64_t>::min(); })},
        ReadCase{"numeric texts for integers", R"({"count":"12","big":"-9007199254740993","numbers":["+5","007"]})",
                 With([](Sample& s) {
                     s.count = 12;
                     // The magnitude is 2^53 + 1, which a double cannot hold. Converting by way of
                     // double would give -9007199254740992 and fail here.
                     s.big = -9007199254740993;
                     s.numbers = {5, 7};
                 })},
        ReadCase{"floating members", R"({"ratio":0.1,"value":-2.5e-3})", With([](Sample& s) {
                     // Compared for exact equality, so the reader has to round to the same float
                     // and double as the literals in this file.
                     s.ratio = 0.1f;
                     s.value = -2.5e-3;
                 })},
        ReadCase{"an integer for a floating member", R"({"ratio":3,"value":9007199254740993})", With([](Sample& s) {
                     s.ratio = 3.0f;
                     // 2^53 + 1 lies halfway between the doubles ...992 and ...994, and rounding
                     // to even picks ...992. An integer too precise for the member is rounded, not
                     // refused.
                     s.value = 9007199254740992.0;
                 })},
        ReadCase{"numeric texts for floating members", R"({"ratio":"1.25","value":"+1e2"})", With([](Sample& s) {
                     s.ratio = 1.25f;
                     s.value = 100.0;
                 })},
        ReadCase{"true and false, also as text", R"({"flag":"TRUE","switches":[true,false,"false",null]})",
                 With([](Sample& s) {
                     s.flag = true;
                     // The null takes a place in the list and counts as false, so four elements in
                     // the text give four in the vector.
                     s.switches = {true, false, false, false};
                 })}));

// Records inside records and lists follow the same rules as at the top: keys match without regard
// to case, unknown ones are skipped and absent ones leave the default.
INSTANTIATE_TEST_SUITE_P(
    Nested, ReadsSample,
    testing::Values(
        ReadCase{"a record and a list of records",
                 R"({"payout":{"currency":"USD","amount":5},"payouts":[{"amount":1},{"CURRENCY":"EUR","x":[]}]})",
                 With([](Sample& s) {
                     s.payout = {"USD", 5};
                     // The first element has no currency and the second no amount, so each must
                     // start from a fresh Payout. Values carried over from the element before
                     // would show up here.
                     s.payouts = {{"", 1}, {"EUR", 0}};
                 })},
        ReadCase{"lists of texts and integers", R"({"tags":["x",2,true],"numbers":[1,"2"]})", With([](Sample& s) {
                     s.tags = {"x", "2", "true"};
                     s.numbers = {1, 2};
                 })},
        ReadCase{"a null element is a default one", R"({"payouts":[null,{"amount":2}],"tags":[null]})",
                 With([](Sample& s) {
                     // A null keeps its position as a default Payout, so the element after it
                     // stays at index 1.
                     s.payouts = {{}, {"", 2}};
                     // The default here is that of a bare std::string, which is empty, and not the
                     // "default" that Sample gives its own text member.
                     s.tags = {""};
                 })},
        ReadCase{"empty lists", R"({"payouts":[],"tags":[],"switches":[]})", Sample{}}));

// One text the reader must refuse. Only the start of the message is fixed, so a row can end its
// reason before details such as "found an object".
struct FailCase {
    const char* label;
    std::string text;
    std::string reason;  // the start of the failure's message
};

void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.label;
}

// Like ReadsSample, an empty fixture shared by the tables below.
class RefusesSample : public testing::TestWithParam<FailCase> {};

TEST_P(RefusesSample, WithAReasonNamingTheProblem) {
    auto read = json::ReadObject<Sample>(GetParam().text);
    ASSERT_FALSE(read.has_value());
    // substr shortens its count to what is there, so a message shorter than the reason simply
    // compares unequal. The whole message is printed on failure.
    EXPECT_EQ(read.error().message.substr(0, GetParam().reason.size()), GetParam().reason) << read.error().message;
}

// Well-formed JSON whose values do not fit their members. Wrong form and wrong size have different
// reasons: 1.5 and even 1e3 are "expected an integer", while 2147483648, one past the int32
// maximum, is "out of range". Strings holding numbers are split the same way, and blanks in them
// are not trimmed. 1e39 would fit a double but not the float member ratio. Paths count elements
// from 0, as in 'payouts[0].amount'.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RefusesSample,
    testing::Values(
        FailCase{"a text that is not a number for an integer", R"({"count":"abc"})",
                 "member 'count': expected an integer"},
        FailCase{"a fraction for an integer", R"({"count":1.5})", "member 'count': expected an integer"},
        FailCase{"an exponent for an integer", R"({"count":1e3})", "member 'count': expected an integer"},
        FailCase{"2^31 for an int32", R"({"count":2147483648})", "member 'count': integer out of range"},
        FailCase{"below the int32 range", R"({"count":-2147483649})", "member 'count': integer out of range"},
        FailCase{"2^63 for an int64", R"({"big":9223372036854775808})", "member 'big': integer out of range"},
        FailCase{"a numeric text out of range", R"({"count":"2147483648"})", "member 'count': integer out of range"},
        FailCase{"a fractional text for an integer", R"({"count":"12.5"})", "member 'count': expected an integer"},
        FailCase{"a padded text for an integer", R"({"count":" 12"})", "member 'count': expected an integer"},
        FailCase{"an empty text for an integer", R"({"count":""})", "member 'count': expected an integer"},
        FailCase{"a sign alone", R"({"count":"-"})", "member 'count': expected an integer"},
        FailCase{"an object for an integer", R"({"count":{}})", "member 'count': expected an integer, found an object"},
        FailCase{"a number for true or false", R"({"flag":1})", "member 'flag': expected true or false"},
        FailCase{"a word for true or false", R"({"flag":"yes"})", "member 'flag': expected true or false"},
        FailCase{"a text for a floating member", R"({"value":"abc"})", "member 'value': expected a number"},
        FailCase{"out of the float range", R"({"ratio":1e39})", "member 'ratio': number out of range"},
        FailCase{"out of the double range", R"({"value":1e400})", "member 'value': number out of range"},
        FailCase{"an array for a record", R"({"payout":[1]})", "member 'payout': expected an object, found an array"},
        FailCase{"an object for a list", R"({"payouts":{}})", "member 'payouts': expected an array, found an object"},
        FailCase{"a list of non-objects", R"({"payouts":[{},1]})",
                 "element 'payouts[1]': expected an object, found a number"},
        FailCase{"a bad member inside a list", R"({"payouts":[{"amount":"x"}]})",
                 "member 'payouts[0].amount': expected an integer"},
        FailCase{"an array at the top", "[]", "expected an object at the top level, found an array"},
        FailCase{"a text at the top", R"("x")", "expected an object at the top level, found a text"}));

// Texts that break the JSON grammar or the encoding. They are refused even when the members before
// the break were read well, and also when the break sits in a member the record does not have, so
// skipping a value still means checking it. A bad literal names its member, while a missing comma
// or an unclosed string gives the bare reason. The bytes \xc3\x28 are a lead byte without its
// continuation, and \xed\xa0\x80 encodes a surrogate, which UTF-8 forbids.
INSTANTIATE_TEST_SUITE_P(
    Malformed, RefusesSample,
    testing::Values(
        FailCase{"empty", "", "empty document"}, FailCase{"only white space", "  \n", "empty document"},
        FailCase{"truncated", R"({"text":"a","payouts":[{"amount":1})", "member 'payouts': malformed JSON"},
        FailCase{"truncated inside a text", R"({"text":"a)", "malformed JSON"},
        FailCase{"a missing comma", R"({"text":"a" "count":1})", "malformed JSON"},
        FailCase{"a trailing comma", R"({"text":"a",})", "malformed JSON"},
        FailCase{"content after the document", R"({} {})", "malformed JSON"},
        FailCase{"a bad literal", R"({"flag":tru})", "member 'flag': malformed JSON"},
        FailCase{"a bad number for a text", R"({"text":01})", "member 'text': malformed JSON"},
        FailCase{"a bad escape", R"({"text":"\q"})", "member 'text': malformed JSON"},
        FailCase{"a lone surrogate", R"({"text":"\ud800"})", "member 'text': malformed JSON"},
        FailCase{"a control character in a text", "{\"text\":\"a\x01\"}", "malformed JSON"},
        FailCase{"a malformed object kept as text", R"({"text":{"a":tru}})", "member 'text': malformed JSON"},
        FailCase{"a bad literal in an extra member", R"({"extra":[1,{"a":nul}]})", "member 'extra': malformed JSON"},
        FailCase{"a colon after a member instead of a comma", R"({"other":"x":[1],"z":"e"},"text":"b"})",
                 "malformed JSON"},
        FailCase{"a colon after a read member", R"({"text":"x":1})", "malformed JSON"},
        FailCase{"a missing value", R"({"text":})", "member 'text': malformed JSON"},
        FailCase{"a missing element", R"({"payouts":[,{}]})", "element 'payouts[0]': malformed JSON"},
        FailCase{"a list cut short", R"({"tags":["a")", "malformed JSON: the document ends early"},
        FailCase{"a key that is not a text", R"({"text":"a",1:2})", "malformed JSON"},
        FailCase{"a bad escape in a key", R"({"te\qxt":"a"})", "malformed JSON"},
        FailCase{"an object kept as text, cut short inside", R"({"text":{"a":[1,2},"count":1})",
                 "member 'text': malformed JSON"},
        FailCase{"mismatched brackets in an extra member", R"({"extra":[1,2},"x":]})",
                 "member 'extra': malformed JSON"},
        FailCase{"a bad escape in an extra member", R"({"extra":"\x"})", "member 'extra': malformed JSON"},
        FailCase{"invalid UTF-8", "{\"text\":\"\xc3\x28\"}", "invalid UTF-8"},
        FailCase{"invalid UTF-8 in an extra member", "{\"extra\":\"\xed\xa0\x80\"}", "invalid UTF-8"},
        FailCase{"deep nesting in an extra member",
                 "{\"extra\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
                 "member 'extra': the document nests too deeply"}));

// An empty array is a success with an empty list, not an error.
TEST(JsonReadArray, ReadsAListOfRecords) {
    auto empty = json::ReadArray<Payout>("[]");
    ASSERT_TRUE(empty.has_value()) << empty.error().message;
    EXPECT_TRUE(empty->empty());

    auto two = json::ReadArray<Payout>(R"([{"currency":"USD","amount":1},null,{"AMOUNT":"3"}])");
    ASSERT_TRUE(two.has_value()) << two.error().message;
    // Three elements come back: the null becomes a default Payout, and the last one matches
    // "AMOUNT" and takes its number from a string.
    EXPECT_EQ(*two, (std::vector<Payout>{{"USD", 1}, {}, {"", 3}}));
}

// With no member above the list, paths start at the index itself: '[1]' for an element and
// '[0].amount' for a member within one.
TEST(JsonReadArray, RefusesOtherShapes) {
    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {Case{"{}", "expected an array at the top level, found an object"},
                          Case{"[1,2]", "element '[0]': expected an object, found a number"},
                          Case{R"([{},"x"])", "element '[1]': expected an object, found a text"},
                          Case{R"([{"amount":1.5}])", "member '[0].amount': expected an integer"},
                          Case{"[{}", "malformed JSON"}, Case{"", "empty document"}}) {
        auto read = json::ReadArray<Payout>(c.text);
        ASSERT_FALSE(read.has_value()) << c.text;
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // does not search the rest of the message.
        EXPECT_EQ(read.error().message.rfind(c.reason, 0), 0u) << c.text << ": " << read.error().message;
    }
}

// Long lists take the reader's paths for many elements: the keys of one
// element matched against those of the one before, and room made for the
// rest from the first elements. Keys that change order, case or spelling
// midway must still land in the right members.
TEST(JsonReadArray, ReadsLongListsWhateverTheKeysOfEachElement) {
    // The text and the expected list grow together, one element per turn. Five shapes take turns,
    // so each element has a different layout from the one before it.
    std::string text = "[";
    std::vector<Payout> expected;
    for (int i = 0; i < 300; ++i) {
        // Every eleventh separator has white space around the comma. As 11 and 5 share no factor,
        // it comes before each of the five shapes in turn: 11 is shape 1, 22 is shape 2, and so
        // on.
        if (i) text += i % 11 == 0 ? " ,\n " : ",";
        std::string n = std::to_string(i);
        switch (i % 5) {
            case 0:
                text += R"({"currency":"C)" + n + R"(","amount":)" + n + "}";
                expected.push_back({"C" + n, i});
                break;
            case 1:
                // Keys in the opposite order to the shape before, with the amount given as a
                // string.
                text += R"({"amount":")" + n + R"(","currency":"C)" + n + R"("})";
                expected.push_back({"C" + n, i});
                break;
            case 2:
                // The nested amount of 99 belongs to the skipped member and must not reach the
                // Payout. For i = 7 the result is "C7" and 7, the C coming from the escape.
                text += R"({"CURRENCY":"\u0043)" + n + R"(","extra":{"amount":99},"AMOUNT":)" + n + "}";
                expected.push_back({"C" + n, i});
                break;
            case 3:
                text += "null";
                expected.push_back({});
                break;
            default:
                text += R"({ "amoun\u0074" : )" + n + R"( , "currenc" : "no" })";
                expected.push_back({"", i});
                break;
        }
    }
    text += "]";
    auto inPlace = json::ReadArray<Payout>(text);
    ASSERT_TRUE(inPlace.has_value()) << inPlace.error().message;
    EXPECT_EQ(*inPlace, expected);
    // The same characters again, now passed as a string_view. This also relies on the first read
    // having left the text unchanged.
    auto copied = json::ReadArray<Payout>(std::string_view(text));
    ASSERT_TRUE(copied.has_value()) << copied.error().message;
    EXPECT_EQ(*copied, expected);
}

// A long list that is a small part of its document reads whole, and so do
// the lists after it (the room made for the first from the tokens left is
// far too much here).
TEST(JsonReadObject, ReadsLongListsBesideOtherMembers) {
    std::string payouts, tags;
    // The conditional puts a comma before each element but the first, since a trailing comma would
    // be refused.
    for (int i = 0; i < 40; ++i) payouts += (i ? "," : "") + std::string(R"({"amount":)") + std::to_string(i) + "}";
    for (int i = 0; i < 3000; ++i) tags += (i ? "," : "") + std::string("\"t") + std::to_string(i) + "\"";
    // An ignored member of 20000 characters between the two lists makes the document long without
    // adding elements.
    std::string filler(20000, 'x');
    auto read = json::ReadObject<Sample>(R"({"payouts":[)" + payouts + R"(],"other":")" + filler + R"(","tags":[)" +
                                         tags + R"(],"payout":{"amount":3},"count":7})");
    ASSERT_TRUE(read.has_value()) << read.error().message;
    ASSERT_EQ(read->payouts.size(), 40u);
    EXPECT_EQ(read->payouts[39].amount, 39);
    ASSERT_EQ(read->tags.size(), 3000u);
    EXPECT_EQ(read->tags[2999], "t2999");
    // These two members follow both long lists, so right values show that reading went on from the
    // proper place after each list.
    EXPECT_EQ(read->payout.amount, 3);
    EXPECT_EQ(read->count, 7);
}

// Only the wire name "click-url" counts. The C++ name "clickUrl" is an unknown key here; if it
// matched, its "no" would win as the later member.
TEST(JsonRecordNamed, MatchesWireNamesThatAreNotIdentifiers) {
    auto read = json::ReadObject<Wire>(R"({"CLICK-URL":"https://x.test/?a=1","clickUrl":"no","n":2})");
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(*read, (Wire{"https://x.test/?a=1", 2}));
}

// The reader recurses for records and lists; its depth bound, not the stack,
// decides where a document that nests too deeply fails.
TEST(JsonRecordDepth, DeepRecordsReadUpToTheBound) {
    auto shallow = json::ReadObject<Tree>(jsontest::NestedTrees(200));
    ASSERT_TRUE(shallow.has_value()) << shallow.error().message;
    // Walks the tree by pointer into the record, which owns all levels, so nothing is copied on
    // the way down.
    const Tree* t = &*shallow;
    // Starts at 1 for the root. The innermost tree has an empty list of children, which ends the
    // loop at 200.
    int levels = 1;
    while (!t->children.empty()) {
        t = &t->children[0];
        ++levels;
    }
    EXPECT_EQ(levels, 200);

    // This must come back as an ordinary error instead of exhausting the stack.
    auto deep = json::ReadObject<Tree>(jsontest::NestedTrees(100000));
    ASSERT_FALSE(deep.has_value());
    // Looked for anywhere in the message, because a path to the member can stand before the
    // reason.
    EXPECT_NE(deep.error().message.find("the document nests too deeply"), std::string::npos);
}

// Each thread has its own parser.
TEST(JsonRecordThreads, ReadsRunSideBySide) {
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, with each thread writing only its own
    // element, so no lock is needed.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop goes on changing it. The counters are taken by reference
        // and outlive the threads, which are joined below.
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 200; ++i) {
                std::string text = R"({"count":)" + std::to_string(t * 1000 + i) + R"(,"tags":["a","b"]})";
                auto read = json::ReadObject<Sample>(text);
                // The numbers of different threads do not overlap (0 to 199, 1000 to 1199 and so
                // on), so a result from another thread's text would not be counted.
                if (read && read->count == t * 1000 + i && read->tags.size() == 2) ++good[t];
            }
        });
    }
    // Joining makes the counters complete and visible here. Destroying a thread that is still
    // joinable would end the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good, std::vector<int>(4, 200));
}

// Checks grammar and encoding with no record to fit, so 1e400 passes here although reading it into
// a double is refused.
TEST(JsonIsValid, AcceptsOneWellFormedDocumentOfAnyKind) {
    // Any number the grammar allows, however large.
    for (const char* text : {"{}", "[]", "1", "-0.5e3", "\"s\"", "null", "true", " [1, {\"a\":[]}] \n", "1 ",
                             "[47000000662066257920,1e400]"})
        EXPECT_TRUE(json::IsValid(text)) << text;
    for (const char* text :
         {"", "{", "[1,]", "{} {}", "1 2", "\"a\" \"b\"", "tru", "01", "\"\xff\"", "{\"a\"}", "[1 2]", "[\"\\q\"]",
          "{\"a\":\"x\":[1]},\"b\":1}", "[1:2]", "{\"a\":1,}", "[{]}", "\"a\\u00\""})
        EXPECT_FALSE(json::IsValid(text)) << text;
}

}  // namespace
