#pragma once
// Every password hash a request needs runs here, on a bounded number of
// slots. One PBKDF2 run costs tens of milliseconds of one core; without a
// bound, a flood of logins would take every core from every other request.
// A request that finds no slot within the wait fails instead of queueing
// without end, and at most as many requests wait as there are slots: a
// waiting request holds one of the HTTP layer's workers, and a flood that
// held them all would stall every other request behind it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <semaphore>
#include <string>
#include <string_view>

#include "platform/Error.h"

class PasswordWork {
public:
    // `slots` 0: half the cores, at least one.
    PasswordWork(int slots, std::chrono::milliseconds wait);

    // PasswordHash::Make and PasswordHash::Matches in a slot; a failure when
    // no slot came free in time.
    Result<std::string> Make(std::string_view passwordDigest, int iterations);
    Result<bool> Matches(std::string_view passwordDigest, std::string_view stored);

    int slots() const { return slots_; }

    // Whether `error` is this class's "no slot" failure, and how long the
    // answer to such a request is held back.
    static bool IsNoSlot(const Error& error);
    static constexpr std::chrono::milliseconds kNoSlotHoldBack{100};
    // How many hashes have run.
    std::uint64_t HashesForTesting() const { return hashes_; }

private:
    static constexpr std::ptrdiff_t kMaxSlots = 1024;
    Result<void> Enter();

    int slots_;
    std::chrono::milliseconds wait_;
    std::counting_semaphore<kMaxSlots> free_;
    std::atomic<std::uint64_t> hashes_{0};
    std::atomic<int> waiting_{0};
};
