/*
 * Refills buckets by arithmetic, without a timer: a bucket keeps its tokens and the time they were
 * counted, and TokensOf works out the present amount when asked. Allows only reads, Failed takes
 * from both maps, and Succeeded erases the account's bucket alone, so failures counted against the
 * address remain. These three lock mutex_, and the helpers they call rely on that.
 */
#include "server/core/LoginLimiter.h"

#include <algorithm>

namespace {

// Past this many buckets the refilled ones are dropped, so a stream of new
// addresses cannot grow the maps without bound.
constexpr std::size_t kPruneAt = 10'000;

std::string AccountKey(std::string_view account, std::string_view address) {
    std::string key(account);
    key += '\n';  // neither an account key nor an address holds one
    key += address;
    return key;
}

}  // namespace

LoginLimiter::LoginLimiter(const ServerSettings& s)
    : account_{static_cast<double>(s.login_account_failures), std::chrono::seconds(s.login_account_refill_seconds)},
      address_{static_cast<double>(s.login_address_failures), std::chrono::seconds(s.login_address_refill_seconds)} {}

double LoginLimiter::TokensOf(const Buckets& buckets, const std::string& key, const Limit& limit,
                              Clock::time_point now) {
    auto found = buckets.find(key);
    if (found == buckets.end()) return limit.size;
    std::chrono::duration<double> elapsed = now - found->second.updated;
    // With size 5 and a refill of 60 s, 2 tokens counted 90 s ago are now 2 + 1.5 = 3.5. The max
    // keeps a `now` earlier than the stored time from taking tokens away.
    return std::min(limit.size, found->second.tokens + std::max(0.0, elapsed / limit.refill));
}

void LoginLimiter::Take(Buckets& buckets, const std::string& key, const Limit& limit, Clock::time_point now) {
    double tokens = TokensOf(buckets, key, limit, now);
    // The refilled amount is stored together with `now`; keeping the old time would count the same
    // refill twice.
    buckets[key] = Bucket{std::max(0.0, tokens - 1), now};
}

bool LoginLimiter::Allows(std::string_view account, std::string_view address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // A whole token is needed in both buckets: 0.9 still refuses.
    return TokensOf(accounts_, AccountKey(account, address), account_, now) >= 1 &&
           TokensOf(addresses_, std::string(address), address_, now) >= 1;
}

void LoginLimiter::Failed(std::string_view account, std::string_view address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Take(accounts_, AccountKey(account, address), account_, now);
    Take(addresses_, std::string(address), address_, now);
    Prune(now);
}

void LoginLimiter::Succeeded(std::string_view account, std::string_view address) {
    std::lock_guard lock(mutex_);
    accounts_.erase(AccountKey(account, address));
}

void LoginLimiter::Prune(Clock::time_point now) {
    // A pass walks both maps under the lock, so it runs at most once a second even while they stay
    // large.
    if (accounts_.size() + addresses_.size() < kPruneAt || now - pruned_ < std::chrono::seconds(1)) return;
    pruned_ = now;
    auto prune = [&](Buckets& buckets, const Limit& limit) {
        // A full bucket and a missing one read the same in TokensOf, so dropping it changes no
        // answer.
        std::erase_if(buckets,
                      [&](const auto& entry) { return TokensOf(buckets, entry.first, limit, now) >= limit.size; });
    };
    prune(accounts_, account_);
    prune(addresses_, address_);
}
