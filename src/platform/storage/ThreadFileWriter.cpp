/*
 * Runs storage calls on one worker thread so that callers need not wait for the disk. Queue merges
 * work by name in waiting_ and keeps the order of names in order_; Run takes the front name,
 * performs the call without the lock and parks the outcome in finished_ until Deliver. Each name
 * in order_ has exactly one entry in waiting_, and both change under the same lock, which lets Run
 * use the extracted node unchecked.
 */
#include "platform/storage/ThreadFileWriter.h"

namespace {

// "/data.bin" and "data.bin" are one file.
std::string_view FileKey(std::string_view name) {
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return name;
}

}  // namespace

// Run may start before the constructor returns, so the members it uses must be initialised before
// thread_.
ThreadFileWriter::ThreadFileWriter(Storage& storage) : storage_(storage), thread_([this] { Run(); }) {}

// Work still queued is carried out before join returns, but callbacks not yet delivered are
// dropped without being run.
ThreadFileWriter::~ThreadFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ThreadFileWriter::Write(std::string_view name, std::string bytes, Done done) {
    Queue(name, false, std::move(bytes), std::move(done));
}

void ThreadFileWriter::Delete(std::string_view name, Done done) {
    Queue(name, true, {}, std::move(done));
}

void ThreadFileWriter::Queue(std::string_view name, bool remove, std::string bytes, Done done) {
    {
        std::lock_guard lock(mutex_);
        const std::string_view key = FileKey(name);
        auto it = waiting_.find(key);
        if (it == waiting_.end()) {
            it = waiting_.emplace(std::string(key), Work{}).first;
            order_.emplace_back(key);
        }
        // Replacing work that has not started keeps its place in the queue:
        // the file is written as early as the first save asked for.
        it->second.remove = remove;
        it->second.bytes = std::move(bytes);
        if (done) it->second.dones.push_back(std::move(done));
    }
    wake_.notify_one();
}

void ThreadFileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !order_.empty(); });
        if (order_.empty()) return;  // stopping, and nothing left to write
        std::string name = std::move(order_.front());
        order_.pop_front();
        // Once the entry is out, a new request for this name queues afresh instead of altering the
        // work in progress.
        auto node = waiting_.extract(name);
        Work work = std::move(node.mapped());
        // Covers the time when order_ is already empty but the storage call still runs; Flush
        // would otherwise return too early.
        busy_ = true;
        lock.unlock();
        Result<void> result = work.remove ? storage_.Delete(name) : storage_.Write(name, work.bytes);
        lock.lock();
        busy_ = false;
        finished_.push_back({std::move(work.dones), std::move(result)});
        if (order_.empty()) idle_.notify_all();
    }
}

void ThreadFileWriter::Deliver() {
    std::vector<Finished> batch;
    {
        std::lock_guard lock(mutex_);
        // Callbacks run after the lock is released, so they may queue new work without
        // deadlocking.
        batch.swap(finished_);
    }
    for (Finished& f : batch)
        for (Done& done : f.dones) done(f.result);
}

void ThreadFileWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return order_.empty() && !busy_; });
}
