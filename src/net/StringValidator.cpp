/*
 * Signs argument lists, checks typed text and renders times without changing the instance. The
 * signature and the digests work on the bytes as given, while the character checks convert UTF-8
 * to UTF-16 first and compare units. VValid is built from VLength, VAllowed and VContainsShort.
 * The culture is held by pointer and not owned, so it must outlive the validator.
 */
#include "net/StringValidator.h"

#include <algorithm>

#include "platform/Platform.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/text/Utf16.h"

StringValidator::StringValidator(std::string signingKey, const Culture* culture)
    : signingKey_(std::move(signingKey)), culture_(culture) {}

// The key is copied into the instance but the culture is borrowed from `platform`, so the result
// must not be used after the platform is gone.
StringValidator StringValidator::For(const Platform& platform) {
    return StringValidator(platform.settings.backend.signing_key, &platform.culture);
}

std::string StringValidator::CalculateSecret(const std::vector<std::string>& arguments) const {
    // "=" is one byte in UTF-8 and never part of another character, so the
    // pieces can be cut from the bytes directly.
    std::size_t size = signingKey_.size();
    // An upper bound, since keys and "=" signs are counted although they are not appended; the
    // accumulator therefore never has to grow.
    for (const std::string& argument : arguments) size += argument.size();
    std::string accumulator;
    accumulator.reserve(size);
    for (const std::string& argument : arguments) {
        std::size_t first = argument.find('=');
        if (first == std::string::npos) continue;
        std::size_t second = argument.find('=', first + 1);
        // For "json=abc==" `first` is 4 and `second` is 8, so 8 - 4 - 1 = 3 units are taken:
        // "abc". With no second "=", npos takes the rest.
        accumulator.append(argument, first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    accumulator += signingKey_;
    return crypto::Sha1Hex(accumulator);
}

std::string StringValidator::SHA1(std::string_view text) const {
    return crypto::Sha1Hex(text);
}

std::string StringValidator::SHA256(std::string_view text) const {
    return crypto::Sha256Hex(text);
}

std::string StringValidator::Base64Encode(std::string_view text) const {
    return crypto::Base64Encode(text);
}

Result<std::string> StringValidator::Base64Decode(std::string_view text) const {
    Result<std::string> bytes = crypto::Base64Decode(text);
    if (!bytes) return bytes;
    // The repair can change the bytes, so this result suits text and not binary data.
    return utf16::ReplaceInvalid(*bytes);
}

std::string StringValidator::DecodeVar(std::string_view str, std::string_view var) const {
    std::u16string text = utf16::FromUtf8(str);
    std::u16string key = utf16::FromUtf8(var);
    if (key.empty()) return {};
    // `matched` is how much of the key the current run has covered. Looking for "ab" in "aab:1",
    // the second "a" breaks the run and is used up, the "b" cannot start a new one, and nothing is
    // found.
    std::size_t matched = 0, last = 0;
    bool found = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != key[matched]) {
            matched = 0;  // the breaking unit is not tried as a new start
            continue;
        }
        if (++matched == key.size()) {
            last = i;
            found = true;
            break;
        }
    }
    if (!found) return {};
    // `last` is the key's final unit, so + 2 passes it and the separator. In "id:7,ok:1" the key
    // "id" gives last = 1, start = 3 and end = 4, hence "7".
    std::size_t start = last + 2;
    // `start` can be one past the size when the key ends the text, and substr would throw there.
    if (start >= text.size()) return {};
    std::size_t end = text.find(u',', start);
    return utf16::ToUtf8(std::u16string_view(text).substr(start, end == std::u16string::npos ? end : end - start));
}

bool StringValidator::StringIsDefined(std::string_view text) const {
    return !text.empty() && text != "null" && text != "NULL";
}

bool StringValidator::VLength(std::string_view s, int min, int max) const {
    // The signed type lets a negative `min` or `max` compare as a number; against an unsigned
    // length it would turn into a huge value.
    auto length = static_cast<long long>(utf16::Length(s));
    return min <= length && length <= max;
}

bool StringValidator::VChar(std::string_view s, std::string_view c) const {
    std::u16string units = utf16::FromUtf8(c);
    // The empty test is needed because find reports an empty text as found at position 0.
    return !units.empty() && utf16::FromUtf8(s).find(units) != std::u16string::npos;
}

bool StringValidator::VContains(std::string_view s, std::string_view c) const {
    std::u16string text = utf16::FromUtf8(s);
    std::u16string required = utf16::FromUtf8(c);
    if (text.empty()) return required.empty();
    // The walk of every unit of `s` against every unit of `c` lowers the count
    // once per distinct unit value of `c` found in `s` (a value already counted
    // is not counted again), so it reaches 0 exactly when `c` repeats no unit
    // and each of its units occurs in `s`.
    std::u16string distinct = required;
    // Sorting the copy brings equal units together, so one pass over neighbours finds a repeat.
    std::sort(distinct.begin(), distinct.end());
    if (std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end()) return false;
    for (char16_t u : distinct)
        if (text.find(u) == std::u16string::npos) return false;
    return true;
}

// An empty `s` or an empty `sub` gives false, as there is nothing to match.
bool StringValidator::VContainsShort(std::string_view s, std::string_view sub) const {
    std::u16string set = utf16::FromUtf8(sub);
    for (char16_t u : utf16::FromUtf8(s))
        if (set.find(u) != std::u16string::npos) return true;
    return false;
}

bool StringValidator::VAllowed(std::string_view s, std::string_view sub) const {
    std::u16string set = utf16::FromUtf8(sub);
    for (char16_t u : utf16::FromUtf8(s))
        if (set.find(u) == std::u16string::npos) return false;
    return true;
}

bool StringValidator::VValid(std::string_view s, int minChars, int maxChars, std::string_view allowChars,
                             std::string_view forbidChars) const {
    // An empty `allowChars` has to skip VAllowed, which would otherwise refuse every non-empty
    // text. A length out of range ends the test before either list is looked at.
    return VLength(s, minChars, maxChars) && (allowChars.empty() || VAllowed(s, allowChars)) &&
           (forbidChars.empty() || !VContainsShort(s, forbidChars));
}

std::string StringValidator::UnixToDate(std::int64_t unix) const {
    return culture_ != nullptr ? culture_->DateTime(unix) : std::string();
}

std::string StringValidator::UnixToTime(std::int64_t unix) const {
    // The time of day in UTC; before 1970 the remainder is taken upwards so
    // that -1 is "23:59:59".
    std::int64_t seconds = unix % 86400;
    if (seconds < 0) seconds += 86400;
    // Holds for 0 to 99; the calls below pass 0 to 59.
    auto two = [](std::int64_t v) {
        return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    };
    // 3661 gives 1, 61 % 60 = 1 and 3661 % 60 = 1, so "1:01:01"; the hour is not padded.
    return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string StringValidator::UnixToShortDate(std::int64_t unix) const {
    return culture_ != nullptr ? culture_->ShortDate(unix) : std::string();
}
