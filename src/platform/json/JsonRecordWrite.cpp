// Writing described records as compact JSON with RapidJSON's Writer.

// RapidJSON 1.1's internal stack compares a null pointer plus an offset before
// its first allocation; harmless on every target, but clang's pointer-overflow
// check stops the fuzz build on it, so that check is off inside RapidJSON.
// RAPIDJSON_SSE2 stays off: in RapidJSON 1.1 its scan lets 0x1A-0x1F through unescaped.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/json/JsonRecord.h"

namespace json {
namespace detail {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    std::size_t left = s.size() - i;
    auto cont = [&](std::size_t k) { return (byte(i + k) & 0xC0) == 0x80; };
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(1) || !cont(2)) return 0;
        unsigned char d = byte(i + 1);
        if (c == 0xE0 && d < 0xA0) return 0;  // overlong
        if (c == 0xED && d > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
        unsigned char d = byte(i + 1);
        if (c == 0xF0 && d < 0x90) return 0;  // overlong
        if (c == 0xF4 && d > 0x8F) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

// Texts normally hold UTF-8, which RapidJSON copies as it is; anything else
// would make the file unreadable, so each bad byte becomes U+FFFD.
void WriteText(JsonWriter& w, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        // ASCII eight bytes at a time, the rest one sequence at a time.
        if (i + 8 <= s.size()) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        std::size_t n = SequenceLength(s, i);
        if (n == 0) break;
        i += n;
    }
    if (i == s.size()) {
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        return;
    }
    std::string clean(s.substr(0, i));
    while (i < s.size()) {
        std::size_t n = SequenceLength(s, i);
        if (n == 0) {
            clean += "\xEF\xBF\xBD";
            ++i;
        } else {
            clean.append(s, i, n);
            i += n;
        }
    }
    w.String(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
}

template <class F>
void WriteFloating(JsonWriter& w, F value) {
    // JSON has no NaN or infinity; null reads back as the member's default.
    if (!std::isfinite(value)) {
        w.Null();
        return;
    }
    char buffer[64];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest round trip
    // The shortest form of a large value can be a long run of digits, which
    // as an integer past 64 bits troubles readers: such a value gets an exponent.
    std::string_view digits(buffer, r.ptr - buffer);
    if (r.ec == std::errc() && digits.size() > 18 && digits.find_first_of(".e") == std::string_view::npos)
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (r.ec != std::errc()) {
        w.Null();
        return;
    }
    w.RawValue(buffer, static_cast<std::size_t>(r.ptr - buffer), rapidjson::kNumberType);
}

void WriteValue(JsonWriter& w, const void* p, const TypeInfo& type) {
    switch (type.kind) {
        case Kind::String:
            WriteText(w, *static_cast<const std::string*>(p));
            return;
        case Kind::Text:
            WriteText(w, static_cast<const Text*>(p)->view());
            return;
        case Kind::Int32:
            w.Int(*static_cast<const std::int32_t*>(p));
            return;
        case Kind::Int64:
            w.Int64(*static_cast<const std::int64_t*>(p));
            return;
        case Kind::Bool:
            w.Bool(*static_cast<const bool*>(p));
            return;
        case Kind::Float:
            WriteFloating(w, *static_cast<const float*>(p));
            return;
        case Kind::Double:
            WriteFloating(w, *static_cast<const double*>(p));
            return;
        case Kind::Record:
            w.StartObject();
            for (std::size_t i = 0; i < type.fieldCount; ++i) {
                const FieldInfo& field = type.fields[i];
                w.Key(field.name.data(), static_cast<rapidjson::SizeType>(field.name.size()));
                // The accessor only computes an address; nothing is written through it.
                WriteValue(w, field.address(const_cast<void*>(p)), *field.type());
            }
            w.EndObject();
            return;
        case Kind::Vector: {
            w.StartArray();
            const TypeInfo& element = *type.element();
            std::size_t n = type.size(p);
            for (std::size_t i = 0; i < n; ++i) WriteValue(w, type.at(p, i), element);
            w.EndArray();
            return;
        }
        case Kind::BoolVector: {
            w.StartArray();
            std::size_t n = type.size(p);
            for (std::size_t i = 0; i < n; ++i) w.Bool(type.boolAt(p, i));
            w.EndArray();
            return;
        }
    }
}

}  // namespace

std::string Write(const void* value, const TypeInfo& type) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    WriteValue(writer, value, type);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace detail
}  // namespace json
