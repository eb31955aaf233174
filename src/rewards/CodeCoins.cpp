/*
 * Adds the number in a code's answer to a coin balance without leaving the 32-bit range.
 */
#include "rewards/CodeCoins.h"

#include <algorithm>
#include <limits>

#include "platform/text/NetNumber.h"

namespace codecoins {

std::int32_t Credited(std::int32_t coins, std::string_view data) {
    using Limits = std::numeric_limits<std::int32_t>;
    // Widened before adding: 2147483647 plus "10" makes 2147483657 here, which the clamp lowers to
    // 2147483647.
    const std::int64_t sum = std::int64_t{coins} + netnumber::ParseInt32OrZero(data);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
}

}  // namespace codecoins
