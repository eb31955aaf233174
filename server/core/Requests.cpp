/*
 * Gives handlers one way to refuse a request, tests for received text, and conversions of links
 * and numbers for the client; the reason for a refusal goes to the log, while the reply is the
 * bare word.
 */
#include "server/core/Requests.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "platform/text/Utf16.h"
#include "server/ServerLog.h"

Reply Refuse(ServerContext& ctx, const IntentCall& call, std::string_view why) {
    ctx.log.Warning(fmt::format("{} refused: {}", call.spec.verb, why));
    return Reply::Word(Words::kInvalidRequest);
}

bool HasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for a control
        // character.
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) return true;
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        if (byte == 0xc2 && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9f) return true;
        }
    }
    return false;
}

bool IsWellFormedText(std::string_view text, std::size_t maxBytes) {
    // Text is well-formed when replacing invalid sequences leaves it unchanged. The size test
    // comes first, so overlong text is not scanned; empty text passes.
    return text.size() <= maxBytes && !HasControlCharacter(text) && utf16::ReplaceInvalid(text) == text;
}

std::string PictureLink(const ServerContext& ctx, std::string_view picture) {
    if (picture.starts_with('/')) return ctx.publicUrl + std::string(picture);
    return std::string(picture);
}

std::int32_t Clamp32(std::int64_t value) {
    // Clamped while still 64 bits wide, since a bare cast would turn 3000000000 into a negative
    // number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
