/*
 * Turns a reward text into a coin amount and into the line that shows it. Both functions return
 * nullopt when there is no valid amount, which leaves the caller to decide what to show instead.
 */
#include "offers/OfferCoins.h"

#include <cmath>

#include "platform/text/NetNumber.h"

namespace offercoins {

std::optional<std::int32_t> CoinsOf(std::string_view reward, std::int32_t coinBuyValue) {
    const std::optional<float> payout = netnumber::ParseSingle(reward);
    if (!payout) return std::nullopt;
    const float product = *payout * static_cast<float>(coinBuyValue);
    // 2^31 is the first single above the range; -2^31 itself still fits.
    if (!std::isfinite(product) || product >= 2147483648.0f || product < -2147483648.0f) return std::nullopt;
    // Converting a float outside the integer's range is undefined in C++, so the check above must
    // come first. A product of 199.9 becomes 199.
    return static_cast<std::int32_t>(product);
}

std::optional<std::string> RewardLine(std::string_view reward, std::int32_t coinBuyValue) {
    const std::optional<std::int32_t> coins = CoinsOf(reward, coinBuyValue);
    if (!coins) return std::nullopt;
    return "Reward: " + std::to_string(*coins) + " Coins";
}

}  // namespace offercoins
