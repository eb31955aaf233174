#pragma once
// A few worker threads that decode pictures away from the frame thread. The
// frame thread submits bytes and later calls Deliver() between two frames;
// only then do the completions run, on the frame thread. A worker touches
// nothing but the bytes and the picture it makes: completions (and whatever
// owners they refer to) never leave the frame thread. A cancelled job's
// completion never runs; if it was already being decoded, its result is
// dropped when the decode ends.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Error.h"
#include "platform/ui/Widget.h"

class DecodePool {
public:
    using JobId = std::uint64_t;
    using Decoded = Result<std::shared_ptr<const Image>>;
    using Decoder = std::function<Decoded(std::string_view)>;
    using Done = std::function<void(Decoded)>;

    // `capacity` bounds the jobs handed to the workers; more wait on the frame
    // thread's side, in order, until a worker is free.
    DecodePool(Decoder decoder, std::size_t threads = 2, std::size_t capacity = 32);
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;
    // Drops the jobs not started, lets the running ones end, joins.
    ~DecodePool();

    JobId Submit(std::string bytes, Done done);
    // Unknown and finished ids are ignored.
    void Cancel(JobId id);
    // Runs the completions of the jobs that have ended, in the order they ended.
    void Deliver();
    // Jobs submitted whose completion has not run yet.
    std::size_t Pending() const { return dones_.size(); }
    // Blocks until no job is queued or running (tests and benchmarks).
    void WaitUntilIdle();

private:
    struct Job {
        JobId id = 0;
        std::string bytes;
    };
    struct Finished {
        JobId id = 0;
        Decoded result;
    };
    void Run();
    void Feed();  // moves waiting jobs to the workers' queue while it has room

    Decoder decoder_;
    std::size_t capacity_;
    JobId lastId_ = 0;
    // Frame thread only.
    std::unordered_map<JobId, Done> dones_;
    std::deque<Job> waiting_;
    // Shared with the workers.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::vector<Finished> finished_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
