#pragma once
// Checks of what the reward intents receive.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Error.h"
#include "server/Module.h"
#include "server/core/Requests.h"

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
inline bool IsStorableText(std::string_view text) {
    return IsWellFormedText(text, kMaxStoredText);
}

}  // namespace rewards
