#pragma once
// The threads that run the handlers (SQLite work, password hashing), so the
// I/O loops never block. The queue is bounded: a task that does not fit is
// refused at once and its request answered as overloaded.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    struct Task {
        std::function<void()> run;
        // Called instead of `run` for a task still queued when the pool
        // closes: the work never started, so nothing is half done.
        std::function<void()> cancel;
    };

    WorkerPool(std::size_t threads, std::size_t maxQueued);
    ~WorkerPool();

    // False when the queue is full or the pool is closing.
    bool TrySubmit(Task task);
    // Refuses new tasks, cancels the queued ones and lets the running ones
    // finish; returns at once.
    void Close();
    // Close(), then waits for the running tasks.
    void Join();

private:
    void Work();

    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> queue_;
    bool closed_ = false;
    std::vector<std::thread> threads_;
};
