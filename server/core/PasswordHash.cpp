/*
 * Builds the stored text and checks a digest against it, both through Derive so that they run the
 * same PBKDF2. Make writes the iteration count and salt into the text and Matches reads them back
 * from there, so hashes made at different costs keep matching.
 */
#include "server/core/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>

#include "platform/crypto/Hex.h"
#include "server/core/Random.h"

namespace PasswordHash {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Checked on both paths: a stored text with a larger count is turned down before any hashing
// starts.
constexpr int kMaxIterations = 10'000'000;

std::optional<std::string> Derive(std::string_view digest, std::string_view salt, int iterations) {
    std::string hash(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(digest.data(), static_cast<int>(digest.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(hash.data())) != 1)
        return std::nullopt;
    return hash;
}

}  // namespace

Result<std::string> Make(std::string_view passwordDigest, int iterations) {
    if (iterations < 1 || iterations > kMaxIterations) return Fail("the password iteration count is out of range");
    auto salt = RandomBytes(kSaltBytes);
    if (!salt) return Failure(salt.error());
    auto hash = Derive(passwordDigest, *salt, iterations);
    if (!hash) return Fail("password hashing failed");
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + crypto::HexEncode(*salt) + "$" +
           crypto::HexEncode(*hash);
}

bool Matches(std::string_view passwordDigest, std::string_view stored) {
    constexpr std::string_view kPrefix = "pbkdf2-sha256$";
    if (!stored.starts_with(kPrefix)) return false;
    stored.remove_prefix(kPrefix.size());
    std::size_t first = stored.find('$');
    // A missing first "$" is passed on as npos, so the one test below covers both separators.
    std::size_t second = first == std::string_view::npos ? first : stored.find('$', first + 1);
    if (second == std::string_view::npos) return false;
    int iterations = 0;
    auto [end, ec] = std::from_chars(stored.data(), stored.data() + first, iterations);
    // from_chars stops at the first character that is no digit, so the `end` test refuses "1000x";
    // `ec` catches an empty or overflowing number.
    if (ec != std::errc() || end != stored.data() + first || iterations < 1 || iterations > kMaxIterations)
        return false;
    // For "1000$", 32 salt digits and "$", `first` is 4 and `second` 37, which leaves 37 - 4 - 1 =
    // 32 characters of salt.
    auto salt = crypto::HexDecode(stored.substr(first + 1, second - first - 1));
    auto expected = crypto::HexDecode(stored.substr(second + 1));
    // The comparison below reads kHashBytes from both buffers, so a hash of another length must
    // stop here.
    if (!salt || !expected || expected->size() != kHashBytes) return false;
    auto hash = Derive(passwordDigest, *salt, iterations);
    return hash && CRYPTO_memcmp(hash->data(), expected->data(), kHashBytes) == 0;
}

}  // namespace PasswordHash
