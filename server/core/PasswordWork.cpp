/*
 * Takes a slot in Enter, hashes on the calling thread and gives the slot back before returning the
 * result. Only a successful Enter owes a release; a failed one holds nothing.
 */
#include "server/core/PasswordWork.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "server/core/PasswordHash.h"

namespace {

int SlotsFor(int asked) {
    if (asked > 0) return asked;
    // hardware_concurrency may return 0 when the count is unknown, and one core halves to 0; both
    // become 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2));
}

constexpr const char* kNoSlot = "every password slot is busy";

}  // namespace

bool PasswordWork::IsNoSlot(const Error& error) {
    // The two failures of Enter differ only after this common prefix, which they must keep.
    return error.message.starts_with(kNoSlot);
}

PasswordWork::PasswordWork(int slots, std::chrono::milliseconds wait)
    : slots_(std::min<int>(SlotsFor(slots), kMaxSlots)), wait_(wait), free_(slots_) {}

Result<void> PasswordWork::Enter() {
    if (!free_.try_acquire()) {
        // fetch_add returns the count before this request: with 4 slots, waiters that see 0 to 3
        // stay, and one that sees 4 takes itself off again and fails at once.
        if (waiting_.fetch_add(1) >= slots_) {
            --waiting_;
            return Fail(std::string(kNoSlot) + ": as many requests wait for one");
        }
        const bool entered = free_.try_acquire_for(wait_);
        --waiting_;
        if (!entered) return Fail(fmt::format("{}: none came free within {} ms", kNoSlot, wait_.count()));
    }
    ++hashes_;
    return {};
}

Result<std::string> PasswordWork::Make(std::string_view passwordDigest, int iterations) {
    if (auto entered = Enter(); !entered) return Failure(entered.error());
    Result<std::string> hash = PasswordHash::Make(passwordDigest, iterations);
    free_.release();
    return hash;
}

Result<bool> PasswordWork::Matches(std::string_view passwordDigest, std::string_view stored) {
    if (auto entered = Enter(); !entered) return Failure(entered.error());
    bool matches = PasswordHash::Matches(passwordDigest, stored);
    free_.release();
    return matches;
}
