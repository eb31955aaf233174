#pragma once
// The request signature, digests, Base64 and the small text checks every page
// that talks to the backend carries. An instance holds only the signing key
// and the culture it renders dates with; every operation is a pure function
// of its arguments.
//
// Texts are UTF-8. Lengths and character comparisons are in UTF-16 code units,
// exact and case-sensitive (an emoji outside the Basic Multilingual Plane is
// two units); ill-formed UTF-8 is read as U+FFFD per ill-formed sequence.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/time/Culture.h"

struct Platform;

class StringValidator {
public:
    // Without a culture, UnixToDate and UnixToShortDate give empty texts.
    explicit StringValidator(std::string signingKey, const Culture* culture = nullptr);
    // The build's signing key and the platform's culture.
    static StringValidator For(const Platform& platform);

    // SHA-1, lowercase hex, of the value piece of each "key=value" argument in
    // list order followed by the signing key. The piece is the text between
    // the first and the second "=" (so "json=abc==" gives "abc"); an argument
    // without any "=" contributes nothing.
    std::string CalculateSecret(const std::vector<std::string>& arguments) const;

    // Lowercase hexadecimal digests of the text's bytes.
    std::string SHA1(std::string_view text) const;
    std::string SHA256(std::string_view text) const;

    // Standard Base64 with "=" fill and no line breaks.
    std::string Base64Encode(std::string_view text) const;
    // Strict Base64 (see platform/crypto/Base64.h); a text that is not
    // well-formed Base64 is a failure. Decoded bytes that are not UTF-8 are
    // read as text the usual way, each ill-formed sequence becoming U+FFFD.
    Result<std::string> Base64Decode(std::string_view text) const;

    // The value of `var` in a "key:value,key:value" text, found by a single
    // left-to-right match of the key's units that restarts without retrying
    // the unit that broke it; the first match anywhere wins, also inside a
    // longer key or a value. One separator unit after the key is skipped
    // whatever it is, and the value runs to the next "," or the end. A key
    // that is not found, an empty key or nothing after the separator gives an
    // empty text. A separator outside the BMP is two units: its second half
    // starts the value and reads as U+FFFD.
    std::string DecodeVar(std::string_view str, std::string_view var) const;

    // False for "", "null" and "NULL" only.
    bool StringIsDefined(std::string_view text) const;

    // min <= length <= max.
    bool VLength(std::string_view s, int min, int max) const;
    // `c` is one character: one unit, or the two units of a character outside
    // the BMP. A longer `c` is searched for as a run of units; an empty `c` is
    // never found.
    bool VChar(std::string_view s, std::string_view c) const;
    // Every unit of `c` occurs in `s`, each distinct unit counted once, so a
    // `c` that repeats a unit is never satisfied. An empty `s` satisfies only
    // an empty `c`; a non-empty `s` always satisfies an empty `c`.
    bool VContains(std::string_view s, std::string_view c) const;
    // Some unit of `s` occurs in `sub`.
    bool VContainsShort(std::string_view s, std::string_view sub) const;
    // Every unit of `s` occurs in `sub`; true for an empty `s`.
    bool VAllowed(std::string_view s, std::string_view sub) const;
    // Length within [minChars, maxChars], only allowed units (when
    // `allowChars` is not empty) and no forbidden unit (when `forbidChars` is
    // not empty).
    bool VValid(std::string_view s, int minChars, int maxChars, std::string_view allowChars,
                std::string_view forbidChars) const;

    // Unix seconds rendered in UTC. UnixToDate: the culture's short date and
    // long time; UnixToShortDate: its short date; UnixToTime: "H:mm:ss".
    std::string UnixToDate(std::int64_t unix) const;
    std::string UnixToTime(std::int64_t unix) const;
    std::string UnixToShortDate(std::int64_t unix) const;

private:
    std::string signingKey_;
    const Culture* culture_;
};
