/*
 * Decodes a byte stream into one ClassRecord in a single forward pass that stops at the first
 * fault. A cursor does the bounds-checked reads and words the errors with offsets; the reader
 * above it takes the records in one fixed order: header, library, class, member values, end. The
 * class record's type lists are turned into default values inside the members, and those tell the
 * later value pass what to decode. Library, class and string ids share one map, which catches
 * repeated ids and resolves references to earlier strings.
 */
#include "platform/nrbf/NrbfReader.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/nrbf/RecordType.h"

namespace nrbf {

namespace {

// References copy their text, so many references to one long text could
// multiply a small stream; the decoded texts together stay below this.
constexpr std::size_t kMaxDecodedTextBytes = 64u << 20;

std::string At(std::size_t offset) {
    return " at byte " + std::to_string(offset);
}

std::string ByteCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // n counts the continuation bytes still to come, and cp starts with the payload bits of
        // the lead byte.
        std::size_t n;
        std::uint32_t cp;
        // 0xc0 and 0xc1 are left out because they could start nothing but overlong two-byte forms,
        // so n == 1 needs no range check below.
        if (c >= 0xc2 && c <= 0xdf) {
            n = 1;
            cp = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            n = 2;
            cp = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Cannot wrap, as i < s.size() here. A sequence cut off by the end of the text is refused
        // before its bytes are touched.
        if (s.size() - i - 1 < n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // The lead byte alone does not settle these cases: e0 80 80 decodes to 0, an overlong
        // form, and f4 90 80 80 to 0x110000, past the last code point.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += n + 1;
    }
    return true;
}

// A position in bytes it does not own. Reads check left() before they touch the bytes, so pos_
// never passes the end and left() cannot wrap. A failed Byte or Int32 leaves pos_ where it was; a
// failed String may have consumed length bytes.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    std::size_t offset() const { return pos_; }
    std::size_t left() const { return bytes_.size() - pos_; }

    Result<std::uint8_t> Byte(const char* what) {
        if (left() < 1) return Truncated(what, 1);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }

    Result<std::int32_t> Int32(const char* what) {
        if (left() < 4) return Truncated(what, 4);
        std::uint32_t u = 0;
        // Lowest byte first: 2c 01 00 00 gives 0x2c + (1 << 8) = 300. The cast to unsigned char
        // keeps a byte of 0x80 or more from being sign-extended over the higher bits.
        for (int i = 0; i < 4; ++i) u |= std::uint32_t{static_cast<unsigned char>(bytes_[pos_ + i])} << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }

    // A 7-bit variable-length byte count (at most 5 bytes, at most INT32_MAX),
    // then that many bytes of UTF-8.
    Result<std::string> String(const char* what) {
        const std::size_t start = pos_;
        std::uint64_t length = 0;
        // Seven bits per byte, lowest group first, with the top bit set while more follow: ac 02
        // gives 0x2c + (2 << 7) = 300. The check for i == 5 comes before the read, so a sixth byte
        // is never consumed.
        for (int i = 0;; ++i) {
            if (i == 5) return Fail(std::string("the length of ") + what + " takes more than 5 bytes" + At(start));
            if (left() < 1) return Truncated(what, 1);
            auto b = static_cast<unsigned char>(bytes_[pos_++]);
            length |= std::uint64_t{b & 0x7fu} << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Five groups carry up to 35 bits, which is why length is 64 bits wide and is limited
        // before it is cast to size_t.
        if (length > 0x7fffffff) return Fail(std::string("the length of ") + what + " exceeds 2^31 - 1" + At(start));
        // Must come before substr, which would quietly return a shorter text, and it also keeps a
        // false length from sizing an allocation.
        if (length > left()) return Truncated(what, static_cast<std::size_t>(length));
        std::string text(bytes_.substr(pos_, static_cast<std::size_t>(length)));
        // pos_ still stands at the first byte of the text here, so the failure names the text's
        // start rather than the bad byte.
        if (!IsValidUtf8(text)) return Fail(std::string(what) + " is not valid UTF-8" + At(pos_));
        pos_ += static_cast<std::size_t>(length);
        return text;
    }

private:
    // Reports pos_ as it stands, so for a text that is too long for the stream the offset is the
    // one after its length bytes.
    Failure Truncated(const char* what, std::size_t needed) const {
        return Fail(std::string("truncated: ") + what + " needs " + ByteCount(needed) + At(pos_) + ", " +
                    std::to_string(left()) + " left");
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Wording for error messages. The return after the switch serves a value outside the listed types.
const char* RecordName(RecordType t) {
    switch (t) {
        case RecordType::SerializedStreamHeader:
            return "the serialization header";
        case RecordType::ClassWithMembersAndTypes:
            return "the class record";
        case RecordType::BinaryObjectString:
            return "a string record";
        case RecordType::MemberReference:
            return "a member reference";
        case RecordType::ObjectNull:
            return "a null record";
        case RecordType::MessageEnd:
            return "the message end";
        case RecordType::BinaryLibrary:
            return "the library record";
    }
    return "a record";
}

// Propagates a failed read out of the current function.
#define NRBF_READ(var, expr) \
    auto var = (expr);       \
    if (!var) return Failure(std::move(var.error()))

// Reads a record type byte and insists on `expected`.
Result<void> Expect(Cursor& in, RecordType expected) {
    // Taken before the read, as the byte is already consumed when a wrong type is reported.
    const std::size_t at = in.offset();
    NRBF_READ(type, in.Byte(RecordName(expected)));
    if (*type != static_cast<std::uint8_t>(expected))
        return Fail("record type " + std::to_string(*type) + At(at) + " where " + RecordName(expected) + " (type " +
                    std::to_string(static_cast<int>(expected)) + ") was expected");
    return {};
}

// What an object id stands for. The library and the class are entered with isString false, so
// their ids count as taken but a text member cannot refer to them.
struct Entry {
    bool isString = false;
    std::string text;
};

// Good for one Run: the cursor, the known ids and the decoded total carry on from where they are
// and are not reset.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    Result<ClassRecord> Run() {
        ClassRecord record;

        NRBF_READ(header, Expect(in_, RecordType::SerializedStreamHeader));
        NRBF_READ(rootId, in_.Int32("the root id"));
        NRBF_READ(headerId, in_.Int32("the header id"));  // only remoting headers use it
        const std::size_t versionAt = in_.offset();
        NRBF_READ(major, in_.Int32("the major version"));
        NRBF_READ(minor, in_.Int32("the minor version"));
        // Checked before anything else is decoded, since the layout below is known for this
        // version alone.
        if (*major != 1 || *minor != 0)
            return Fail("format version " + std::to_string(*major) + "." + std::to_string(*minor) + At(versionAt) +
                        " (only 1.0 is known)");

        NRBF_READ(library, Expect(in_, RecordType::BinaryLibrary));
        const std::size_t libraryAt = in_.offset();
        NRBF_READ(libraryId, in_.Int32("the library id"));
        // Entered although nothing looks the library up later: it makes a class or string that
        // reuses this id fail.
        if (auto added = AddId(*libraryId, libraryAt, Entry{}); !added) return Failure(std::move(added.error()));
        NRBF_READ(libraryName, in_.String("the library name"));
        record.libraryName = std::move(*libraryName);

        NRBF_READ(classRecord, Expect(in_, RecordType::ClassWithMembersAndTypes));
        const std::size_t classAt = in_.offset();
        NRBF_READ(classId, in_.Int32("the class's object id"));
        if (auto added = AddId(*classId, classAt, Entry{}); !added) return Failure(std::move(added.error()));
        // The root id comes first in the stream but can be compared only now that the class's own
        // id is known.
        if (*rootId != *classId)
            return Fail("the header's root id " + std::to_string(*rootId) + " is not the class's object id " +
                        std::to_string(*classId));
        NRBF_READ(className, in_.String("the class name"));
        record.className = std::move(*className);

        const std::size_t countAt = in_.offset();
        NRBF_READ(count, in_.Int32("the member count"));
        // Each member takes at least two bytes (a name length and a type), so a
        // count beyond that is a lie and must not size an allocation.
        if (*count < 0 || static_cast<std::size_t>(*count) > in_.left() / 2)
            return Fail("member count " + std::to_string(*count) + At(countAt) + " does not fit the stream");
        const auto n = static_cast<std::size_t>(*count);

        // With 10 bytes left a count of 5 passes and 6 fails, so this allocation stays in
        // proportion to the input. A count of 0 gives a record without members.
        record.members.resize(n);
        for (Member& m : record.members) {
            NRBF_READ(name, in_.String("a member name"));
            m.name = std::move(*name);
        }
        // The stream lists all names, then all binary types, then the primitive types, so the
        // binary types have to be kept until the next loop.
        std::vector<BinaryType> binaryTypes(n);
        for (BinaryType& t : binaryTypes) {
            const std::size_t at = in_.offset();
            NRBF_READ(b, in_.Byte("a binary type"));
            if (*b != static_cast<std::uint8_t>(BinaryType::Primitive) &&
                *b != static_cast<std::uint8_t>(BinaryType::String))
                return Fail("binary type " + std::to_string(*b) + At(at) +
                            " (only primitive 0 and string 1 are known)");
            t = static_cast<BinaryType>(*b);
        }
        // String members have no byte in this list. Binary types 0, 1, 0 followed by the bytes 8,
        // 1 make an integer, a text and a boolean. The value stored here is a placeholder whose
        // alternative records the type for ReadValue.
        for (std::size_t i = 0; i < n; ++i) {
            if (binaryTypes[i] == BinaryType::String) {
                record.members[i].value = Text{};
                continue;
            }
            const std::size_t at = in_.offset();
            NRBF_READ(p, in_.Byte("a primitive type"));
            if (*p == static_cast<std::uint8_t>(PrimitiveType::Int32))
                record.members[i].value = std::int32_t{0};
            else if (*p == static_cast<std::uint8_t>(PrimitiveType::Boolean))
                record.members[i].value = false;
            else
                return Fail("primitive type " + std::to_string(*p) + At(at) +
                            " (only 32-bit integer 8 and boolean 1 are known)");
        }
        const std::size_t classLibraryAt = in_.offset();
        NRBF_READ(classLibrary, in_.Int32("the class's library id"));
        // The one library defined above is the only one the class can belong to.
        if (*classLibrary != *libraryId)
            return Fail("the class names library " + std::to_string(*classLibrary) + At(classLibraryAt) +
                        ", but the stream defines library " + std::to_string(*libraryId));

        // Values carry no names and follow in member order, so this must walk the members in the
        // order the types were assigned.
        for (Member& m : record.members)
            if (auto value = ReadValue(m.value); !value) return Failure(std::move(value.error()));

        NRBF_READ(end, Expect(in_, RecordType::MessageEnd));
        // The end record has to be the last byte; a second message or padding after it is refused.
        if (in_.left() != 0) return Fail(ByteCount(in_.left()) + " after the message end" + At(in_.offset()));
        return record;
    }

private:
    // `at` is the offset of the id itself, for the message. emplace leaves an existing entry
    // untouched, and its false result is what reveals a duplicate.
    Result<void> AddId(std::int32_t id, std::size_t at, Entry entry) {
        if (id <= 0) return Fail("object id " + std::to_string(id) + At(at) + " is not positive");
        if (!ids_.emplace(id, std::move(entry)).second)
            return Fail("object id " + std::to_string(id) + At(at) + " is used twice");
        return {};
    }

    // `value` holds the member's type on entry and its value on return.
    Result<void> ReadValue(Value& value) {
        const std::size_t at = in_.offset();
        // Integers and booleans lie in the stream as bare values without a record type byte, so
        // the type stored earlier is the sole guide to how many bytes to take.
        if (std::holds_alternative<std::int32_t>(value)) {
            NRBF_READ(i, in_.Int32("a 32-bit integer member"));
            value = *i;
            return {};
        }
        if (std::holds_alternative<bool>(value)) {
            NRBF_READ(b, in_.Byte("a boolean member"));
            // Other nonzero bytes are not read as true.
            if (*b > 1) return Fail("boolean byte " + std::to_string(*b) + At(at) + " is neither 0 nor 1");
            value = *b == 1;
            return {};
        }
        NRBF_READ(type, in_.Byte("a text member"));
        switch (*type) {
            case static_cast<std::uint8_t>(RecordType::BinaryObjectString): {
                const std::size_t idAt = in_.offset();
                NRBF_READ(id, in_.Int32("a string record's object id"));
                NRBF_READ(text, in_.String("a string record"));
                // The entry gets its own copy for later references. This and the Spend below need
                // the text whole, so both come before the move into value.
                if (auto added = AddId(*id, idAt, Entry{true, *text}); !added) return Failure(std::move(added.error()));
                if (auto spent = Spend(text->size()); !spent) return Failure(std::move(spent.error()));
                value = Text(std::move(*text));
                return {};
            }
            case static_cast<std::uint8_t>(RecordType::ObjectNull):
                value = Text{};
                return {};
            case static_cast<std::uint8_t>(RecordType::MemberReference): {
                const std::size_t idAt = in_.offset();
                NRBF_READ(id, in_.Int32("a member reference"));
                // Strings enter the map as they are read, so a reference to one further on in the
                // stream fails here like an unknown id.
                auto it = ids_.find(*id);
                if (it == ids_.end())
                    return Fail("member reference" + At(idAt) + " to object " + std::to_string(*id) +
                                ", which no earlier record defines");
                if (!it->second.isString)
                    return Fail("member reference" + At(idAt) + " to object " + std::to_string(*id) +
                                ", which is not a string");
                // Charged before the copy is made, and at full length for each reference: a 1 MiB
                // text with 63 references comes to exactly 64 MiB and passes, while a 64th
                // reference fails.
                if (auto spent = Spend(it->second.text.size()); !spent) return Failure(std::move(spent.error()));
                value = Text(it->second.text);
                return {};
            }
            default:
                return Fail("record type " + std::to_string(*type) + At(at) +
                            " where a text member (string record, null record or member reference) was expected");
        }
    }

    // The sum cannot wrap: the total was within the limit before, and one text adds less than 2^31
    // bytes. A failure here ends the whole read.
    Result<void> Spend(std::size_t bytes) {
        decoded_ += bytes;
        if (decoded_ > kMaxDecodedTextBytes) return Fail("the texts of the stream decode to more than 64 MiB");
        return {};
    }

    Cursor in_;
    std::map<std::int32_t, Entry> ids_;
    std::size_t decoded_ = 0;
};

#undef NRBF_READ

}  // namespace

// A fresh Reader per call keeps ids and totals of different streams apart. The result owns its
// texts, so `bytes` need not outlive the call.
Result<ClassRecord> Read(std::string_view bytes) {
    return Reader(bytes).Run();
}

}  // namespace nrbf
