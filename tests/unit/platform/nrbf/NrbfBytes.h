#pragma once
// Assembles MS-NRBF bytes by hand, from the format's description, so that
// tests check the codec against an independent picture of the stream.

#include <cstdint>
#include <string>
#include <string_view>

namespace nrbf_bytes {

inline std::string Byte(std::uint8_t b) {
    return std::string(1, static_cast<char>(b));
}

inline std::string Int32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xff);
    return out;
}

// The 7-bit variable-length count: low groups first, high bit = more follows.
inline std::string Length(std::uint64_t n) {
    std::string out;
    do {
        std::uint8_t low = n & 0x7f;
        n >>= 7;
        out += static_cast<char>(n ? (low | 0x80) : low);
    } while (n);
    return out;
}

inline std::string Prefixed(std::string_view text) {
    return Length(text.size()) + std::string(text);
}

inline std::string Header(std::int32_t rootId = 1) {
    return Byte(0) + Int32(rootId) + Int32(-1) + Int32(1) + Int32(0);
}
inline std::string Library(std::int32_t id, std::string_view name) {
    return Byte(12) + Int32(id) + Prefixed(name);
}
inline std::string StringRecord(std::int32_t id, std::string_view text) {
    return Byte(6) + Int32(id) + Prefixed(text);
}
inline std::string Null() {
    return Byte(10);
}
inline std::string Reference(std::int32_t id) {
    return Byte(9) + Int32(id);
}
inline std::string End() {
    return Byte(11);
}

}  // namespace nrbf_bytes
