#pragma once
// Stored form of a password. The client sends the SHA-256 digest of the
// password, so the digest is the secret here: it is stretched with
// PBKDF2-HMAC-SHA256 and a random salt per user, and only that is stored.
// Format: "pbkdf2-sha256$ITERATIONS$SALT_HEX$HASH_HEX".

#include <string>
#include <string_view>

#include "platform/Error.h"

namespace PasswordHash {

inline constexpr int kDefaultIterations = 100000;

Result<std::string> Make(std::string_view passwordDigest, int iterations = kDefaultIterations);
// Constant-time comparison; a malformed stored text never matches.
bool Matches(std::string_view passwordDigest, std::string_view stored);

}  // namespace PasswordHash
