#include "server/store/StoreInputs.h"

#include <openssl/rand.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/Utf16.h"
#include "server/ServerLog.h"

namespace store {

std::optional<std::int32_t> ParseId(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool IsStorableText(std::string_view text) {
    return text.size() <= kMaxStoredText && utf16::ReplaceInvalid(text) == text;
}

Reply Refuse(ServerContext& ctx, const IntentCall& call, std::string_view why) {
    ctx.log.Warning(std::string(call.spec.verb) + " refused: " + std::string(why));
    return Reply::Word(Words::kInvalidRequest);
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

Result<std::uint64_t> RandomBelow(std::uint64_t bound) {
    if (bound == 0) return Fail("an empty range to draw from");
    // Rejection sampling: values in the last, incomplete block of `bound`
    // would favour the low results.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
    for (;;) {
        std::uint64_t value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
            return Fail("the random generator failed");
        if (value < limit) return value % bound;
    }
}

std::string PictureLink(const ServerContext& ctx, std::string_view picture) {
    return ctx.publicUrl + std::string(picture);
}

std::optional<std::int64_t> CostOf(double price, std::int64_t coinValue) {
    double product = price * static_cast<double>(coinValue);
    if (!std::isfinite(product) || product < 0 || product >= 2147483648.0) return std::nullopt;
    return static_cast<std::int64_t>(product);
}

}  // namespace store
