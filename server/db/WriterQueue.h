#pragma once
// The writer lock the connections of one pool share. Writers are served in
// the order they arrived: a plain mutex lets a thread that has just written
// take it again ahead of those waiting, and under contention the unlucky
// writer waits for many turns. A writer that gives up after its wait leaves
// the line without holding anyone up.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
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

    // A held turn once those before it are done, or an empty one after `wait`.
    Turn Enter(std::chrono::milliseconds wait);

private:
    void Leave();

    std::mutex mutex_;
    std::condition_variable advanced_;
    std::uint64_t next_ = 0;     // the ticket the next writer draws
    std::uint64_t serving_ = 0;  // the ticket that holds the lock, or may take it
    std::set<std::uint64_t> abandoned_;
};

}  // namespace db
