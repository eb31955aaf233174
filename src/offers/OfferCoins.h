#pragma once
// The coins an offer pays, as every card and popup shows them: the reward
// text read as a single-precision number times coinBuyValue, the product in
// single precision and truncated toward zero. Single precision is part of
// the rule: 0.53 x 100 is 52.999996 there, so the offer shows 52 coins.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace offercoins {

// Nullopt when the reward is not a number or the product lies outside the
// 32-bit range.
std::optional<std::int32_t> CoinsOf(std::string_view reward, std::int32_t coinBuyValue);

// "Reward: " + coins + " Coins"; nullopt when CoinsOf() has no amount.
std::optional<std::string> RewardLine(std::string_view reward, std::int32_t coinBuyValue);

}  // namespace offercoins
