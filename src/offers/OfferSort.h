#pragma once
// Sorting an offer list by one key, in the order a full bubble sort on that
// key gives, in O(n log n).
//
// The order the pages show is defined by a bubble sort that swaps neighbours
// only when they are strictly out of order: equal keys keep their relative
// order (the sort is stable), and a NaN key compares false both ways, so it
// never moves and no offer moves past it. A NaN therefore splits the list into
// runs that are sorted each on their own. A key that cannot be read at all
// (nullopt) counts as NaN, so a sort always completes.
//
// Keys are computed once per offer, in the type the provider's rule names
// (single precision, a 32-bit integer or a double): a wider type would
// reorder offers whose keys are equal in the narrower one.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace offersort {

enum class Order { ascending, descending };

template <class Key>
bool IsNaNKey(const std::optional<Key>& key) {
    if (!key) return true;
    if constexpr (std::is_floating_point_v<Key>) return std::isnan(*key);
    return false;
}

// `keyOf(element)` returns std::optional<Key> for Key float, std::int32_t or
// double. Reorders `list` in place.
template <class T, class KeyOf>
void SortLikeBubbleSort(std::vector<T>& list, KeyOf keyOf, Order order) {
    using KeyOpt = std::invoke_result_t<KeyOf&, const T&>;
    using Key = typename KeyOpt::value_type;
    const std::size_t n = list.size();
    if (n < 2) return;

    struct Entry {
        Key key;
        std::uint32_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(n);
    std::vector<std::size_t> nanAt;  // positions that never move
    for (std::size_t i = 0; i < n; ++i) {
        const KeyOpt key = keyOf(static_cast<const T&>(list[i]));
        if (IsNaNKey(key)) {
            nanAt.push_back(i);
            entries.push_back({Key{}, static_cast<std::uint32_t>(i)});
        } else {
            entries.push_back({*key, static_cast<std::uint32_t>(i)});
        }
    }

    const auto sortRun = [&](std::size_t begin, std::size_t end) {
        if (end - begin < 2) return;
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto last = entries.begin() + static_cast<std::ptrdiff_t>(end);
        if (order == Order::ascending)
            std::stable_sort(first, last, [](const Entry& a, const Entry& b) { return a.key < b.key; });
        else
            std::stable_sort(first, last, [](const Entry& a, const Entry& b) { return a.key > b.key; });
    };
    std::size_t runBegin = 0;
    for (std::size_t at : nanAt) {
        sortRun(runBegin, at);
        runBegin = at + 1;
    }
    sortRun(runBegin, n);

    bool moved = false;
    for (std::size_t i = 0; i < n && !moved; ++i) moved = entries[i].index != i;
    if (!moved) return;
    std::vector<T> sorted;
    sorted.reserve(n);
    for (const Entry& e : entries) sorted.push_back(std::move(list[e.index]));
    list = std::move(sorted);
}

}  // namespace offersort
