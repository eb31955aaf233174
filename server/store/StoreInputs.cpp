/*
 * Parses ids and prize lists, and converts prices to coins, giving nullopt for an id or cost out
 * of range.
 */
#include "server/store/StoreInputs.h"

#include <openssl/rand.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/Utf16.h"
#include "server/ServerLog.h"

namespace store {

std::optional<std::int32_t> ParseId(std::string_view text) {
    // Ten digits cover the largest 32-bit id and still fit the 64-bit value; 2147483648 parses and
    // is then refused by the range test.
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (!item.empty()) items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return items;
}

std::optional<std::int64_t> CostOf(double price, std::int64_t coinValue) {
    double product = price * static_cast<double>(coinValue);
    // Tested before the cast, because converting an out-of-range double to an integer is
    // undefined. A price of 0.25 at a coinValue of 10 gives 2.5 and costs 2.
    if (!std::isfinite(product) || product < 0 || product >= 2147483648.0) return std::nullopt;
    return static_cast<std::int64_t>(product);
}

}  // namespace store
