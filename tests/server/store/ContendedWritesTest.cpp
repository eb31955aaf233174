#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "server/store/StoreFixture.h"

namespace storetest {
namespace {

struct Contention {
    int connections;
    double p99Ms;           // the goal, in an optimised build
    double sanitizedP99Ms;  // with AddressSanitizer, which makes each transaction several times slower
};

void PrintTo(const Contention& c, std::ostream* os) {
    *os << c.connections << " connections";
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class ContendedWritesTest : public StoreFixture, public ::testing::WithParamInterface<Contention> {};

// Purchases from every connection at once: writers queue for the write lock
// instead of sleeping in back-off, so the slowest purchase waits only for
// those before it, every one is answered and none overspends.
TEST_P(ContendedWritesTest, PurchasesWaitInLineNotInBackOff) {
    if (!TimingRun()) GTEST_SKIP() << kTimingSkip;
    constexpr int kEach = 15;
    const int connections = GetParam().connections;
    StoreClass::Listing listing = FirstListing("giftcode");
    const std::int32_t cost = ClientCost(listing, static_cast<std::int32_t>(settings.economy.coinValue));
    std::vector<Account> accounts;
    for (int c = 0; c < connections; ++c) {
        accounts.push_back(Register());
        // One purchase fewer than it tries: the last one of each is refused.
        GiveCoins(accounts.back(), std::int64_t{cost} * (kEach - 1));
    }

    auto answers = AnswerAtOnce(connections, kEach, Intents::Id::Purchase, [&](int t, int) {
        const Account& a = accounts[t];
        return Intents::Purchase(sv, a.userId, a.email, a.token, listing.id, kCountryName, kCountryCode);
    });
    std::map<std::string, int> words;
    for (const Timed& a : answers) ++words[a.code];
    EXPECT_EQ(words, (std::map<std::string, int>{{"successPurchase", connections * (kEach - 1)},
                                                 {"insufficientFunds", connections}}));
    for (const Account& a : accounts) EXPECT_EQ(UserOf(a).coins, 0);
    const double p99 = Percentile(answers, 99);
    EXPECT_LT(p99, kSanitized ? GetParam().sanitizedP99Ms : GetParam().p99Ms)
        << "p50 " << Percentile(answers, 50) << " ms";
    RecordProperty("p50_ms", std::to_string(Percentile(answers, 50)));
    RecordProperty("p99_ms", std::to_string(p99));
}

INSTANTIATE_TEST_SUITE_P(Connections, ContendedWritesTest,
                         ::testing::Values(Contention{20, 10, 100}, Contention{64, 50, 300}));

}  // namespace
}  // namespace storetest
