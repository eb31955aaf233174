#pragma once
// Checks of what the reward intents receive, the refusal they share and the
// random draw of chest prizes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Error.h"
#include "server/Module.h"

namespace rewards {

// Codes are typed by people: English letters and digits only, as the
// client's own forms check them.
inline constexpr std::size_t kCodeMinLength = 3;
inline constexpr std::size_t kReferralCodeMaxLength = 15;  // what a partner may create
inline constexpr std::size_t kPromoCodeMaxLength = 20;     // what the code forms send

// Longest advertising id or address kept with a redeemed code.
inline constexpr std::size_t kMaxStoredText = 256;

bool IsCode(std::string_view code, std::size_t maxLength);

// Well-formed UTF-8 of at most kMaxStoredText bytes.
bool IsStorableText(std::string_view text);

// "invalidRequest", with a warning that names the intent and `why` (never a
// received value).
Reply Refuse(ServerContext& ctx, const IntentCall& call, std::string_view why);

// A uniform number in [0, bound) from the operating system's CSPRNG.
Result<std::uint64_t> RandomBelow(std::uint64_t bound);

// The client keeps amounts and counts in 32-bit integers.
std::int32_t Clamp32(std::int64_t value);

}  // namespace rewards
