/*
 * Draws from OpenSSL's RAND_bytes and reports a failed draw as an error, so a caller never gets
 * the zero-filled buffer as if it were random.
 */
#include "server/core/Random.h"

#include <openssl/rand.h>

#include <limits>

#include "platform/crypto/Hex.h"

Result<std::string> RandomBytes(std::size_t bytes) {
    std::string buffer(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(buffer.data()), static_cast<int>(bytes)) != 1)
        return Fail("the random generator failed");
    return buffer;
}

// The text is twice as long as the count asked for: 16 bytes give 32 digits.
Result<std::string> RandomHex(std::size_t bytes) {
    auto random = RandomBytes(bytes);
    if (!random) return Failure(random.error());
    return crypto::HexEncode(*random);
}

Result<std::uint64_t> RandomBelow(std::uint64_t bound) {
    if (bound == 0) return Fail("an empty range to draw from");
    // Rejection sampling: values in the last, incomplete block of `bound`
    // would favour the low results.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // The largest multiple of `bound` up to kMax. For 10, kMax ends in 5, so the top values from
    // `limit` on are drawn again and each last digit stays equally likely.
    const std::uint64_t limit = kMax - kMax % bound;
    for (;;) {
        std::uint64_t value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
            return Fail("the random generator failed");
        if (value < limit) return value % bound;
    }
}
