#pragma once
// SHA-1 and SHA-256 (FIPS 180-4) of a byte string, rendered as lowercase
// hexadecimal: the form the backend signature and the password digest take.

#include <string>
#include <string_view>

namespace crypto {

// 40 lowercase hexadecimal characters. Empty only if OpenSSL itself fails
// (no provider for the algorithm, out of memory): callers need no error path
// for a condition no input can cause.
std::string Sha1Hex(std::string_view bytes);

// 64 lowercase hexadecimal characters; empty under the same condition.
std::string Sha256Hex(std::string_view bytes);

}  // namespace crypto
