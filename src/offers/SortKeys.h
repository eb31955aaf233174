#pragma once
// Sort keys of the provider records, each in the numeric type its page's
// order is defined in. A text that is not a number gives nullopt, which the
// sort treats as a NaN: such an offer keeps its place and the sort completes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text/NetNumber.h"

struct SortKeys {
    // A decimal text read in single precision, times coinBuyValue in single
    // precision: a double product would reorder offers whose float keys tie.
    static std::optional<float> SingleTimes(std::string_view text, std::int32_t coinBuyValue) {
        const std::optional<float> value = netnumber::ParseSingle(text);
        if (!value) return std::nullopt;
        return *value * static_cast<float>(coinBuyValue);
    }

    static std::optional<std::int32_t> Int32(std::string_view text) { return netnumber::ParseInt32(text); }
};
