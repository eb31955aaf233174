#include "server/rewards/RewardsInputs.h"

#include <openssl/rand.h>

#include <limits>
#include <string>

#include "platform/text/Utf16.h"
#include "server/ServerLog.h"

namespace rewards {

bool IsCode(std::string_view code, std::size_t maxLength) {
    if (code.size() < kCodeMinLength || code.size() > maxLength) return false;
    for (char c : code) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) return false;
    }
    return true;
}

bool IsStorableText(std::string_view text) {
    return text.size() <= kMaxStoredText && utf16::ReplaceInvalid(text) == text;
}

Reply Refuse(ServerContext& ctx, const IntentCall& call, std::string_view why) {
    ctx.log.Warning(std::string(call.spec.verb) + " refused: " + std::string(why));
    return Reply::Word(Words::kInvalidRequest);
}

Result<std::uint64_t> RandomBelow(std::uint64_t bound) {
    if (bound == 0) return Fail("an empty range to draw from");
    // Rejection sampling: the last, incomplete block of `bound` values would
    // favour the low results.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = kMax - kMax % bound;
    for (;;) {
        std::uint64_t value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
            return Fail("the random generator failed");
        if (value < limit) return value % bound;
    }
}

std::int32_t Clamp32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace rewards
