/*
 * Passes jobs from the frame thread to the workers and back. Submit puts a job in waiting_, Feed
 * moves it to the bounded queue_, and Run decodes it and leaves the result in finished_ for
 * Deliver. mutex_ guards queue_, finished_, running_ and stopping_; dones_ and waiting_ have no
 * lock, so the public methods must stay on the frame thread.
 */
#include "platform/pictures/DecodePool.h"

#include <algorithm>

// A capacity of 0 is raised to 1, since Feed could otherwise never hand over a job.
DecodePool::DecodePool(Decoder decoder, std::size_t threads, std::size_t capacity)
    : decoder_(std::move(decoder)), capacity_(std::max<std::size_t>(capacity, 1)) {
    threads = std::max<std::size_t>(threads, 1);
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

DecodePool::~DecodePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

DecodePool::JobId DecodePool::Submit(std::string bytes, Done done) {
    const JobId id = ++lastId_;
    dones_.emplace(id, std::move(done));
    waiting_.push_back({id, std::move(bytes)});
    Feed();
    return id;
}

void DecodePool::Feed() {
    if (waiting_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        while (!waiting_.empty() && queue_.size() < capacity_) {
            queue_.push_back(std::move(waiting_.front()));
            waiting_.pop_front();
        }
    }
    wake_.notify_all();
}

void DecodePool::Cancel(JobId id) {
    if (dones_.erase(id) == 0) return;
    // A job not started yet is not decoded at all.
    if (std::erase_if(waiting_, [id](const Job& j) { return j.id == id; }) > 0) return;
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [id](const Job& j) { return j.id == id; });
}

void DecodePool::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the pop, so WaitUntilIdle can't see an empty queue and no
        // running job while this one is in hand.
        ++running_;
        lock.unlock();
        Decoded result = decoder_(job.bytes);
        job.bytes = {};
        lock.lock();
        --running_;
        finished_.push_back({job.id, std::move(result)});
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

void DecodePool::Deliver() {
    std::vector<Finished> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(finished_);
    }
    Feed();
    for (Finished& f : batch) {
        auto it = dones_.find(f.id);
        if (it == dones_.end()) continue;  // cancelled while it was decoded
        // Moved out and erased before the call, so a completion may itself call Submit or Cancel
        // without upsetting the iterator in use.
        Done done = std::move(it->second);
        dones_.erase(it);
        if (done) done(std::move(f.result));
    }
}

void DecodePool::WaitUntilIdle() {
    for (;;) {
        Feed();
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
        if (waiting_.empty()) return;
    }
}
