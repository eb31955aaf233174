/*
 * Checks how failed logins use up two token buckets, one for an account at one address and one for
 * the address as a whole. Failed spends a token, Allows only asks and spends nothing, and
 * Succeeded refills the first bucket alone. The time is passed into Allows and Failed, so the
 * tests step through seconds or an hour without sleeping.
 */
#include <gtest/gtest.h>

#include "server/core/LoginLimiter.h"

namespace {

using namespace std::chrono_literals;

// The sizes differ, 3 against 5, so three failures empty an account's bucket while its address
// still has two tokens left.
ServerSettings Limits() {
    ServerSettings s;
    s.login_account_failures = 3;
    s.login_account_refill_seconds = 10;
    s.login_address_failures = 5;
    s.login_address_refill_seconds = 2;
    return s;
}

TEST(LoginLimiter, AnAccountsBucketEmptiesForOneAddressAndRefillsOneTokenAPeriod) {
    LoginLimiter limiter(Limits());
    const auto t0 = LoginLimiter::Clock::now();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(limiter.Allows("ann", "10.0.0.1", t0)) << i;
        limiter.Failed("ann", "10.0.0.1", t0);
    }
    EXPECT_FALSE(limiter.Allows("ann", "10.0.0.1", t0));
    EXPECT_FALSE(limiter.Allows("ann", "10.0.0.1", t0 + 9s));
    // Another address, and another account from the same address, are not held up.
    EXPECT_TRUE(limiter.Allows("ann", "10.0.0.2", t0));
    EXPECT_TRUE(limiter.Allows("bob", "10.0.0.1", t0));
    // One token per period, never more than the bucket holds.
    ASSERT_TRUE(limiter.Allows("ann", "10.0.0.1", t0 + 10s));
    limiter.Failed("ann", "10.0.0.1", t0 + 10s);
    EXPECT_FALSE(limiter.Allows("ann", "10.0.0.1", t0 + 19s));
    const auto later = t0 + 1h;
    // An hour is 360 periods of 10 s, yet three failures are enough for a refusal, so the refill
    // stops at 3. The address has 2 of its 5 tokens left here and is not what refuses.
    for (int i = 0; i < 3; ++i) limiter.Failed("ann", "10.0.0.1", later);
    EXPECT_FALSE(limiter.Allows("ann", "10.0.0.1", later));
}

TEST(LoginLimiter, AnAddressBucketCountsFailuresOverEveryAccount) {
    LoginLimiter limiter(Limits());
    const auto t0 = LoginLimiter::Clock::now();
    const char* accounts[] = {"a", "b", "c", "d", "e"};
    for (const char* account : accounts) limiter.Failed(account, "10.0.0.1", t0);
    EXPECT_FALSE(limiter.Allows("f", "10.0.0.1", t0));
    EXPECT_TRUE(limiter.Allows("f", "10.0.0.2", t0));
    EXPECT_TRUE(limiter.Allows("f", "10.0.0.1", t0 + 2s));
}

TEST(LoginLimiter, ARightPasswordRefillsTheAccountsBucketForThatAddressOnly) {
    LoginLimiter limiter(Limits());
    const auto t0 = LoginLimiter::Clock::now();
    limiter.Failed("ann", "10.0.0.1", t0);
    limiter.Failed("ann", "10.0.0.1", t0);
    limiter.Succeeded("ann", "10.0.0.1");
    // These three and the two before the success make 5, the address's whole bucket, so zed is
    // refused without a failure of its own.
    for (int i = 0; i < 3; ++i) limiter.Failed("ann", "10.0.0.1", t0);
    EXPECT_FALSE(limiter.Allows("ann", "10.0.0.1", t0)) << "three failures after the success";
    // The address's own count is not forgiven by one right password.
    EXPECT_FALSE(limiter.Allows("zed", "10.0.0.1", t0));
}

}  // namespace
