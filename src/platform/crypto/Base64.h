#pragma once
// Base64 in the standard alphabet of RFC 4648 (section 4): "=" fill, no line
// breaks. Decoding is strict, so that every text has one decoding and every
// byte string one encoding:
//   - the length is a multiple of 4 (the empty text decodes to nothing);
//   - only A-Z a-z 0-9 + / appear, and "=" only as one or two trailing fill
//     characters of the last group;
//   - the bits after the last byte are zero: "QR==" is refused because "QQ=="
//     is the one encoding of "A". Decode(text) succeeds exactly when
//     Encode(Decode(text)) == text.
// No whitespace, no URL-safe alphabet, no missing padding.

#include <string>
#include <string_view>

#include "platform/Error.h"

namespace crypto {

std::string Base64Encode(std::string_view bytes);

// The bytes the text encodes, or a failure saying what is wrong and where
// (the text itself is never quoted: it may hold personal data).
Result<std::string> Base64Decode(std::string_view text);

}  // namespace crypto
