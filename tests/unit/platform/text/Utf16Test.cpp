/*
 * Checks text that is stored as UTF-8 but counted and cut in UTF-16 units. One table runs each
 * input through counting, converting and repairing, which must agree with each other. Further
 * tests cover surrogate pairs, substrings, prefixes and suffixes. The rule behind them all is that
 * damage turns into U+FFFD, be it bad bytes in the input or a pair split by a cut.
 */
#include "platform/text/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// U+FFFD, the replacement character, in its three UTF-8 bytes; it counts as one UTF-16 unit.
const std::string kFffd = "\xef\xbf\xbd";

struct LengthCase {
    // Where a letter that is also a hex digit follows an escape, the literal is split in two:
    // "\x82A" would be read as one escape.
    std::string utf8;
    std::size_t units;
    std::string repaired;  // ReplaceInvalid(utf8)
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    // Printed as hex bytes since the text may be ill-formed. Reading them as unsigned keeps 0xff
    // from showing as ffffffff where char is signed.
    for (unsigned char b : c.utf8) *os << std::hex << static_cast<int>(b) << ' ';
}

class Utf16Counting : public testing::TestWithParam<LengthCase> {};

// An ill-formed example: in E2 82 41 the first two bytes begin a three-byte character that breaks
// off, so together they give one U+FFFD, then "A" follows, two units in all. ED A0 80 gives three
// instead, because after ED the byte A0 is not allowed, so no two of these bytes belong together.
TEST_P(Utf16Counting, CountsUnitsAndReadsBadBytesAsReplacement) {
    const auto& c = GetParam();
    EXPECT_EQ(utf16::Length(c.utf8), c.units);
    EXPECT_EQ(utf16::FromUtf8(c.utf8).size(), c.units);
    EXPECT_EQ(utf16::ReplaceInvalid(c.utf8), c.repaired);
    // Going to UTF-16 and back must equal the direct repair, so both follow the same rule for
    // where one bad sequence ends.
    EXPECT_EQ(utf16::ToUtf8(utf16::FromUtf8(c.utf8)), c.repaired);
}

// The last case passes a length of 3 because a plain literal would end at its zero byte; a zero
// counts as an ordinary unit.
INSTANTIATE_TEST_SUITE_P(WellFormed, Utf16Counting,
                         testing::Values(LengthCase{"", 0, ""}, LengthCase{"abc", 3, "abc"},
                                         LengthCase{"\u00e9", 1, "\u00e9"}, LengthCase{"\u20ac", 1, "\u20ac"},
                                         LengthCase{"\U0001F600", 2, "\U0001F600"},
                                         LengthCase{"a\U0001F600b", 4, "a\U0001F600b"},
                                         LengthCase{"\U0010FFFF", 2, "\U0010FFFF"}, LengthCase{"\uFFFD", 1, "\uFFFD"},
                                         LengthCase{std::string("a\0b", 3), 3, std::string("a\0b", 3)}));

// One U+FFFD per maximal ill-formed subsequence.
INSTANTIATE_TEST_SUITE_P(IllFormed, Utf16Counting,
                         testing::Values(LengthCase{"\xff", 1, kFffd}, LengthCase{"\x80", 1, kFffd},
                                         LengthCase{"\xe2\x82", 1, kFffd},  // truncated at the end
                                         LengthCase{"\xe2\x82"
                                                    "A",
                                                    2, kFffd + "A"},            // truncated before ASCII
                                         LengthCase{"\xf0\x9f\x98", 1, kFffd},  // truncated emoji
                                         LengthCase{"\xf0\x9f\x98\xf0\x9f\x98\x80", 3, kFffd + "\U0001F600"},
                                         LengthCase{"\xc0\xaf", 2, kFffd + kFffd},              // overlong "/"
                                         LengthCase{"\xe0\x80\xaf", 3, kFffd + kFffd + kFffd},  // overlong 3-byte
                                         LengthCase{"\xed\xa0\x80", 3, kFffd + kFffd + kFffd},  // an encoded surrogate
                                         LengthCase{"\xf4\x90\x80\x80", 4,
                                                    kFffd + kFffd + kFffd + kFffd},  // past U+10FFFF
                                         LengthCase{"\xf8\x88\x80\x80\x80", 5, kFffd + kFffd + kFffd + kFffd + kFffd},
                                         LengthCase{"a\xc3", 2, "a" + kFffd}));

TEST(Utf16, ConvertsSurrogatePairsAndRepairsUnpairedHalves) {
    // The pair is derived from 0x1F600 - 0x10000 = 0xF600: its upper ten bits, 0x3D, are added to
    // D800 and its lower ten, 0x200, to DC00.
    EXPECT_EQ(utf16::FromUtf8("a\U0001F600"), (std::u16string{u'a', 0xD83D, 0xDE00}));
    EXPECT_EQ(utf16::ToUtf8(std::u16string{u'a', 0xD83D, 0xDE00}), "a\U0001F600");
    EXPECT_EQ(utf16::ToUtf8(std::u16string{0xD83D}), kFffd);
    EXPECT_EQ(utf16::ToUtf8(std::u16string{0xDE00, u'x'}), kFffd + "x");
    EXPECT_EQ(utf16::ToUtf8(std::u16string{0xDE00, 0xD83D}), kFffd + kFffd);  // reversed pair
    // The first D83D is followed by another high half and stands alone, while the second still
    // finds its partner.
    EXPECT_EQ(utf16::ToUtf8(std::u16string{0xD83D, 0xD83D, 0xDE00}), kFffd + "\U0001F600");
}

struct CutCase {
    // Both in UTF-16 units, not bytes or characters.
    std::size_t start, count;
    std::string expected;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.start << "+" << c.count;
}

// "a😀b€": units a, D83D, DE00, b, €.
class Utf16Substring : public testing::TestWithParam<CutCase> {};

// A cut through the emoji leaves half a pair, which becomes U+FFFD: units 0 and 1 give "a" plus
// the replacement, units 2 and 3 the replacement plus "b".
TEST_P(Utf16Substring, CutsByUnits) {
    EXPECT_EQ(utf16::Substring("a\U0001F600b\u20ac", GetParam().start, GetParam().count), GetParam().expected);
}

// A start at or past the end gives an empty string, where std::u16string::substr would throw for
// one past it. A count that is too large is cut to what is left; the npos cases make sure that
// start + count does not wrap around.
INSTANTIATE_TEST_SUITE_P(Cases, Utf16Substring,
                         testing::Values(CutCase{0, 0, ""}, CutCase{0, 1, "a"}, CutCase{0, 2, "a" + kFffd},
                                         CutCase{0, 3, "a\U0001F600"}, CutCase{1, 2, "\U0001F600"},
                                         CutCase{2, 1, kFffd}, CutCase{2, 2, kFffd + "b"}, CutCase{3, 2, "b\u20ac"},
                                         CutCase{4, 10, "\u20ac"}, CutCase{5, 1, ""}, CutCase{99, 1, ""},
                                         CutCase{0, std::u16string::npos, "a\U0001F600b\u20ac"},
                                         CutCase{std::u16string::npos, std::u16string::npos, ""}));

TEST(Utf16, PrefixAndSuffixTakeExactlyTheUnitsAsked) {
    for (std::string text : {std::string("a\U0001F600b\u20ac"), std::string("\U0001F600\U0001F600"), std::string("abc"),
                             std::string("x\xe2\x82y"), std::string()}) {
        std::size_t length = utf16::Length(text);
        // Runs one past the length, so that asking for too much is covered as well.
        for (std::size_t n = 0; n <= length + 1; ++n) {
            std::size_t expected = std::min(n, length);
            // Holds even when the cut splits a pair, because the half left over is replaced by
            // U+FFFD, which is one unit too.
            EXPECT_EQ(utf16::Length(utf16::Prefix(text, n)), expected) << text << " " << n;
            EXPECT_EQ(utf16::Length(utf16::Suffix(text, n)), expected) << text << " " << n;
        }
        // Compared with the repaired text rather than the input: even a cut that keeps everything
        // replaces bad bytes, as in "x\xe2\x82y", which has three units.
        EXPECT_EQ(utf16::Prefix(text, length), utf16::ReplaceInvalid(text));
        EXPECT_EQ(utf16::Suffix(text, length), utf16::ReplaceInvalid(text));
    }
    EXPECT_EQ(utf16::Suffix("a\U0001F600b", 1), "b");
    // The two last units are DE00 and "b"; the low half has lost its partner and is replaced.
    EXPECT_EQ(utf16::Suffix("a\U0001F600b", 2), kFffd + "b");
    EXPECT_EQ(utf16::Suffix("a\U0001F600b", 3), "\U0001F600b");
}

}  // namespace
