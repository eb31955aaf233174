#pragma once
// Limits on failed logins, as token buckets: each failure takes a token, and
// tokens come back one per refill period up to the bucket's size. One bucket
// per account and client address (so guessing at an account from one address
// slows down, while its owner elsewhere still gets in) and one per address
// over all accounts. While a bucket is empty, a login is refused without
// hashing the password.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/ServerSettings.h"

class LoginLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit LoginLimiter(const ServerSettings& settings);

    // Whether a login for `account` from `address` may check its password now.
    bool Allows(std::string_view account, std::string_view address, Clock::time_point now);
    // A wrong password for `account` from `address`.
    void Failed(std::string_view account, std::string_view address, Clock::time_point now);
    // A right one: the account's bucket for that address is full again.
    void Succeeded(std::string_view account, std::string_view address);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    struct Limit {
        double size;
        std::chrono::duration<double> refill;  // per token
    };
    using Buckets = std::unordered_map<std::string, Bucket>;

    // The bucket's tokens as of `now`; a key without a bucket is full.
    static double TokensOf(const Buckets& buckets, const std::string& key, const Limit& limit, Clock::time_point now);
    static void Take(Buckets& buckets, const std::string& key, const Limit& limit, Clock::time_point now);
    // Drops the buckets that have refilled, once the maps have grown.
    void Prune(Clock::time_point now);

    Limit account_, address_;
    std::mutex mutex_;
    Buckets accounts_;   // by account and address
    Buckets addresses_;  // by address
    Clock::time_point pruned_;
};
