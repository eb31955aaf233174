/*
 * Serializes a ClassRecord by appending its records to one growing string, in the order the reader
 * expects them. The members are walked once each for names, binary types, primitive types and
 * values; these passes must keep the same order, because the stream ties them together by position
 * alone.
 */
#include "platform/nrbf/NrbfWriter.h"

#include "platform/nrbf/RecordType.h"

namespace nrbf {

namespace {

// All ids share one number space and must differ, so texts count upwards from the first number
// after these two.
constexpr std::int32_t kClassId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstTextId = 3;

class ByteWriter {
public:
    void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    void Record(RecordType t) { Byte(static_cast<std::uint8_t>(t)); }
    void Int32(std::int32_t v) {
        // Unsigned, so the shifts work on the plain bit pattern: -1 becomes ff ff ff ff.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // UTF-8 byte count as a 7-bit variable-length integer, then the bytes.
    void String(const std::string& s) {
        auto n = static_cast<std::uint64_t>(s.size());
        // Runs at least once, so an empty text still writes its length byte 0. 300 becomes ac 02.
        do {
            std::uint8_t low = n & 0x7f;
            n >>= 7;
            Byte(n ? (low | 0x80) : low);
        } while (n);
        out_ += s;
    }
    // Moves the buffer out, so it belongs after the last write.
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

}  // namespace

std::string Write(const ClassRecord& record) {
    ByteWriter w;
    w.Record(RecordType::SerializedStreamHeader);
    w.Int32(kClassId);  // root id
    w.Int32(-1);        // header id
    w.Int32(1);         // major version
    w.Int32(0);         // minor version

    w.Record(RecordType::BinaryLibrary);
    w.Int32(kLibraryId);
    w.String(record.libraryName);

    w.Record(RecordType::ClassWithMembersAndTypes);
    w.Int32(kClassId);
    w.String(record.className);
    w.Int32(static_cast<std::int32_t>(record.members.size()));
    for (const Member& m : record.members) w.String(m.name);
    for (const Member& m : record.members)
        w.Byte(static_cast<std::uint8_t>(std::holds_alternative<Text>(m.value) ? BinaryType::String
                                                                               : BinaryType::Primitive));
    // Texts add no byte here; their binary type already says everything.
    for (const Member& m : record.members) {
        if (std::holds_alternative<std::int32_t>(m.value))
            w.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
        else if (std::holds_alternative<bool>(m.value))
            w.Byte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
    }
    w.Int32(kLibraryId);

    // Each text that is present takes a new id, even when it equals an earlier one, and no
    // references are written. A null takes none.
    std::int32_t nextId = kFirstTextId;
    for (const Member& m : record.members) {
        if (auto* i = std::get_if<std::int32_t>(&m.value)) {
            w.Int32(*i);
        } else if (auto* b = std::get_if<bool>(&m.value)) {
            w.Byte(*b ? 1 : 0);
        } else if (const Text& text = std::get<Text>(m.value); text) {
            w.Record(RecordType::BinaryObjectString);
            w.Int32(nextId++);
            w.String(*text);
        } else {
            w.Record(RecordType::ObjectNull);
        }
    }
    w.Record(RecordType::MessageEnd);
    return w.Take();
}

}  // namespace nrbf
