#pragma once
// Bytes as lowercase hexadecimal text and back.

#include <optional>
#include <string>
#include <string_view>

namespace crypto {

// Two lowercase hexadecimal digits per byte.
std::string HexEncode(std::string_view bytes);

// The bytes of a text of hexadecimal digit pairs (either case); nothing for
// an odd length or any other character.
std::optional<std::string> HexDecode(std::string_view text);

}  // namespace crypto
