/*
 * Checks the save file's binary format by building streams by hand and comparing them with what
 * SaveController reads and writes. SaveStream describes a stream in editable parts and Bytes()
 * joins them, so a test can alter one part and leave the rest well formed. ForeignStream() stands
 * for a file with different numbering and feeds the reading, refusal and truncation tests;
 * KnownState() feeds the writing and round-trip tests. Decode returns either a record or an error
 * with a message, so a result is tested before it is dereferenced.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/SaveController.h"
#include "support/SampleAccount.h"
#include "unit/platform/nrbf/NrbfBytes.h"

namespace {

using namespace nrbf_bytes;

// The kind decides which type bytes Bytes() writes for a member. It does not touch the member's
// value, which has to be changed along with it.
enum Kind { I, T, B };  // 32-bit integer, text, boolean

struct MemberDef {
    const char* name;
    Kind kind;
};

// The file's members, written out again here so the test does not lean on
// the code's own table.
const std::vector<MemberDef> kSaveMembers = {
    {"coins", I},
    {"coinValue", I},
    {"coinBuyValue", I},
    {"userId", T},
    {"token", T},
    {"woodChests", I},
    {"ironChests", I},
    {"bronzeChests", I},
    {"silverChests", I},
    {"goldChests", I},
    {"firstName", T},
    {"lastName", T},
    {"email", T},
    {"phoneNumber", T},
    {"paypalEmail", T},
    {"bitcoinAddress", T},
    {"steamProfileUrl", T},
    {"steamTradeUrl", T},
    {"coinsEarned", I},
    {"coinsSpent", I},
    {"lastDailyReward", I},
    {"finishedTutorialOffer", I},
    {"usedReferralCode", I},
    {"hasConfirmedCountry", I},
    {"countryName", T},
    {"countryCode", T},
    {"downloadOfferImages", B},
    {"sessionNumber", I},
};

// A save stream in parts; `values` holds the 28 member values in order.
struct SaveStream {
    // These defaults are also what Encode is expected to produce, since WritesTheExpectedBytes
    // fills in nothing but the values.
    std::int32_t objectId = 1;
    std::int32_t libraryId = 2;
    std::string libraryName = "Quillmark";
    std::string className = "SaveController";
    // A copy for each stream, so a refusal case can rename, swap or drop members without affecting
    // the shared table.
    std::vector<MemberDef> members = kSaveMembers;
    std::vector<std::string> values;

    // Joins the parts in file order: header, library, class record, member values, end. Values are
    // appended as they are, with no check against members, which is what lets a test write a
    // stream that contradicts itself.
    std::string Bytes() const {
        std::string out = Header(objectId) + Library(libraryId, libraryName);
        // The count comes from members, so dropping one entry gives a stream that consistently
        // declares 27.
        out += Byte(5) + Int32(objectId) + Prefixed(className) + Int32(static_cast<std::int32_t>(members.size()));
        for (const MemberDef& m : members) out += Prefixed(m.name);
        // The types come in two passes. Each member first gets one byte, 1 for text and 0
        // otherwise; after all of those, the members that are not text get a second byte, 8 for an
        // integer or 1 for a boolean. Writing both bytes together per member would give a
        // different layout.
        for (const MemberDef& m : members) out += Byte(m.kind == T ? 1 : 0);
        for (const MemberDef& m : members)
            if (m.kind != T) out += Byte(m.kind == I ? 8 : 1);
        // Repeats the id given to the library record above, which ties the class to that library.
        // Both uses read the same field, so they cannot drift apart.
        out += Int32(libraryId);
        for (const std::string& v : values) out += v;
        return out + End();
    }
};

// Another writer's numbering, a member reference for lastName (the same empty
// text as firstName), a null email, every integer distinct.
SaveStream ForeignStream() {
    SaveStream s;
    s.objectId = 5;
    s.libraryId = 9;
    s.libraryName = "Some.Other.Library, Version=2.1.0.0, Culture=neutral";
    // Up to the flags, an integer carries its member's position counted from 1: woodChests is
    // member 6 and holds 106. A value read into the wrong field therefore shows up. coinsSpent,
    // member 20, is -120 to cover the sign, and lastDailyReward, member 21, ends in 121 but is
    // large enough to need all four bytes.
    s.values = {Int32(101),
                Int32(102),
                Int32(103),
                StringRecord(20, "user-17"),
                StringRecord(21, "tok-secret"),
                Int32(106),
                Int32(107),
                Int32(108),
                Int32(109),
                Int32(110),
                StringRecord(30, ""),
                Reference(30),
                Null(),
                StringRecord(31, "KzQ5MTcw"),
                StringRecord(32, "pay@example.org"),
                StringRecord(33, "bc1qexample"),
                StringRecord(34, "aHR0cHM6Ly9zLmV4L3A="),
                StringRecord(35, "aHR0cHM6Ly9zLmV4L3Q="),
                Int32(119),
                Int32(-120),
                Int32(1'700'000'121),
                Int32(1),
                Int32(0),
                Int32(1),
                StringRecord(40, "Deutschland"),
                StringRecord(41, "DE"),
                Byte(0),
                Int32(2)};
    return s;
}

// Besides the values, this pins what may vary between writers: the object and library ids, the
// library name, and an empty text given as a reference or as null.
TEST(SaveControllerFile, ReadsAnotherWritersStream) {
    auto read = SaveController::Decode(ForeignStream().Bytes());
    ASSERT_TRUE(read) << read.error().message;
    const SaveController& r = *read;
    EXPECT_EQ(r.coins, 101);
    EXPECT_EQ(r.coinValue, 102);
    EXPECT_EQ(r.coinBuyValue, 103);
    EXPECT_EQ(r.userId, "user-17");
    EXPECT_EQ(r.token, "tok-secret");
    EXPECT_EQ(r.woodChests, 106);
    EXPECT_EQ(r.ironChests, 107);
    EXPECT_EQ(r.bronzeChests, 108);
    EXPECT_EQ(r.silverChests, 109);
    EXPECT_EQ(r.goldChests, 110);
    EXPECT_EQ(r.firstName, "");
    EXPECT_EQ(r.lastName, "");
    EXPECT_EQ(r.email, "") << "a null text reads as the empty text";
    EXPECT_EQ(r.phoneNumber, "KzQ5MTcw");
    EXPECT_EQ(r.paypalEmail, "pay@example.org");
    EXPECT_EQ(r.bitcoinAddress, "bc1qexample");
    EXPECT_EQ(r.steamProfileUrl, "aHR0cHM6Ly9zLmV4L3A=");
    EXPECT_EQ(r.steamTradeUrl, "aHR0cHM6Ly9zLmV4L3Q=");
    EXPECT_EQ(r.coinsEarned, 119);
    EXPECT_EQ(r.coinsSpent, -120);
    EXPECT_EQ(r.lastDailyReward, 1'700'000'121);
    EXPECT_EQ(r.finishedTutorialOffer, 1);
    EXPECT_EQ(r.usedReferralCode, 0);
    EXPECT_EQ(r.hasConfirmedCountry, 1);
    EXPECT_EQ(r.countryName, "Deutschland");
    EXPECT_EQ(r.countryCode, "DE");
    EXPECT_FALSE(r.downloadOfferImages);
    EXPECT_EQ(r.sessionNumber, 2);
}

// The sample account with what the encoding must get right besides: empty
// texts, a text outside ASCII, a count of each chest and the flags apart.
SaveController KnownState() {
    SaveController s = SampleAccount();
    // Five different counts in a row, so two chests exchanged by the encoder would change the
    // bytes.
    s.woodChests = 6;
    s.ironChests = 7;
    s.bronzeChests = 8;
    s.silverChests = 9;
    s.goldChests = 10;
    s.lastName = "";
    s.bitcoinAddress = "";
    s.steamTradeUrl = "";
    s.hasConfirmedCountry = 0;
    // The first letter takes two bytes in UTF-8, so these ten letters are eleven bytes long. A
    // length prefix that counted letters would come out one short.
    s.countryName = "Österreich";
    s.countryCode = "AT";
    return s;
}

TEST(SaveControllerFile, WritesTheExpectedBytes) {
    const SaveController s = KnownState();
    // Our numbering: the record 1, the library 2, the texts 3, 4, ... in member order.
    SaveStream expected;
    // Each text gets its own record and the next id, including the three empty ones: lastName is
    // 6, bitcoinAddress 10 and steamTradeUrl 12, with no null and no reference to an earlier empty
    // text. The literal 1s near the end rely on what SampleAccount() sets for the flags, so a
    // change to the sample has to be followed here.
    expected.values = {Int32(s.coins),
                       Int32(s.coinValue),
                       Int32(s.coinBuyValue),
                       StringRecord(3, s.userId),
                       StringRecord(4, s.token),
                       Int32(6),
                       Int32(7),
                       Int32(8),
                       Int32(9),
                       Int32(10),
                       StringRecord(5, s.firstName),
                       StringRecord(6, ""),
                       StringRecord(7, s.email),
                       StringRecord(8, s.phoneNumber),
                       StringRecord(9, s.paypalEmail),
                       StringRecord(10, ""),
                       StringRecord(11, s.steamProfileUrl),
                       StringRecord(12, ""),
                       Int32(s.coinsEarned),
                       Int32(s.coinsSpent),
                       Int32(s.lastDailyReward),
                       Int32(1),
                       Int32(1),
                       Int32(0),
                       StringRecord(13, "Österreich"),
                       StringRecord(14, "AT"),
                       Byte(1),
                       Int32(s.sessionNumber)};
    EXPECT_EQ(s.Encode(), expected.Bytes());
}

TEST(SaveControllerFile, RoundTrips) {
    for (const SaveController& s : {SaveController{}, KnownState()}) {
        auto read = SaveController::Decode(s.Encode());
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, s);
    }
    // A stream of another writer reads back to the same record once rewritten.
    auto foreign = SaveController::Decode(ForeignStream().Bytes());
    ASSERT_TRUE(foreign);
    // Compares records rather than bytes, because rewriting replaces the foreign ids and turns the
    // null and the reference into ordinary empty texts.
    auto again = SaveController::Decode(foreign->Encode());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *foreign);
}

// One way to damage a valid stream. spoil edits the parts before they are joined, and reason is a
// fragment that the error message must contain.
struct Refusal {
    const char* name;
    std::function<void(SaveStream&)> spoil;
    const char* reason;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class SaveControllerRefusal : public ::testing::TestWithParam<Refusal> {};

// The stream is valid until spoil runs, as ReadsAnotherWritersStream shows, so the refusal comes
// from that one change. The last check keeps the user's token out of error messages, which may end
// up in a log.
TEST_P(SaveControllerRefusal, IsAFailureNamingTheFault) {
    SaveStream s = ForeignStream();
    GetParam().spoil(s);
    auto read = SaveController::Decode(s.Bytes());
    ASSERT_FALSE(read) << "accepted";
    EXPECT_NE(read.error().message.find(GetParam().reason), std::string::npos) << read.error().message;
    EXPECT_EQ(read.error().message.find("tok-secret"), std::string::npos) << "the reason quotes the file";
}

// Indexes here count from 0 and messages from 1, so members[11] is reported as member 12.
// DuplicateId gives phoneNumber the id 20 that userId already has. DanglingReference points
// lastName at 31, which is defined only later, by phoneNumber, so a forward reference counts as
// undefined. OverlongLength writes six length bytes with the high bit set, each announcing another
// byte, which exceeds the limit of five.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveControllerRefusal,
    ::testing::Values(
        Refusal{"WrongClassName", [](SaveStream& s) { s.className = "SaveControllerV2"; },
                "not a \"SaveController\" record"},
        Refusal{"WrongMemberName", [](SaveStream& s) { s.members[11].name = "surname"; },
                "member 12 is not named \"lastName\""},
        Refusal{"MembersSwapped", [](SaveStream& s) { std::swap(s.members[0], s.members[1]); },
                "member 1 is not named \"coins\""},
        Refusal{"IntegerWrittenAsText",
                [](SaveStream& s) {
                    // Kind and value change together, so the stream still parses and the wrong
                    // type is its only fault. Id 99 is not used elsewhere in the stream, which
                    // avoids a duplicate-id error instead.
                    s.members[0].kind = T;
                    s.values[0] = StringRecord(99, "101");
                },
                "member 1 (\"coins\") is not a 32-bit integer"},
        Refusal{"BooleanWrittenAsInteger",
                [](SaveStream& s) {
                    s.members[26].kind = I;
                    s.values[26] = Int32(0);
                },
                "member 27 (\"downloadOfferImages\") is not a boolean"},
        Refusal{"TextWrittenAsInteger",
                [](SaveStream& s) {
                    s.members[4].kind = I;
                    s.values[4] = Int32(0);
                },
                "member 5 (\"token\") is not a text"},
        Refusal{"OneMemberShort",
                [](SaveStream& s) {
                    // Both lists shrink, otherwise a leftover value would follow the last declared
                    // member and add a second fault.
                    s.members.pop_back();
                    s.values.pop_back();
                },
                "27 members instead of 28"},
        Refusal{"UnknownRecordType", [](SaveStream& s) { s.values[12] = Byte(8) + Int32(50); }, "record type 8"},
        Refusal{"DuplicateId", [](SaveStream& s) { s.values[13] = StringRecord(20, "KzQ5MTcw"); }, "used twice"},
        Refusal{"DanglingReference", [](SaveStream& s) { s.values[11] = Reference(31); }, "no earlier record defines"},
        Refusal{"OverlongLength",
                [](SaveStream& s) { s.values[3] = Byte(6) + Int32(20) + std::string(6, '\x80') + Byte(0); },
                "more than 5 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveControllerFile, RefusesTruncationsAtEveryOffset) {
    const std::string whole = ForeignStream().Bytes();
    // Lengths around the edges: nothing at all, one byte, just inside and just after the 17-byte
    // header, some in the middle, and the last two bytes missing one at a time. For these the
    // message must also say truncated.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{17}, std::size_t{40},
                          whole.size() / 2, whole.size() - 2, whole.size() - 1}) {
        auto read = SaveController::Decode(whole.substr(0, n));
        ASSERT_FALSE(read) << n;
        EXPECT_NE(read.error().message.find("truncated"), std::string::npos) << n << ": " << read.error().message;
    }
    // Covers each shorter length but asks only for a refusal, whatever the wording. It stops
    // before whole.size(), since the complete stream is valid.
    for (std::size_t n = 0; n < whole.size(); ++n) EXPECT_FALSE(SaveController::Decode(whole.substr(0, n))) << n;
}

}  // namespace
