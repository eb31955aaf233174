#pragma once
// Texts are UTF-8, but where the application counts, cuts or compares
// characters it does so in UTF-16 code units, the unit of the platform it
// was written for: an emoji outside the Basic Multilingual Plane counts 2.
// Every count and cut goes through here.
//
// Ill-formed UTF-8 is read deterministically: each maximal ill-formed
// subsequence (the Unicode "substitution of maximal subparts" practice: a
// truncated but well-begun sequence is one, any other bad byte is one each)
// becomes one U+FFFD, which counts as one unit. An unpaired surrogate unit
// written back to UTF-8 also becomes U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf16 {

// Number of UTF-16 code units of the text.
std::size_t Length(std::string_view utf8);

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view units);

// The text with every ill-formed sequence replaced by U+FFFD; a well-formed
// text comes back unchanged.
std::string ReplaceInvalid(std::string_view utf8);

// Units [start, start + count) of the text, clipped to its length (never an
// error). A cut through a surrogate pair leaves an unpaired half, which
// becomes U+FFFD, so Length(Substring(s, i, n)) is exactly the number of units
// taken.
std::string Substring(std::string_view utf8, std::size_t start, std::size_t count = std::u16string::npos);
// The first `count` units.
std::string Prefix(std::string_view utf8, std::size_t count);
// The last `count` units.
std::string Suffix(std::string_view utf8, std::size_t count);

}  // namespace utf16
