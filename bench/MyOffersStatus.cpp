// The status check of My Offers when its page opens: every started offer
// against the whole transaction history, on the frame thread.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/records/OfferClass.h"
#include "offers/MyOffersCanvas.h"

namespace {

constexpr int kRecords = 1'000;
constexpr int kTransactions = 10'000;

std::vector<OfferClass::Offer> StartedOffers() {
    std::vector<OfferClass::Offer> offers(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        offers[static_cast<std::size_t>(i)].id = "offer-" + std::to_string(100'000 + i * 37);
        offers[static_cast<std::size_t>(i)].status = "0";
    }
    return offers;
}

// A history in which about half the rows name a started offer, several of
// them more than once (credited, then revoked), and the rest name offers
// that were never started here, purchases and rewards. Without matches no
// row names a started offer, so the pass cannot stop early: the worst case.
std::vector<OfferClass::Transaction> History(bool matches) {
    std::vector<OfferClass::Transaction> history(kTransactions);
    for (int j = 0; j < kTransactions; ++j) {
        OfferClass::Transaction& t = history[static_cast<std::size_t>(j)];
        const int named = (j * 7) % (2 * kRecords);
        t.offerId = (matches ? "offer-" : "other-") + std::to_string(100'000 + named * 37);
        t.status = j % 5 == 0 ? "2" : "1";
        t.transactionId = "tx-" + std::to_string(j);
        t.payout = 100;
    }
    return history;
}

void BM_MyOffersStatusCheck(benchmark::State& state) {
    std::vector<OfferClass::Offer> offers = StartedOffers();
    const std::vector<OfferClass::Transaction> history = History(state.range(0) != 0);
    for (auto _ : state) {
        MyOffersCanvas::CheckOffersCompletion(offers, history);
        benchmark::DoNotOptimize(offers.data());
    }
}
BENCHMARK(BM_MyOffersStatusCheck)->ArgName("matches")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// For comparison: every record scanned against the whole history, the last
// match winning, as a plain nested loop would do it.
void BM_MyOffersStatusNestedScan(benchmark::State& state) {
    std::vector<OfferClass::Offer> offers = StartedOffers();
    const std::vector<OfferClass::Transaction> history = History(true);
    for (auto _ : state) {
        for (OfferClass::Offer& o : offers)
            for (const OfferClass::Transaction& t : history)
                if (t.offerId == o.id) o.status = t.status;
        benchmark::DoNotOptimize(offers.data());
    }
}
BENCHMARK(BM_MyOffersStatusNestedScan)->Unit(benchmark::kMillisecond);

}  // namespace
