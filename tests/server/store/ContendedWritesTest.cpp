#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "server/store/StoreFixture.h"

namespace storetest {
namespace {

struct Contention {
    int connections;
    int each;               // purchases per connection
    double p99Ms;           // the goal, in an optimised build
    double sanitizedP99Ms;  // with AddressSanitizer, which makes each transaction several times slower
};

void PrintTo(const Contention& c, std::ostream* os) {
    *os << c.connections << " connections, " << c.each << " each";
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
    const int each = GetParam().each;
    const int connections = GetParam().connections;
    StoreClass::Listing listing = FirstListing("giftcode");
    const std::int32_t cost = ClientCost(listing, static_cast<std::int32_t>(settings.economy.coinValue));
    std::vector<Account> accounts;
    for (int c = 0; c < connections; ++c) {
        accounts.push_back(Register());
        // One purchase fewer than it tries: the last one of each is refused.
        GiveCoins(accounts.back(), std::int64_t{cost} * (each - 1));
    }

    auto answers = AnswerAtOnce(connections, each, Intents::Id::Purchase, [&](int t, int) {
        const Account& a = accounts[t];
        return Intents::Purchase(sv, a.userId, a.email, a.token, listing.id, kCountryName, kCountryCode);
    });
    std::map<std::string, int> words;
    for (const Timed& a : answers) ++words[a.code];
    EXPECT_EQ(words, (std::map<std::string, int>{{"successPurchase", connections * (each - 1)},
                                                 {"insufficientFunds", connections}}));
    for (const Account& a : accounts) EXPECT_EQ(UserOf(a).coins, 0);
    const double p99 = Percentile(answers, 99);
    EXPECT_LT(p99, kSanitized ? GetParam().sanitizedP99Ms : GetParam().p99Ms)
        << "p50 " << Percentile(answers, 50) << " ms";
    RecordProperty("p50_ms", std::to_string(Percentile(answers, 50)));
    RecordProperty("p99_ms", std::to_string(p99));
}

// 150 each write the log past its restart length several times: the
// checkpoints in the writer turn are part of the figure.
INSTANTIATE_TEST_SUITE_P(Connections, ContendedWritesTest,
                         ::testing::Values(Contention{20, 15, 10, 100}, Contention{64, 15, 50, 300},
                                           Contention{20, 150, 10, 100}));

}  // namespace
}  // namespace storetest
