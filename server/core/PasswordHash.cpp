#include "server/core/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace PasswordHash {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr int kMaxIterations = 10'000'000;

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}

bool FromHex(std::string_view text, std::vector<unsigned char>& out) {
    if (text.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + i + 2) return false;
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool Derive(std::string_view digest, const std::vector<unsigned char>& salt, int iterations, unsigned char* out) {
    return PKCS5_PBKDF2_HMAC(digest.data(), static_cast<int>(digest.size()), salt.data(), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), kHashBytes, out) == 1;
}

}  // namespace

Result<std::string> RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) return Fail("the random generator failed");
    return Hex(buffer.data(), bytes);
}

Result<std::string> Make(std::string_view passwordDigest, int iterations) {
    if (iterations < 1 || iterations > kMaxIterations) return Fail("the password iteration count is out of range");
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1) return Fail("the random generator failed");
    unsigned char hash[kHashBytes];
    if (!Derive(passwordDigest, salt, iterations, hash)) return Fail("password hashing failed");
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) + "$" +
           Hex(hash, kHashBytes);
}

bool Matches(std::string_view passwordDigest, std::string_view stored) {
    constexpr std::string_view kPrefix = "pbkdf2-sha256$";
    if (!stored.starts_with(kPrefix)) return false;
    stored.remove_prefix(kPrefix.size());
    std::size_t first = stored.find('$');
    std::size_t second = first == std::string_view::npos ? first : stored.find('$', first + 1);
    if (second == std::string_view::npos) return false;
    int iterations = 0;
    auto [end, ec] = std::from_chars(stored.data(), stored.data() + first, iterations);
    if (ec != std::errc() || end != stored.data() + first || iterations < 1 || iterations > kMaxIterations)
        return false;
    std::vector<unsigned char> salt, expected;
    if (!FromHex(stored.substr(first + 1, second - first - 1), salt) || !FromHex(stored.substr(second + 1), expected) ||
        expected.size() != kHashBytes)
        return false;
    unsigned char hash[kHashBytes];
    if (!Derive(passwordDigest, salt, iterations, hash)) return false;
    return CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
}

}  // namespace PasswordHash
