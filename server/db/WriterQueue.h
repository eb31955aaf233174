#pragma once
// The writer lock the connections of one pool share. Writers are served in
// the order they arrived: a plain mutex lets a thread that has just written
// take it again ahead of those waiting, and under contention the unlucky
// writer waits for many turns. A writer that gives up after its wait leaves
// the line without holding anyone up.
//
// The turn passes straight from one writer to the next. The first in line
// spins for a while instead of sleeping: a write takes a fraction of a
// millisecond, about what waking a sleeping thread can take on a busy
// machine, and every writer behind would wait for that wake-up too. Only the
// first in line spins; the others sleep until they move up.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace db {

class WriterQueue {
public:
    // Holds the lock while it lives; an empty turn holds nothing.
    class Turn {
    public:
        Turn() = default;
        explicit Turn(WriterQueue& queue) : queue_(&queue) {}
        Turn(Turn&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}
        Turn& operator=(Turn&& other) noexcept {
            if (this != &other) {
                Release();
                queue_ = std::exchange(other.queue_, nullptr);
            }
            return *this;
        }
        ~Turn() { Release(); }
        bool held() const { return queue_ != nullptr; }

    private:
        void Release() {
            if (queue_) std::exchange(queue_, nullptr)->Leave();
        }
        WriterQueue* queue_ = nullptr;
    };

    // How long the first in line spins before it sleeps.
    static constexpr std::chrono::microseconds kSpin{1000};
    // ... and how long of that it spins without letting another thread on
    // its core run.
    static constexpr std::chrono::microseconds kSpinAlone{20};

    // A held turn once those before it are done, or an empty one after `wait`.
    Turn Enter(std::chrono::milliseconds wait);

    // Writers in line, not counting the one that holds the lock.
    std::size_t waiting() const;

private:
    // One writer in line, on its own stack.
    struct Waiter {
        std::atomic<bool> granted{false};
        bool sleeping = false;  // under mutex_
        std::condition_variable wake;
    };
    void Leave();
    // Spins until granted or the spin is over; true when granted.
    static bool Spin(const Waiter& waiter);

    mutable std::mutex mutex_;
    bool held_ = false;
    std::deque<Waiter*> line_;
};

}  // namespace db
