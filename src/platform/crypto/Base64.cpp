#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace crypto {
namespace {

// EVP_EncodeBlock and EVP_DecodeBlock take an int length, so long inputs go
// through in pieces that keep the groups whole (3 bytes in, 4 characters out).
constexpr std::size_t kBytesPerPiece = 3 * (1u << 20);
constexpr std::size_t kCharsPerPiece = kBytesPerPiece / 3 * 4;

constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> MakeValues() {
    std::array<std::uint8_t, 256> values{};
    values.fill(kInvalid);
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<std::uint8_t, 256> kValues = MakeValues();

std::uint8_t ValueOf(char c) {
    return kValues[static_cast<unsigned char>(c)];
}

const unsigned char* Bytes(const char* p) {
    return reinterpret_cast<const unsigned char*>(p);
}
unsigned char* Bytes(char* p) {
    return reinterpret_cast<unsigned char*>(p);
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::size_t length = (bytes.size() + 2) / 3 * 4;
    // EVP_EncodeBlock writes a terminating NUL after the characters.
    std::string out(length + 1, '\0');
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBytesPerPiece) {
        std::size_t n = std::min(kBytesPerPiece, bytes.size() - offset);
        written += static_cast<std::size_t>(
            EVP_EncodeBlock(Bytes(out.data() + written), Bytes(bytes.data() + offset), static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

Result<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return Fail("Base64 text length is not a multiple of 4");
    std::size_t fill = 0;
    if (!text.empty() && text.back() == '=') fill = text[text.size() - 2] == '=' ? 2 : 1;
    std::size_t data = text.size() - fill;
    for (std::size_t i = 0; i < data; ++i) {
        if (ValueOf(text[i]) == kInvalid) {
            if (text[i] == '=') return Fail("Base64 fill \"=\" before the end, at offset " + std::to_string(i));
            return Fail("character outside the Base64 alphabet at offset " + std::to_string(i));
        }
    }
    // Unused low bits of the last character: 4 with two fill characters, 2 with one.
    if (fill == 2 && (ValueOf(text[data - 1]) & 0x0f) != 0) return Fail("Base64 text has non-zero bits after its end");
    if (fill == 1 && (ValueOf(text[data - 1]) & 0x03) != 0) return Fail("Base64 text has non-zero bits after its end");

    // The text is now known to be well formed. EVP_DecodeBlock decodes the
    // fill characters as zero bytes without counting them off: that is ours.
    std::string out(text.size() / 4 * 3, '\0');
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < text.size(); offset += kCharsPerPiece) {
        std::size_t n = std::min(kCharsPerPiece, text.size() - offset);
        int got = EVP_DecodeBlock(Bytes(out.data() + written), Bytes(text.data() + offset), static_cast<int>(n));
        if (got < 0) return Fail("Base64 text could not be decoded");
        written += static_cast<std::size_t>(got);
    }
    out.resize(written - fill);
    return out;
}

}  // namespace crypto
