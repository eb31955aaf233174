/*
 * Turns argument lists into the text that follows the "?" of a URL and back, keeping no state
 * between calls. Encoding runs from Encode through EncodeArgument to AppendEncoded, which decides
 * byte by byte; Decode splits the text and leaves the unescaping to PercentDecode. Separators are
 * added between pieces already encoded and looked for before anything is unescaped, so a %26 or
 * %3D inside a value never splits it.
 */
#include "net/QueryText.h"

namespace QueryText {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The unsigned type keeps both table indexes within 0 to 15; a negative char would shift to a
    // negative index. "é", the bytes C3 A9, becomes "%C3%A9".
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEncoded(out, text);
    return out;
}

std::string EncodeArgument(std::string_view argument) {
    std::string out;
    out.reserve(argument.size());
    const auto eq = argument.find('=');
    if (eq == std::string_view::npos) {
        AppendEncoded(out, argument);
        return out;
    }
    AppendEncoded(out, argument.substr(0, eq));
    out.push_back('=');
    AppendEncoded(out, argument.substr(eq + 1));
    return out;
}

std::string Encode(const std::vector<std::string>& arguments) {
    std::string out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) out.push_back('&');
        out += EncodeArgument(arguments[i]);
    }
    return out;
}

Result<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // The reason names no content: a query may carry a token.
        if (i + 2 >= text.size()) return Fail("truncated percent-escape");
        const int hi = HexValue(text[i + 1]);
        const int lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return Fail("malformed percent-escape");
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Moves to the second digit, and the loop's own step passes it. Decoded text is not
        // scanned again, so "%2541" gives "%41" and not "A".
        i += 2;
    }
    return out;
}

Result<std::vector<Pair>> Decode(std::string_view query) {
    std::vector<Pair> pairs;
    std::size_t start = 0;
    // With `<=` an empty query or a trailing "&" gets one last round on an empty piece, which is
    // skipped; `start` then becomes size + 1 and the loop ends.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view piece = query.substr(start, end - start);
        if (!piece.empty()) {
            Pair pair;
            const auto eq = piece.find('=');
            // Without a "=", `eq` is npos and the whole piece becomes the key.
            auto key = PercentDecode(piece.substr(0, eq));
            if (!key) return Fail(key.error().message);
            pair.key = std::move(*key);
            if (eq != std::string_view::npos) {
                auto value = PercentDecode(piece.substr(eq + 1));
                if (!value) return Fail(value.error().message);
                pair.value = std::move(*value);
                pair.hasValue = true;
            }
            pairs.push_back(std::move(pair));
        }
        start = end + 1;
    }
    return pairs;
}

}  // namespace QueryText
