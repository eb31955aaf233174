#pragma once
// What a redeemed code adds to the local balance.

#include <cstdint>
#include <string_view>

namespace codecoins {

// `coins` raised by `data` read as a whole number, 0 when it is not one; the
// sum stays within the 32-bit range instead of wrapping.
std::int32_t Credited(std::int32_t coins, std::string_view data);

}  // namespace codecoins
