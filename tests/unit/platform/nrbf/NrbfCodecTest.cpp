/*
 * Checks nrbf::Read and nrbf::Write against a stream assembled by hand, so an error shared by both
 * can't hide behind a round trip. Parts holds the fields of one valid stream and Bytes() joins
 * them in order; Sample() is the record those defaults encode. Tests use the defaults as they are,
 * or edit a few fields and expect either a successful read or a failure with a given reason.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "unit/platform/nrbf/NrbfBytes.h"

namespace {

using namespace nrbf_bytes;
using nrbf::ClassRecord;
using nrbf::Text;

// A small stream in parts, valid as it stands: class "C" with a = 7 (int),
// b = true (bool), c = "x" (text). Each refusal case spoils one part.
struct Parts {
    // The type bytes that open the header, library and class records. As fields, they let a case
    // put another record type in one place while the rest of the stream keeps its layout.
    std::uint8_t headerType = 0, libraryType = 12, classType = 5;
    // Two pairs must agree for the stream to be valid: rootId with classId, and libraryId with
    // classLibraryId. A case about something else has to change both of a pair, or it fails for
    // the wrong reason.
    std::int32_t rootId = 1;
    std::int32_t major = 1, minor = 0;
    std::int32_t libraryId = 2;
    std::int32_t classId = 1;
    std::string className = "C";
    // Must match the number of entries in names and in binaryTypes; a test that adds a member
    // changes all three, and values as well.
    std::int32_t count = 3;
    std::string names = Prefixed("a") + Prefixed("b") + Prefixed("c");
    std::string binaryTypes = Byte(0) + Byte(0) + Byte(1);
    // Holds a byte only for members whose binary type is 0, here 8 for a and 1 for b. The text c
    // has binary type 1 and no entry, so three members give two bytes.
    std::string primitiveTypes = Byte(8) + Byte(1);
    std::int32_t classLibraryId = 2;
    // The int and the bool are bare bytes, since their types were declared above. The text is a
    // whole record with an id of its own, which must differ from the class and library ids.
    std::string values = Int32(7) + Byte(1) + StringRecord(3, "x");
    std::string tail = End();

    std::string Bytes() const {
        // The header is one type byte and four 4-byte integers, 17 bytes in all, so the library's
        // type byte sits at byte 17. Refusal reasons quote such positions and depend on this
        // order.
        return Byte(headerType) + Int32(rootId) + Int32(-1) + Int32(major) + Int32(minor) + Byte(libraryType) +
               Int32(libraryId) + Prefixed("L") + Byte(classType) + Int32(classId) + Prefixed(className) +
               Int32(count) + names + binaryTypes + primitiveTypes + Int32(classLibraryId) + values + tail;
    }
};

ClassRecord Sample() {
    return ClassRecord{"L", "C", {{"a", std::int32_t{7}}, {"b", true}, {"c", Text("x")}}};
}

TEST(NrbfCodec, ReadsTheHandAssembledStream) {
    auto read = nrbf::Read(Parts{}.Bytes());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, Sample());
}

TEST(NrbfCodec, WriterProducesTheSameBytes) {
    // The writer's own numbering: class 1 (the root), library 2, texts from 3.
    Parts expected;
    EXPECT_EQ(nrbf::Write(Sample()), expected.Bytes());
}

TEST(NrbfCodec, RoundTripsEveryValueShape) {
    const std::string long300(300, 'q');      // two-byte length
    const std::string long20000(20000, 'z');  // three-byte length
    ClassRecord record{"Some.Library, Version=1.0.0.0",
                       "Rec",
                       {{"min", std::int32_t{INT32_MIN}},
                        {"max", std::int32_t{INT32_MAX}},
                        {"neg", std::int32_t{-1}},
                        {"no", false},
                        {"yes", true},
                        {"null", Text()},
                        {"empty", Text("")},
                        {"utf8", Text("Grüße, 東京 🎁")},
                        {"long300", Text(long300)},
                        {"long20000", Text(long20000)},
                        {"again", Text("")}}};
    const std::string bytes = nrbf::Write(record);
    auto read = nrbf::Read(bytes);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, record);
    // Null and empty stay apart.
    EXPECT_FALSE(std::get<Text>(read->members[5].value).has_value());
    EXPECT_EQ(std::get<Text>(read->members[6].value), Text(""));
    // Long lengths are written with the variable-length prefix.
    EXPECT_NE(bytes.find(Length(300) + long300), std::string::npos);
    EXPECT_NE(bytes.find(Length(20000) + long20000), std::string::npos);
    // Pins the helper that the searches above rely on. 300 is 2 * 128 + 44: the low group 44
    // (0x2c) gets the high bit and becomes 0xac, then 2 follows as the last byte.
    EXPECT_EQ(Length(300), std::string("\xac\x02"));
}

TEST(NrbfCodec, AcceptsNullRecordsReferencesAndAnyPositiveIds) {
    Parts p;
    // The ids neither start at 1 nor follow the order of the records, so a reader that assumed the
    // writer's numbering would fail here.
    p.rootId = p.classId = 40;
    p.libraryId = p.classLibraryId = 9;
    p.count = 4;
    p.names = Prefixed("a") + Prefixed("b") + Prefixed("c") + Prefixed("d");
    p.binaryTypes = Byte(0) + Byte(0) + Byte(1) + Byte(1);
    // The last member points back to the string record just before it and must read as the same
    // text. The reference works only because the record it names comes earlier in the stream.
    p.values = Int32(-5) + Byte(0) + StringRecord(1000, "same") + Reference(1000);
    auto read = nrbf::Read(p.Bytes());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(std::get<Text>(read->members[3].value), Text("same"));

    // A null record carries no id and no text and reads as a Text without a value, while a string
    // record of length 0 reads as an empty one.
    p.values = Int32(-5) + Byte(0) + Null() + StringRecord(77, "");
    read = nrbf::Read(p.Bytes());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(std::get<Text>(read->members[2].value), Text());
    EXPECT_EQ(std::get<Text>(read->members[3].value), Text(""));
}

TEST(NrbfCodec, RefusesEveryTruncation) {
    const std::string whole = Parts{}.Bytes();
    // Stops one short of the full size, so the longest prefix lacks just the message end byte and
    // must still be refused.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        auto read = nrbf::Read(whole.substr(0, n));
        EXPECT_FALSE(read) << "a prefix of " << n << " bytes was accepted";
    }
    // Where the cut falls inside a field, the reason says so and where.
    auto read = nrbf::Read(whole.substr(0, 10));
    ASSERT_FALSE(read);
    // The record type and two 4-byte integers fill bytes 0 to 8, so a cut after 10 bytes leaves
    // the major version one of its four.
    EXPECT_EQ(read.error().message, "truncated: the major version needs 4 bytes at byte 9, 1 left");
}

struct Refusal {
    // Also becomes the test's name through the lambda at the end of the suite, so it must be
    // unique and hold only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::function<void(Parts&)> spoil;
    const char* reason;  // a part of the failure text
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

std::string Spoiled(const std::function<void(Parts&)>& spoil) {
    // Each case starts from fresh, valid parts, so its edit is the only thing wrong with the
    // stream.
    Parts p;
    spoil(p);
    return p.Bytes();
}

class NrbfRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(NrbfRefusal, IsAFailureWithAReason) {
    auto read = nrbf::Read(Spoiled(GetParam().spoil));
    // Stops the test here on an accepted stream, because the next line reads an error that exists
    // only after a failure.
    ASSERT_FALSE(read) << "accepted";
    EXPECT_NE(read.error().message.find(GetParam().reason), std::string::npos) << read.error().message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NrbfRefusal,
    ::testing::Values(
        Refusal{"VersionTwo", [](Parts& p) { p.major = 2; }, "format version 2.0"},
        Refusal{"RootIsNotTheClass", [](Parts& p) { p.rootId = 5; }, "root id 5"},
        Refusal{"ZeroObjectId", [](Parts& p) { p.classId = p.rootId = 0; }, "object id 0"},
        Refusal{"NegativeLibraryId", [](Parts& p) { p.libraryId = p.classLibraryId = -3; }, "object id -3"},
        Refusal{"ClassIdIsTheLibraryId", [](Parts& p) { p.classId = p.rootId = 2; }, "object id 2"},
        Refusal{"StringIdUsedTwice", [](Parts& p) { p.values = Int32(7) + Byte(1) + StringRecord(1, "x"); },
                "used twice"},
        Refusal{"DanglingReference", [](Parts& p) { p.values = Int32(7) + Byte(1) + Reference(99); },
                "no earlier record defines"},
        Refusal{"ReferenceToTheClass", [](Parts& p) { p.values = Int32(7) + Byte(1) + Reference(1); }, "not a string"},
        Refusal{"ReferenceToTheLibrary", [](Parts& p) { p.values = Int32(7) + Byte(1) + Reference(2); },
                "not a string"},
        Refusal{"UnknownRecordForAText", [](Parts& p) { p.values = Int32(7) + Byte(1) + Byte(7) + Int32(3); },
                "record type 7"},
        Refusal{"ObjectNullMultiple", [](Parts& p) { p.values = Int32(7) + Byte(1) + Byte(13) + Byte(1); },
                "record type 13"},
        Refusal{"StartsWithoutHeader", [](Parts& p) { p.headerType = 12; }, "record type 12 at byte 0"},
        Refusal{"LibraryMissing", [](Parts& p) { p.libraryType = 5; }, "record type 5 at byte 17"},
        Refusal{"ClassWithIdInsteadOfTypes", [](Parts& p) { p.classType = 1; }, "record type 1"},
        Refusal{"BinaryTypeObject", [](Parts& p) { p.binaryTypes = Byte(0) + Byte(2) + Byte(1); }, "binary type 2"},
        Refusal{"PrimitiveTypeDouble", [](Parts& p) { p.primitiveTypes = Byte(6) + Byte(1); }, "primitive type 6"},
        Refusal{"BooleanByteTwo", [](Parts& p) { p.values = Int32(7) + Byte(2) + StringRecord(3, "x"); },
                "boolean byte 2"},
        Refusal{"SixByteLength",
                [](Parts& p) {
                    // Five bytes of 0x80 add no value bits but each announces another byte, so the
                    // length would come to 0. What is refused is the sixth byte of the prefix, not
                    // the size.
                    p.names = Byte(0x80) + Byte(0x80) + Byte(0x80) + Byte(0x80) + Byte(0x80) + Byte(0x00) + "a" +
                              Prefixed("b") + Prefixed("c");
                },
                "more than 5 bytes"},
        Refusal{"LengthPastInt32",
                [](Parts& p) {
                    // Five bytes are allowed, but these give four groups of seven ones and then
                    // 0x0f, 32 ones in all: 4294967295, which is more than a signed 32-bit length
                    // can hold.
                    p.names =
                        Byte(0xff) + Byte(0xff) + Byte(0xff) + Byte(0xff) + Byte(0x0f) + Prefixed("b") + Prefixed("c");
                },
                "exceeds 2^31 - 1"},
        Refusal{"LengthPastTheEnd",
                [](Parts& p) { p.values = Int32(7) + Byte(1) + Byte(6) + Int32(3) + Length(200) + "x"; }, "truncated"},
        Refusal{"NegativeMemberCount", [](Parts& p) { p.count = -1; }, "member count -1"},
        Refusal{"HugeMemberCount", [](Parts& p) { p.count = 1'000'000'000; }, "member count 1000000000"},
        Refusal{"ClassNamesAnotherLibrary", [](Parts& p) { p.classLibraryId = 3; }, "names library 3"},
        Refusal{"InvalidUtf8", [](Parts& p) { p.values = Int32(7) + Byte(1) + StringRecord(3, "\xc3\x28"); },
                "not valid UTF-8"},
        Refusal{"MissingMessageEnd", [](Parts& p) { p.tail = Byte(10); }, "record type 10"},
        Refusal{"TrailingBytes", [](Parts& p) { p.tail = End() + Byte(0); }, "1 byte after the message end"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
