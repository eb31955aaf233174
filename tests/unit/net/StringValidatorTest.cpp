/*
 * Pins the exact behavior of a string helper that signs argument lists, hashes and Base64-codes
 * text, picks values out of "key:value,key:value" text, checks input against lengths and character
 * sets, and formats Unix times. A validator is built from a signing key and, optionally, a
 * culture; the key enters the signature and the culture the dates. Text goes in and comes out as
 * UTF-8, but lengths, sets and matching work on UTF-16 units, which is why many cases use emoji:
 * each takes two units. Most groups are tables run by one parameterized test.
 */
#include "net/StringValidator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/crypto/Digest.h"
#include "platform/time/IcuCulture.h"
#include "support/FakePlatform.h"

namespace {

// Forty ASCII characters, appended after the accumulated values when a signature is calculated.
const std::string kKey = "0123456789abcdefghijABCDEFGHIJ0123456789";
// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string kFffd = "\xef\xbf\xbd";

class StringValidatorTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each TEST_F, so tests don't share this object. It has no
    // culture, hence date formatting would give empty text here.
    StringValidator v{kKey};
};

// --- signature -----------------------------------------------------------------

struct SecretCase {
    std::vector<std::string> arguments;
    // Leaving the key out lets the table show just what the arguments contribute; the test appends
    // it.
    std::string accumulated;  // what is hashed before the key
};

void PrintTo(const SecretCase& c, std::ostream* os) {
    for (const auto& a : c.arguments) *os << '"' << a << "\" ";
}

class CalculateSecret : public testing::TestWithParam<SecretCase> {};

// For "intent=GetTransactions" and "userId=17" the hashed text is "GetTransactions17" followed by
// the key, with no separator between the pieces.
TEST_P(CalculateSecret, HashesTheValuePiecesThenTheKey) {
    StringValidator v(kKey);
    EXPECT_EQ(v.CalculateSecret(GetParam().arguments), crypto::Sha1Hex(GetParam().accumulated + kKey));
}

// An argument contributes what lies between its first and second "=": "a=b=c" gives "b",
// "json=abc==" loses its fill and gives "abc", and "k==" gives nothing. Arguments count in the
// order given, so "12" and "21" lead to different signatures.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculateSecret,
    testing::Values(SecretCase{{"intent=GetTransactions", "userId=17"}, "GetTransactions17"},
                    SecretCase{{"intent=CheckEmailExists", "email=ann@example.com"}, "CheckEmailExistsann@example.com"},
                    SecretCase{{"a=b=c"}, "b"}, SecretCase{{"a="}, ""}, SecretCase{{"a=", "b=1"}, "1"},
                    SecretCase{{"json=abc=="}, "abc"}, SecretCase{{"=v"}, "v"}, SecretCase{{"k=="}, ""},
                    SecretCase{{"a=1", "b=2"}, "12"}, SecretCase{{"b=2", "a=1"}, "21"}, SecretCase{{}, ""},
                    SecretCase{{"name=Zo\u00eb\U0001F600"}, "Zo\u00eb\U0001F600"},
                    // Without any "=" an argument adds nothing.
                    SecretCase{{"intent", "x=1"}, "1"}));

// The table above computes its expectations with Sha1Hex, so an error in that function would show
// on both sides. A literal digest catches it, as well as a change in what is hashed.
TEST(CalculateSecret, IsTheKnownSignatureForTheTestKey) {
    std::string secret = StringValidator(kKey).CalculateSecret({"intent=GetTransactions", "userId=17"});
    EXPECT_EQ(secret, "8d044cce2ba560da6b33cd63de6c71a3e222198f");
    // The key matters.
    EXPECT_NE(StringValidator(kKey + "x").CalculateSecret({"intent=GetTransactions", "userId=17"}), secret);
}

// The platform object is declared before the validator and therefore outlives it. The signature
// shows which key was taken, and a non-empty date shows that a culture was passed on too.
TEST(CalculateSecret, ForTakesThePlatformsKeyAndCulture) {
    FakePlatform fake;
    StringValidator v = StringValidator::For(fake.platform);
    EXPECT_EQ(v.CalculateSecret({"intent=GetTransactions", "userId=17"}),
              crypto::Sha1Hex("GetTransactions17" + fake.settings.backend.signing_key));
    EXPECT_EQ(v.UnixToShortDate(1798038245), "12/23/2026");
}

// Fixed digests pin the lower-case hex form. The last input mixes two-byte and four-byte UTF-8
// characters, so hashing any other encoding of the text would give a different result.
TEST_F(StringValidatorTest, DigestsAreLowercaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(v.SHA1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(v.SHA256("password"), "5e8d4429dcf0d91fefd5339ec971b1781d339b12122d5eebe1fdfa6b2e1a61e7");
    EXPECT_EQ(v.SHA256("P\u00e4ssw\u00f6rd\U0001F600"),
              "ca79bf773ac9a769c36ad0c4af8b494c99c8da3ee4d085b6f86043a586837f25");
}

TEST_F(StringValidatorTest, Base64OfText) {
    EXPECT_EQ(v.Base64Encode("+49 170 1234567"), "KzQ5IDE3MCAxMjM0NTY3");
    // The text is nine bytes in UTF-8 (1 + 1 + 2 + 1 + 4), which makes twelve Base64 characters
    // and no fill.
    EXPECT_EQ(v.Base64Encode("Zo\u00eb \U0001F600"), "Wm/DqyDwn5iA");
    auto decoded = v.Base64Decode("Wm/DqyDwn5iA");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, "Zo\u00eb \U0001F600");
    EXPECT_EQ(v.Base64Decode("").value(), "");
    // Bytes that are not UTF-8 read as U+FFFD.
    EXPECT_EQ(v.Base64Decode("/w==").value(), kFffd);
    // "YcM=" holds the bytes 61 C3: an "a", then a UTF-8 lead byte whose continuation is absent.
    // Decoding still succeeds and replaces just the broken part.
    EXPECT_EQ(v.Base64Decode("YcM=").value(), "a" + kFffd);
    // Broken Base64 is an error, unlike broken UTF-8 inside valid Base64. A space is outside the
    // alphabet, and "Zg" lacks the "==" that would fill its group of four.
    EXPECT_FALSE(v.Base64Decode("not base64").has_value());
    EXPECT_FALSE(v.Base64Decode("Zg").has_value());
}

// --- DecodeVar -----------------------------------------------------------------

struct DecodeCase {
    // An empty value is expected both when var isn't found and when nothing follows it, so a
    // caller can't tell the two apart.
    std::string str, var, value;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << '"' << c.str << "\" / \"" << c.var << '"';
}

class DecodeVar : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeVar, FindsTheFirstMatchAndReadsToTheNextComma) {
    EXPECT_EQ(StringValidator(kKey).DecodeVar(GetParam().str, GetParam().var), GetParam().value);
}

// After a match one unit is skipped, whatever it is, and the rest is read up to a comma. In
// "coinsEarned:40,coins:7" the key "coins" matches at the start, "E" is skipped and "arned:40"
// remains. In "name:coins,coins:7" the match is in the value, so the skipped unit is the comma
// itself. In "ttoken:abc" the second "t" breaks the match begun by the first and is used up,
// leaving "oken", which can't match.
INSTANTIATE_TEST_SUITE_P(
    Walk, DecodeVar,
    testing::Values(DecodeCase{"token:abc,userId:5", "userId", "5"}, DecodeCase{"token:abc,userId:5", "token", "abc"},
                    DecodeCase{"token:abc,userId:5", "email", ""},
                    // The unit that breaks a match is not retried as a new start.
                    DecodeCase{"ttoken:abc", "token", ""}, DecodeCase{"aab:1", "ab", ""},
                    DecodeCase{"xtoken:abc", "token", "abc"},
                    // The first occurrence wins, inside a longer key or a value too.
                    DecodeCase{"coinsEarned:40,coins:7", "coins", "arned:40"},
                    DecodeCase{"name:coins,coins:7", "coins", "coins:7"}, DecodeCase{"a:x,b:y", "b", "y"},
                    // Nothing after the separator.
                    DecodeCase{"userId:5,token", "token", ""}, DecodeCase{"token:,x:1", "token", ""},
                    DecodeCase{"token:", "token", ""}, DecodeCase{"token", "token", ""},
                    DecodeCase{"token:a", "token", "a"},
                    // Whatever follows the key is skipped as the separator.
                    DecodeCase{"token=abc", "token", "abc"}, DecodeCase{"tokenabc", "token", "bc"},
                    DecodeCase{"token::", "token", ":"}, DecodeCase{"token:a:b,c", "token", "a:b"},
                    DecodeCase{"", "token", ""}, DecodeCase{"token:abc", "", ""}, DecodeCase{"", "", ""},
                    DecodeCase{"tok", "token", ""}, DecodeCase{"Token:abc", "token", ""}));

// Matching runs on UTF-16 units. U+1F600 is the pair D83D DE00: as a separator its D83D is skipped
// and the lone DE00 turns into U+FFFD. U+1F603 is D83D DE03, so it agrees with that key in the
// first unit and fails in the second.
INSTANTIATE_TEST_SUITE_P(
    MultiByte, DecodeVar,
    testing::Values(DecodeCase{"n\u00e4me:J\u00fcrgen,\u043a\u043b\u044e\u0447:\u0437\u043d\u0430\u0447",
                               "\u043a\u043b\u044e\u0447", "\u0437\u043d\u0430\u0447"},
                    DecodeCase{"n\u00e4me:J\u00fcrgen,x:1", "n\u00e4me", "J\u00fcrgen"},
                    DecodeCase{"\U0001F600:smile,x:1", "\U0001F600", "smile"},
                    // A one-unit separator of three bytes is skipped whole...
                    DecodeCase{"k\u2192v,x", "k", "v"},
                    // ...one of two units leaves its second half, read as U+FFFD.
                    DecodeCase{"k\U0001F600v,x", "k", kFffd + "v"}, DecodeCase{"k:\U0001F600,x", "k", "\U0001F600"},
                    // The key's first unit alone (half of a pair) matches nothing.
                    DecodeCase{"\U0001F603:x", "\U0001F600", ""},
                    // Ill-formed bytes read as U+FFFD, one unit each.
                    DecodeCase{"k:\xff\xfe,x", "k", kFffd + kFffd}, DecodeCase{"\xffk:v", "k", "v"}));

// --- small predicates ------------------------------------------------------------

TEST_F(StringValidatorTest, StringIsDefined) {
    // Just these three exact texts count as undefined. Other capitalization or a surrounding space
    // makes the text defined, so no trimming or case folding may be added.
    for (const char* s : {"", "null", "NULL"}) EXPECT_FALSE(v.StringIsDefined(s)) << s;
    for (const char* s : {"Null", "nULL", " null", "0", "x", "null "}) EXPECT_TRUE(v.StringIsDefined(s)) << s;
}

TEST_F(StringValidatorTest, VLengthCountsUtf16Units) {
    EXPECT_TRUE(v.VLength("", 0, 0));
    // Both bounds are inclusive.
    EXPECT_TRUE(v.VLength("abc", 3, 3));
    EXPECT_FALSE(v.VLength("abc", 4, 10));
    EXPECT_FALSE(v.VLength("abc", 0, 2));
    EXPECT_TRUE(v.VLength("\u00e9\u20ac", 2, 2));  // 5 bytes, 2 units
    EXPECT_TRUE(v.VLength("\U0001F600", 2, 2));    // one emoji, 2 units
    EXPECT_FALSE(v.VLength("\U0001F600", 1, 1));
    // A negative minimum is accepted and simply always met.
    EXPECT_TRUE(v.VLength("abc", -5, std::numeric_limits<int>::max()));
    EXPECT_FALSE(v.VLength("abc", 3, 2));  // empty range
}

TEST_F(StringValidatorTest, VCharFindsOneCharacterCaseSensitively) {
    EXPECT_TRUE(v.VChar("ann@example.com", "@"));
    EXPECT_FALSE(v.VChar("ann.example.com", "@"));
    EXPECT_FALSE(v.VChar("abc", "A"));
    EXPECT_FALSE(v.VChar("", "a"));
    // An empty search text is not found, whereas std::string::find would report a match at 0.
    EXPECT_FALSE(v.VChar("abc", ""));
    EXPECT_TRUE(v.VChar("x\u20acy", "\u20ac"));
    EXPECT_TRUE(v.VChar("x\U0001F600", "\U0001F600"));
    // The two emoji share their first UTF-16 unit, so comparing one unit alone would wrongly
    // report a match.
    EXPECT_FALSE(v.VChar("x\U0001F603", "\U0001F600"));
    // A longer text is looked for as a run.
    EXPECT_TRUE(v.VChar("cab", "ab"));
    EXPECT_FALSE(v.VChar("acb", "ab"));
}

struct SetCase {
    std::string s, set;
    // One expected result for each of the three set functions, which are run on the same s and
    // set.
    bool contains, containsShort, allowed;
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << '"' << c.s << "\" / \"" << c.set << '"';
}

class CharacterSets : public testing::TestWithParam<SetCase> {};

TEST_P(CharacterSets, CompareUnitByUnit) {
    StringValidator v(kKey);
    const auto& c = GetParam();
    EXPECT_EQ(v.VContains(c.s, c.set), c.contains) << "VContains";
    EXPECT_EQ(v.VContainsShort(c.s, c.set), c.containsShort) << "VContainsShort";
    EXPECT_EQ(v.VAllowed(c.s, c.set), c.allowed) << "VAllowed";
}

// VContains wants each unit of the set in s, VContainsShort wants at least one, and VAllowed wants
// s to have no unit outside the set. For "ann@example" and "@." the "@" satisfies the short form,
// the absent "." fails the full one, and the letters aren't allowed. With both texts empty nothing
// is required and nothing is out of place, but there is also nothing to find, hence true, false,
// true.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterSets,
                         testing::Values(
                             //       s                 set     contains short  allowed
                             SetCase{"ann@example.com", "@.", true, true, false},
                             SetCase{"a.b@c", "@.", true, true, false},
                             SetCase{"ann@example", "@.", false, true, false},
                             SetCase{"ann", "@.", false, false, false}, SetCase{"", "", true, false, true},
                             SetCase{"", "@.", false, false, true}, SetCase{"abc", "", true, false, false},
                             SetCase{"@.", "@.", true, true, true}, SetCase{".@..@", "@.", true, true, true},
                             // A repeated required character can never be satisfied.
                             SetCase{"a@@b", "@@", false, true, false}, SetCase{"@", "@@", false, true, true},
                             SetCase{"abc", "ABC", false, false, false},  // case-sensitive
                             SetCase{"abca", "abc", true, true, true}, SetCase{"abd", "abc", false, true, false},
                             SetCase{"\u00e9t\u00e9", "\u00e9t", true, true, true},
                             SetCase{"\U0001F600", "\U0001F600", true, true, true},
                             // U+1F600 and U+1F603 share their first unit: sets hold units, not characters.
                             SetCase{"\U0001F600", "\U0001F603", false, true, false}));

struct ValidCase {
    std::string s;
    int minChars, maxChars;
    // An empty allow lifts the restriction here, although VAllowed with an empty set rejects any
    // non-empty text.
    std::string allow, forbid;
    bool valid;
};

void PrintTo(const ValidCase& c, std::ostream* os) {
    *os << '"' << c.s << '"';
}

class VValid : public testing::TestWithParam<ValidCase> {};

TEST_P(VValid, CombinesLengthAllowedAndForbidden) {
    const auto& c = GetParam();
    EXPECT_EQ(StringValidator(kKey).VValid(c.s, c.minChars, c.maxChars, c.allow, c.forbid), c.valid);
}

// All conditions must hold together. "12 3" has its space in both lists and fails, so forbid wins
// over allow. "abc" with bounds 3 and 2 fails because no length fits an inverted range.
INSTANTIATE_TEST_SUITE_P(
    Cases, VValid,
    testing::Values(ValidCase{"", 0, 30, "0123456789", "", true}, ValidCase{"abc", 3, 15, "abc", "", true},
                    ValidCase{"abc", 3, 2, "abc", "", false}, ValidCase{"abcd", 3, 15, "abc", "", false},
                    ValidCase{"ab", 3, 15, "", "", false}, ValidCase{"a b", 0, 10, "", " ", false},
                    ValidCase{"a_b", 0, 10, "", " ", true}, ValidCase{"12 3", 0, 10, "0123456789 ", " ", false},
                    ValidCase{"\U0001F600", 2, 2, "", "", true}, ValidCase{"\U0001F600", 1, 1, "", "", false}));

// --- times -------------------------------------------------------------------------

struct TimeCase {
    std::int64_t unix;
    const char* time;
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.unix;
}

class UnixToTime : public testing::TestWithParam<TimeCase> {};

// Hours run from 0 to 23 without a leading zero, while minutes and seconds have two digits.
TEST_P(UnixToTime, IsTheUtcTimeOfDay) {
    EXPECT_EQ(StringValidator(kKey).UnixToTime(GetParam().unix), GetParam().time);
}

// The day is dropped and the remainder formatted: 45296 is 12 * 3600 + 34 * 60 + 56. Before 1970
// the remainder has to be brought up into the day: -1 % 86400 is -1 in C++, but the expected time
// is that of 86399. The 64-bit minimum demands that this happens without overflow, for instance
// without negating the input.
INSTANTIATE_TEST_SUITE_P(Cases, UnixToTime,
                         testing::Values(TimeCase{3600, "1:00:00"}, TimeCase{0, "0:00:00"}, TimeCase{59, "0:00:59"},
                                         TimeCase{45296, "12:34:56"}, TimeCase{86399, "23:59:59"},
                                         TimeCase{86400, "0:00:00"}, TimeCase{1798038245, "15:04:05"},
                                         TimeCase{-1, "23:59:59"}, TimeCase{-3600, "23:00:00"},
                                         TimeCase{-86400, "0:00:00"},
                                         TimeCase{std::numeric_limits<std::int32_t>::min(), "20:45:52"},
                                         TimeCase{std::numeric_limits<std::int32_t>::max(), "3:14:07"},
                                         TimeCase{std::numeric_limits<std::int64_t>::min(), "8:29:52"}));

TEST(StringValidatorDates, FollowTheCultureAndAreEmptyWithoutOne) {
    // The validators below get pointers to these cultures, which must stay alive while the calls
    // run.
    IcuCulture enUs("en_US"), deDe("de_DE");
    EXPECT_EQ(StringValidator(kKey, &enUs).UnixToDate(1798038245), "12/23/2026 3:04:05 PM");
    EXPECT_EQ(StringValidator(kKey, &enUs).UnixToShortDate(1798038245), "12/23/2026");
    EXPECT_EQ(StringValidator(kKey, &deDe).UnixToDate(1798038245), "23.12.2026 15:04:05");
    EXPECT_EQ(StringValidator(kKey, &deDe).UnixToShortDate(1798038245), "23.12.2026");
    // A missing culture gives empty text instead of a default format. UnixToTime doesn't need one.
    EXPECT_EQ(StringValidator(kKey).UnixToDate(1798038245), "");
    EXPECT_EQ(StringValidator(kKey).UnixToShortDate(1798038245), "");
}

TEST(StringValidatorDates, TimeIgnoresTheProcessTimeZone) {
    // Copied into a string, since the pointer from getenv may no longer be valid after setenv. The
    // optional keeps an unset TZ apart from one set to empty text.
    std::optional<std::string> saved;
    if (const char* tz = std::getenv("TZ")) saved = tz;
    setenv("TZ", "Asia/Kathmandu", 1);  // +5:45: no whole-hour shift hides a mistake
    // Makes the C library read TZ again; the same call is needed after TZ is restored.
    tzset();
    StringValidator v(kKey);
    // Both results are taken while the zone is changed and compared after it is restored. TZ
    // belongs to the whole process, so leaving it changed would affect tests that run later.
    std::string at3600 = v.UnixToTime(3600), at0 = v.UnixToTime(0);
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(at3600, "1:00:00");
    EXPECT_EQ(at0, "0:00:00");
}

}  // namespace
