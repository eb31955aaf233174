// Sorting 10,000 offers by each kind of key, SortLikeBubbleSort against the
// reference bubble sort in the same run; the goal is a speed-up of at least
// 1,000 times. The set-up checks that both give the same order and aborts
// the run when they do not.

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "offers/OfferSort.h"
#include "support/ReferenceBubbleSort.h"

namespace {

constexpr int kOffers = 10000;

// An offer as the pages hold it: the sort key is a text of the feed.
struct BenchOffer {
    int id = 0;
    std::string title;
    std::string clickUrl;
    std::string key;  // "1.25", "-3", "NaN", "n/a"
};

// The key as the pages compute it: read with from_chars, in the key's own
// type; a single-precision payout becomes coins by a single-precision product.
template <class Key>
std::optional<Key> KeyOf(const BenchOffer& offer) {
    Key value{};
    const char* end = offer.key.data() + offer.key.size();
    auto [at, ec] = std::from_chars(offer.key.data(), end, value);
    if (ec != std::errc() || at != end) return std::nullopt;
    if constexpr (std::is_same_v<Key, float>) value *= 100.0f;
    return value;
}

// Keys with many ties, a few negatives and about one in fifty that is not
// a number.
template <class Key>
std::vector<BenchOffer> Offers() {
    std::mt19937 random(42);
    std::vector<BenchOffer> offers;
    offers.reserve(kOffers);
    for (int i = 0; i < kOffers; ++i) {
        BenchOffer offer;
        offer.id = i;
        offer.title = "Offer title number " + std::to_string(i);
        offer.clickUrl = "https://track.example.com/click?offer=" + std::to_string(i) + "&sub=41";
        int draw = static_cast<int>(random() % 1000);
        int value = static_cast<int>(random() % 3000) - 100;
        if (draw < 10) {
            offer.key = "n/a";
        } else if (draw < 20) {
            offer.key = "NaN";
        } else if constexpr (std::is_floating_point_v<Key>) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%d.%02d", value < 0 ? "-" : "", std::abs(value) / 100,
                          std::abs(value) % 100);
            offer.key = text;
        } else {
            offer.key = std::to_string(value);
        }
        offers.push_back(std::move(offer));
    }
    return offers;
}

std::vector<int> Ids(const std::vector<BenchOffer>& offers) {
    std::vector<int> ids;
    ids.reserve(offers.size());
    for (const auto& offer : offers) ids.push_back(offer.id);
    return ids;
}

// The unsorted offers, checked once: both sorts must agree in both orders.
template <class Key>
const std::vector<BenchOffer>& CheckedOffers(const char* name) {
    static const std::vector<BenchOffer> offers = [name] {
        std::vector<BenchOffer> unsorted = Offers<Key>();
        for (offersort::Order order : {offersort::Order::descending, offersort::Order::ascending}) {
            auto reference = unsorted, ours = unsorted;
            testsupport::ReferenceBubbleSort(reference, KeyOf<Key>, order);
            offersort::SortLikeBubbleSort(ours, KeyOf<Key>, order);
            if (Ids(reference) != Ids(ours)) {
                std::fprintf(stderr, "%s keys: SortLikeBubbleSort differs from the bubble sort\n", name);
                std::abort();
            }
        }
        return unsorted;
    }();
    return offers;
}

template <class Key>
void Ours(benchmark::State& state, const char* name) {
    const auto& unsorted = CheckedOffers<Key>(name);
    for (auto _ : state) {
        state.PauseTiming();
        auto offers = unsorted;
        state.ResumeTiming();
        offersort::SortLikeBubbleSort(offers, KeyOf<Key>, offersort::Order::descending);
        benchmark::DoNotOptimize(offers.data());
        state.PauseTiming();
        offers = {};
        state.ResumeTiming();
    }
}

template <class Key>
void Bubble(benchmark::State& state, const char* name) {
    const auto& unsorted = CheckedOffers<Key>(name);
    for (auto _ : state) {
        state.PauseTiming();
        auto offers = unsorted;
        state.ResumeTiming();
        testsupport::ReferenceBubbleSort(offers, KeyOf<Key>, offersort::Order::descending);
        benchmark::DoNotOptimize(offers.data());
        state.PauseTiming();
        offers = {};
        state.ResumeTiming();
    }
}

// Both sorts in every iteration, so the speed-up compares timings taken
// under the same load.
template <class Key>
void Speedup(benchmark::State& state, const char* name) {
    const auto& unsorted = CheckedOffers<Key>(name);
    double bubble = 0, ours = 0;
    for (auto _ : state) {
        auto a = unsorted, b = unsorted;
        auto t0 = std::chrono::steady_clock::now();
        testsupport::ReferenceBubbleSort(a, KeyOf<Key>, offersort::Order::descending);
        auto t1 = std::chrono::steady_clock::now();
        offersort::SortLikeBubbleSort(b, KeyOf<Key>, offersort::Order::descending);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        bubble += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ours += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["bubble_ms"] = bubble / n;
    state.counters["ours_ms"] = ours / n;
    state.counters["speedup"] = ours > 0 ? bubble / ours : 0;
}

template <class Key>
void Register(const char* name) {
    std::string prefix = std::string("BM_OfferSort/") + name;
    benchmark::RegisterBenchmark((prefix + "/ours").c_str(), Ours<Key>, name)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "/bubble").c_str(), Bubble<Key>, name)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark((prefix + "/speedup").c_str(), Speedup<Key>, name)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
}

[[maybe_unused]] const bool kRegistered = [] {
    Register<float>("float");
    Register<std::int32_t>("int32");
    Register<double>("double");
    return true;
}();

}  // namespace
