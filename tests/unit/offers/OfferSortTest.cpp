/*
 * Checks that SortLikeBubbleSort yields exactly the order of a plain bubble sort, including where
 * missing or NaN keys break the list into parts that are sorted separately. Hand-written cases
 * first hold both the sort and the reference to known orders, and random lists then compare the
 * two with each other. Items carry their starting position as an id, so comparing ids after a sort
 * compares whole permutations, ties included. Further tests cover ties that depend on the key's
 * precision and keys computed from the element itself.
 */
#include "offers/OfferSort.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "support/ReferenceBubbleSort.h"

namespace {

using offersort::Order;

template <class Key>
struct Item {
    int id = 0;
    std::optional<Key> key;
};

// The sort asks for keys through a function like this one. An empty optional means the element has
// no key, which is handled like a NaN.
template <class Key>
std::optional<Key> KeyOf(const Item<Key>& item) {
    return item.key;
}

template <class Key>
std::vector<int> Ids(const std::vector<Item<Key>>& items) {
    std::vector<int> ids;
    for (const Item<Key>& item : items) ids.push_back(item.id);
    return ids;
}

// Builds the key list for failure messages. Negative zero is written apart to stay recognisable,
// and std::to_string prints six decimals, so a tiny value such as denorm_min reads as 0.000000.
template <class Key>
std::string Describe(const std::vector<Item<Key>>& items) {
    std::ostringstream out;
    for (const Item<Key>& item : items) {
        out << item.id << ':';
        if (!item.key)
            out << "none";
        else if constexpr (std::is_floating_point_v<Key>)
            out << (std::signbit(*item.key) && *item.key == 0 ? "-0" : std::to_string(*item.key));
        else
            out << *item.key;
        out << ' ';
    }
    return out.str();
}

const char* Name(Order order) {
    return order == Order::ascending ? "ascending" : "descending";
}

// --- hand cases --------------------------------------------------------------

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct HandCase {
    const char* label;
    // Written as doubles and narrowed for the float run, so a new case needs keys that keep their
    // order and their ties as floats.
    std::vector<std::optional<double>> keys;  // element k has id k
    Order order;
    std::vector<int> expected;
};

void PrintTo(const HandCase& c, std::ostream* os) {
    *os << c.label << " (" << Name(c.order) << ")";
}

class SortsLikeTheBubbleSort : public testing::TestWithParam<HandCase> {};

// Each case runs with double and float keys; both must give the expected order.
TEST_P(SortsLikeTheBubbleSort, HandCase) {
    const HandCase& c = GetParam();
    std::vector<Item<double>> doubles;
    std::vector<Item<float>> floats;
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
        int id = static_cast<int>(k);
        doubles.push_back({id, c.keys[k]});
        // A missing key must stay missing. Reading the empty optional to cast it would be
        // undefined, while a NaN passes through the cast as a NaN.
        floats.push_back({id, c.keys[k] ? std::optional<float>(static_cast<float>(*c.keys[k])) : std::nullopt});
    }
    // Copied before any sorting, because the sorts work in place and the reference needs the
    // starting order.
    std::vector<Item<double>> reference = doubles;
    testsupport::ReferenceBubbleSort(reference, KeyOf<double>, c.order);
    offersort::SortLikeBubbleSort(doubles, KeyOf<double>, c.order);
    offersort::SortLikeBubbleSort(floats, KeyOf<float>, c.order);
    // The random comparison further down relies on the reference, so the reference is itself held
    // to the hand-written order here.
    EXPECT_EQ(Ids(reference), c.expected) << "the reference itself";
    EXPECT_EQ(Ids(doubles), c.expected);
    EXPECT_EQ(Ids(floats), c.expected);
}

// With keys 2, 1, NaN, 0, -1 ascending, no comparison with the NaN calls for a swap, so id 2 stays
// put, ids 0 and 1 trade places in front of it and ids 3 and 4 behind it: 1, 0, 2, 4, 3. Likewise
// a leading 3 stays ahead of smaller keys beyond a NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortsLikeTheBubbleSort,
    testing::Values(
        HandCase{"empty", {}, Order::ascending, {}}, HandCase{"one", {5.0}, Order::descending, {0}},
        HandCase{"reversed", {3.0, 2.0, 1.0, 0.0}, Order::ascending, {3, 2, 1, 0}},
        HandCase{"ties keep their order", {1.0, 2.0, 1.0, 2.0}, Order::descending, {1, 3, 0, 2}},
        HandCase{"ties keep their order ascending", {2.0, 1.0, 2.0, 1.0}, Order::ascending, {1, 3, 0, 2}},
        HandCase{"a NaN splits the list", {2.0, 1.0, kNaN, 0.0, -1.0}, Order::ascending, {1, 0, 2, 4, 3}},
        HandCase{"nothing moves past a NaN", {3.0, kNaN, 1.0, 2.0}, Order::ascending, {0, 1, 2, 3}},
        HandCase{"a missing key splits the list too", {1.0, std::nullopt, 5.0, 7.0}, Order::descending, {0, 1, 3, 2}},
        HandCase{"a NaN first and last", {kNaN, 2.0, 1.0, std::nullopt}, Order::ascending, {0, 2, 1, 3}},
        HandCase{"only NaNs and missing keys", {kNaN, std::nullopt, kNaN}, Order::descending, {0, 1, 2}},
        HandCase{"two NaNs side by side", {2.0, kNaN, kNaN, 1.0, 0.0}, Order::ascending, {0, 1, 2, 4, 3}},
        HandCase{"negative zero ties with zero", {0.0, -0.0, -1.0}, Order::ascending, {2, 0, 1}},
        HandCase{"negative zero ties with zero descending", {-0.0, 0.0, 1.0}, Order::descending, {2, 0, 1}},
        HandCase{"negative values", {-1.5, -3.0, 2.0, -0.5}, Order::descending, {2, 3, 0, 1}},
        HandCase{"infinities are keys, not NaNs",
                 {1.0, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
                 Order::ascending,
                 {1, 0, 2}}));

// Single precision decides ties: keys that differ only as doubles are equal
// as floats and keep their order.
TEST(OfferSortKeyType, FloatKeysTieWhereDoublesDiffer) {
    // Neighbouring floats near 0.1 are about 7e-9 apart, so a difference of 1e-12 vanishes in
    // single precision but survives in double. The assertion below guards that premise.
    const double a = 0.1, b = 0.1 + 1e-12;
    ASSERT_EQ(static_cast<float>(a), static_cast<float>(b));
    // The larger key comes first, so the doubles have to swap while the tied floats must not.
    std::vector<Item<float>> floats{{0, static_cast<float>(b)}, {1, static_cast<float>(a)}};
    std::vector<Item<double>> doubles{{0, b}, {1, a}};
    offersort::SortLikeBubbleSort(floats, KeyOf<float>, Order::ascending);
    offersort::SortLikeBubbleSort(doubles, KeyOf<double>, Order::ascending);
    EXPECT_EQ(Ids(floats), (std::vector<int>{0, 1}));
    EXPECT_EQ(Ids(doubles), (std::vector<int>{1, 0}));
}

// The elements themselves move, not copies of their keys: a key computed
// from the element stays with it.
TEST(OfferSortElements, MoveWholeWithTheirKeys) {
    struct Offer {
        std::string payout;
        std::string title;
    };
    std::vector<Offer> offers{{"2.50", "b"}, {"x", "nan"}, {"0.75", "a"}, {"1.00", "c"}, {"-3", "d"}};
    const auto payout = [](const Offer& o) -> std::optional<float> {
        float value = 0;
        const char* end = o.payout.data() + o.payout.size();
        auto [at, ec] = std::from_chars(o.payout.data(), end, value);
        // Requires the whole text to be a number: "x" fails to parse, and trailing characters
        // leave at short of end. Either way the offer has no key.
        if (ec != std::errc() || at != end) return std::nullopt;
        return value;
    };
    offersort::SortLikeBubbleSort(offers, payout, Order::descending);
    std::vector<std::string> titles;
    for (const Offer& o : offers) titles.push_back(o.payout + "/" + o.title);
    // "x" has no payout and keeps its second place, so 2.50 stays alone before it and 0.75, 1.00,
    // -3 are sorted after it to 1.00, 0.75, -3.
    EXPECT_EQ(titles, (std::vector<std::string>{"2.50/b", "x/nan", "1.00/c", "0.75/a", "-3/d"}));
}

// --- property: the same order as the reference over random lists --------------

// Keys drawn from a small pool so that ties are common, with NaNs (missing and,
// for floating keys, real NaN values), negatives, zero of both signs and the
// extremes of the type.
template <class Key>
std::optional<Key> RandomKey(std::mt19937& random, int nanPercent) {
    // A nanPercent of 0 never takes this branch, and 40 takes it for about four keys in ten.
    // Integer keys have no NaN, so for them the result is a missing key.
    if (static_cast<int>(random() % 100) < nanPercent) {
        if constexpr (std::is_floating_point_v<Key>)
            if (random() % 2) return std::numeric_limits<Key>::quiet_NaN();
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<Key>) {
        static constexpr Key kPool[] = {Key(-2.5),
                                        Key(-1),
                                        Key(-0.0),
                                        Key(0),
                                        Key(0.25),
                                        Key(0.5),
                                        Key(1),
                                        Key(1),
                                        Key(3.75),
                                        Key(100),
                                        std::numeric_limits<Key>::lowest(),
                                        std::numeric_limits<Key>::max(),
                                        std::numeric_limits<Key>::denorm_min()};
        // One draw in four is a multiple of an eighth from -125 to 125, exact in both float and
        // double. The cast to int comes before the subtraction, which would otherwise wrap around
        // in unsigned arithmetic.
        if (random() % 4 == 0) return static_cast<Key>(static_cast<int>(random() % 2001) - 1000) / Key(8);
        return kPool[random() % std::size(kPool)];
    } else {
        // With both min() and max() in the pool, a comparison done by subtracting keys would
        // overflow.
        static constexpr Key kPool[] = {std::numeric_limits<Key>::min(), -7, -1, 0, 0, 1, 2, 2, 30,
                                        std::numeric_limits<Key>::max()};
        if (random() % 4 == 0) return static_cast<Key>(static_cast<int>(random() % 201) - 100);
        return kPool[random() % std::size(kPool)];
    }
}

template <class Key>
class OfferSortProperty : public testing::Test {};

using KeyTypes = testing::Types<float, std::int32_t, double>;
TYPED_TEST_SUITE(OfferSortProperty, KeyTypes);

TYPED_TEST(OfferSortProperty, GivesTheReferenceOrderOnRandomLists) {
    using Key = TypeParam;
    // The seeds are fixed and the draws use the engine with a plain remainder instead of a library
    // distribution, whose results may differ between implementations. A reported seed therefore
    // reproduces the same lists.
    for (std::uint32_t seed : {1u, 2u, 3u, 17u, 2024u, 99991u}) {
        std::mt19937 random(seed);
        // Covers each size from 0 to 16, where edge cases are dense, then moves on in random
        // strides of 1 to 13 up to 200 at most.
        for (std::size_t size = 0; size <= 200; size += (size < 16 ? 1 : 1 + random() % 13)) {
            for (int nanPercent : {0, 5, 40}) {
                std::vector<Item<Key>> items;
                for (std::size_t k = 0; k < size; ++k)
                    items.push_back({static_cast<int>(k), RandomKey<Key>(random, nanPercent)});
                for (Order order : {Order::ascending, Order::descending}) {
                    std::vector<Item<Key>> expected = items, sorted = items;
                    testsupport::ReferenceBubbleSort(expected, KeyOf<Key>, order);
                    offersort::SortLikeBubbleSort(sorted, KeyOf<Key>, order);
                    // Stops at the first mismatch and prints the keys in their starting order,
                    // which is enough to turn the failure into a hand case. The message is built
                    // just when the comparison fails.
                    ASSERT_EQ(Ids(sorted), Ids(expected)) << "seed " << seed << ", " << size << " items, " << nanPercent
                                                          << "% NaN, " << Name(order) << "\nkeys: " << Describe(items);
                }
            }
        }
    }
}

}  // namespace
