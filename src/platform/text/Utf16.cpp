/*
 * Counts, cuts and converts UTF-8 text by UTF-16 code units. The functions that read UTF-8 walk a
 * byte index through the text, have one decoder read the code point there and advance by the byte
 * count it reports; they therefore agree on where an ill-formed sequence ends. Cutting works on
 * the UTF-8 bytes directly, tracking the unit position beside the byte index, so no UTF-16 copy is
 * built. No state is kept between calls.
 */
#include "platform/text/Utf16.h"

#include <algorithm>

namespace utf16 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// An ill-formed sequence has the value U+FFFD, as a genuine U+FFFD in the text does; only
// wellFormed tells them apart. The byte count is at least 1, which is what makes the callers'
// loops end.
struct CodePoint {
    char32_t value;
    std::size_t bytes;  // how many bytes of the text it took
    bool wellFormed;
};

// Table 3-7 of the Unicode standard: the second byte's range depends on the
// lead byte, which excludes overlong forms, surrogates and values past
// U+10FFFF. A sequence stops at the first byte that does not fit; what it
// read so far is one ill-formed subsequence.
CodePoint Next(std::string_view s, std::size_t i) {
    // The index must lie inside the text. The cast matters where char is signed: bytes from 0x80
    // up would otherwise compare as negative.
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1, true};
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t value = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        value = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {kReplacement, 1, false};
    }
    std::size_t len = 1;
    for (int k = 0; k < need; ++k) {
        if (i + len >= s.size()) return {kReplacement, len, false};
        auto b = static_cast<unsigned char>(s[i + len]);
        // The byte that does not fit is left out of the length, so the caller resumes at it: E2 82
        // 41 gives one U+FFFD for two bytes, then "A".
        if (b < lo || b > hi) return {kReplacement, len, false};
        value = (value << 6) | (b & 0x3F);
        ++len;
        // Only the second byte can have a narrowed range; later ones span 80 to BF.
        lo = 0x80;
        hi = 0xBF;
    }
    return {value, len, true};
}

std::size_t UnitsOf(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}

// Surrogate values are not checked here, so callers must replace unpaired ones first.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Appends the code point at s[i], as its original bytes when well formed.
void AppendFrom(std::string& out, std::string_view s, std::size_t i, const CodePoint& cp) {
    if (cp.wellFormed)
        out.append(s.substr(i, cp.bytes));
    else
        AppendUtf8(out, kReplacement);
}

}  // namespace

std::size_t Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++units;
            ++i;
            continue;
        }
        CodePoint cp = Next(utf8, i);
        units += UnitsOf(cp.value);
        i += cp.bytes;
    }
    return units;
}

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        CodePoint cp = Next(utf8, i);
        i += cp.bytes;
        if (cp.value >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten bits DE00.
            char32_t v = cp.value - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp.value);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // The bound is tested before the next unit is read; a high half at the very end falls
        // through to the replacement branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string ReplaceInvalid(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        CodePoint cp = Next(utf8, i);
        AppendFrom(out, utf8, i, cp);
        i += cp.bytes;
    }
    return out;
}

std::string Substring(std::string_view utf8, std::size_t start, std::size_t count) {
    // Saturates instead of wrapping: with start 5 and the default count, the plain sum would be 4.
    std::size_t end = count > std::u16string::npos - start ? std::u16string::npos : start + count;
    std::string out;
    std::size_t unit = 0;  // units before the code point at byte i
    for (std::size_t i = 0; i < utf8.size() && unit < end;) {
        CodePoint cp = Next(utf8, i);
        std::size_t units = UnitsOf(cp.value);
        // The overlap of this code point with the wanted range. With an emoji at units 1 and 2,
        // start 2 and count 1 give from 2 and to 3: one unit of two, so U+FFFD is written.
        std::size_t from = std::max(unit, start), to = std::min(unit + units, end);
        if (from < to) {
            if (to - from == units)
                AppendFrom(out, utf8, i, cp);
            else
                AppendUtf8(out, kReplacement);  // half of a surrogate pair
        }
        unit += units;
        i += cp.bytes;
    }
    return out;
}

std::string Prefix(std::string_view utf8, std::size_t count) {
    return Substring(utf8, 0, count);
}

std::string Suffix(std::string_view utf8, std::size_t count) {
    std::size_t length = Length(utf8);
    // The minimum keeps the subtraction from wrapping; a count beyond the length returns the whole
    // text.
    return Substring(utf8, length - std::min(count, length));
}

}  // namespace utf16
