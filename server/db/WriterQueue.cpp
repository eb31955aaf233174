#include "server/db/WriterQueue.h"

#include <algorithm>
#include <thread>

namespace db {
namespace {

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

WriterQueue::Turn WriterQueue::Enter(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(mutex_);
    if (!held_) {
        held_ = true;
        return Turn(*this);
    }
    Waiter me;
    line_.push_back(&me);
    bool spun = false;
    for (;;) {
        if (me.granted.load(std::memory_order_acquire)) return Turn(*this);
        if (!spun && line_.front() == &me) {
            // Leave() touches an awake waiter no more once it has granted
            // it the turn, so a spinner that sees the grant returns without
            // taking the lock again.
            spun = true;
            lock.unlock();
            if (Spin(me)) return Turn(*this);
            lock.lock();
            continue;
        }
        me.sleeping = true;
        const bool woken = me.wake.wait_until(lock, deadline) == std::cv_status::no_timeout;
        me.sleeping = false;
        if (woken || me.granted.load(std::memory_order_acquire)) continue;
        const bool wasFirst = line_.front() == &me;
        line_.erase(std::find(line_.begin(), line_.end(), &me));
        if (wasFirst && !line_.empty()) line_.front()->wake.notify_one();
        return Turn();
    }
}

std::size_t WriterQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return line_.size();
}

bool WriterQueue::Spin(const Waiter& waiter) {
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (waiter.granted.load(std::memory_order_acquire)) return true;
            Pause();
        }
        const auto spun = std::chrono::steady_clock::now() - started;
        if (spun >= kSpin) return false;
        // Past the first microseconds, a thread that shares this core (the
        // writer being waited for, perhaps) gets to run between the checks.
        if (spun >= kSpinAlone) std::this_thread::yield();
    }
}

void WriterQueue::Leave() {
    std::lock_guard lock(mutex_);
    if (line_.empty()) {
        held_ = false;
        return;
    }
    Waiter* next = line_.front();
    line_.pop_front();
    // The one now first in line starts spinning while `next` writes.
    if (!line_.empty() && line_.front()->sleeping) line_.front()->wake.notify_one();
    // A sleeper needs the lock, still held here, to return; a spinner may
    // return at once, so it is not touched after the grant.
    const bool asleep = next->sleeping;
    next->granted.store(true, std::memory_order_release);
    if (asleep) next->wake.notify_one();
}

}  // namespace db
