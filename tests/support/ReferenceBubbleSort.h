#pragma once
// The bubble sort whose order SortLikeBubbleSort must give, kept as the
// reference for tests and benchmarks only: quadratic, with the key read at
// every comparison.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "offers/OfferSort.h"

namespace testsupport {

// Passes p = 0 .. n-2; pass p swaps j and j+1 (j = 0 .. n-2-p) when they are
// strictly out of order. A missing key or NaN compares false both ways.
template <class T, class KeyOf>
void ReferenceBubbleSort(std::vector<T>& list, KeyOf keyOf, offersort::Order order) {
    const std::size_t n = list.size();
    if (n < 2) return;
    const auto outOfOrder = [&](const T& a, const T& b) {
        const auto ka = keyOf(a);
        const auto kb = keyOf(b);
        if (!ka || !kb) return false;
        return order == offersort::Order::ascending ? *ka > *kb : *ka < *kb;
    };
    for (std::size_t p = 0; p + 2 <= n; ++p)
        for (std::size_t j = 0; j + 2 + p <= n; ++j)
            if (outOfOrder(list[j], list[j + 1])) std::swap(list[j], list[j + 1]);
}

}  // namespace testsupport
