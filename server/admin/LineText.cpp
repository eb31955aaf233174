/*
 * Makes text from outside fit to print within one line of output. EscapeForLine walks the text and
 * asks SequenceLength at each position whether well-formed UTF-8 starts there. Well-formed
 * characters are copied unless they are control characters or a backslash; those, and bytes that
 * are not valid UTF-8, are written as visible escapes.
 */
#include "server/admin/LineText.h"

#include <fmt/format.h>

namespace admin {
namespace {

// Length of the well-formed UTF-8 sequence starting at `i`, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // Checks the bound before reading, so a sequence cut off by the end of the text counts as
    // malformed.
    auto continuation = [&](std::size_t k) { return k < text.size() && (at(k) & 0xc0) == 0x80; };
    unsigned char lead = at(i);
    if (lead < 0x80) return 1;
    // Lead bytes c0 and c1 are left out because they could only encode values below 0x80, which
    // take one byte.
    if (lead >= 0xc2 && lead <= 0xdf) return continuation(i + 1) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        if (!continuation(i + 1) || !continuation(i + 2)) return 0;
        if (lead == 0xe0 && at(i + 1) < 0xa0) return 0;   // overlong
        if (lead == 0xed && at(i + 1) >= 0xa0) return 0;  // a surrogate
        return 3;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        if (!continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3)) return 0;
        if (lead == 0xf0 && at(i + 1) < 0x90) return 0;   // overlong
        if (lead == 0xf4 && at(i + 1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

std::string EscapeForLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = SequenceLength(text, i);
        // Only the one bad byte is escaped and the scan resumes at the next, so a valid character
        // after it survives.
        if (length == 0) {
            out += fmt::format("\\x{:02x}", byte);
            ++i;
            continue;
        }
        if (length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[i + 1]));
        } else if (length > 1) {
            out.append(text.substr(i, length));
        } else if (byte == '\\') {
            // Doubled so that a typed backslash and n cannot be mistaken for an escaped line
            // break.
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += static_cast<char>(byte);
        }
        i += length;
    }
    return out;
}

}  // namespace admin
