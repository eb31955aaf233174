/*
 * Runs tasks on a fixed set of threads that share one queue under mutex_. The callbacks run
 * outside the lock, so a long one does not keep others from the queue. A task that TrySubmit()
 * accepted gets either run or cancel, depending on whether Work() or Close() takes it from the
 * queue.
 */
#include "server/http/WorkerPool.h"

WorkerPool::WorkerPool(std::size_t threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    Join();
}

bool WorkerPool::TrySubmit(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (closed_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(task));
    }
    ready_.notify_one();
    return true;
}

void WorkerPool::Close() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(queue_);
    }
    ready_.notify_all();
    for (Task& task : dropped)
        if (task.cancel) task.cancel();
}

void WorkerPool::Join() {
    Close();
    // joinable() lets Join() be called again, as the destructor does.
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void WorkerPool::Work() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
            // The wait ended with nothing queued, so the pool is closed.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task.run();
    }
}
