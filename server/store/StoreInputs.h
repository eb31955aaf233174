#pragma once
// Checks of what the store intents receive, the refusal they share and the
// random draws (mystery prizes, giveaway winners).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "server/Module.h"
#include "server/core/Requests.h"

namespace store {

// Longest text an order keeps (an address, a locale).
inline constexpr std::size_t kMaxStoredText = 256;

// A listing or giveaway id: decimal digits only, within 32 bits, as the client
// writes its int ids.
std::optional<std::int32_t> ParseId(std::string_view text);

// Well-formed UTF-8 of at most kMaxStoredText bytes.
inline bool IsStorableText(std::string_view text) {
    return IsWellFormedText(text, kMaxStoredText);
}

// The items of a comma-separated list, empty ones left out.
std::vector<std::string> SplitList(std::string_view list);

// The whole-cent value `cents` as the client reads a price.
inline double PriceOf(std::int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

// The coins a price costs, as the client charges it: the double product
// with its fraction dropped. Nullopt when it does not fit the client's int.
std::optional<std::int64_t> CostOf(double price, std::int64_t coinValue);

}  // namespace store
