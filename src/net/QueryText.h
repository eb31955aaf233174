#pragma once
// The query string of a request on the wire. Argument lists are built as
// "key=value" texts that may hold any character (Base64 values carry "+", "/"
// and "="; typed codes and names carry "&", "#" or spaces), so every key and
// value is percent-encoded on its own: only the RFC 3986 unreserved
// characters A-Z a-z 0-9 - . _ ~ stay as they are, every other byte of the
// UTF-8 text becomes %XX in upper-case hexadecimal. Decoding is the server's
// half of the same rule.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

namespace QueryText {

// Percent-encodes every byte outside the unreserved set.
std::string PercentEncode(std::string_view text);

// One "key=value" argument: key and value are encoded separately around the
// first "=", which stays literal; an argument without "=" is encoded whole.
std::string EncodeArgument(std::string_view argument);

// The arguments, each encoded, joined by "&" in list order; an empty list
// gives an empty text.
std::string Encode(const std::vector<std::string>& arguments);

struct Pair {
    std::string key;
    std::string value;
    bool hasValue = false;  // the piece held a "=" (so "k=" and "k" differ)
    bool operator==(const Pair&) const = default;
};

// Reverses PercentEncode. "+" is a plus sign, not a space: the encoder never
// sends it for one. A "%" not followed by two hexadecimal digits makes the
// whole text a failure rather than a guess; bytes are returned as sent
// (UTF-8 validity is checked where a text is used).
Result<std::string> PercentDecode(std::string_view text);

// Splits a query string (the text after "?") at "&" into pairs in their
// order, each cut at its first "=", key and value decoded separately. Empty
// pieces ("a=1&&b=2", a trailing "&") carry nothing and are skipped; the
// empty query gives no pairs. Any malformed escape fails the whole query.
Result<std::vector<Pair>> Decode(std::string_view query);

}  // namespace QueryText
