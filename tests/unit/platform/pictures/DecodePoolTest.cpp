/*
 * Exercises the decode pool with a decoder that can be held and counted, so that jobs are caught
 * queued, running or finished at a known moment. A job goes in through Submit with its completion,
 * is decoded on a worker, and its result waits until the test's own thread calls Deliver, which
 * appends to the delivered list. WaitUntilIdle followed by Deliver drains the pool. The gate and
 * the list belong to the fixture, so they outlive the pool local to each test body.
 */
#include "platform/pictures/DecodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A decoder that makes a picture as wide as the text it is given is long, and
// that can be held at its start until the test lets it go.
class GatedDecoder {
public:
    DecodePool::Decoder decoder() {
        return [this](std::string_view bytes) -> DecodePool::Decoded {
            {
                // Counting the start and waiting share one mutex, so once WaitForStarts returns
                // with the gate held, the counted jobs stay here until Release.
                std::unique_lock lock(mutex_);
                ++started_;
                startedChanged_.notify_all();
                open_.wait(lock, [this] { return !held_; });
            }
            // Counted past the gate, so a job that is held has started but is not yet decoded.
            ++decoded;
            decodingThreads_.Add(std::this_thread::get_id());
            if (bytes == "bad") return Fail("not a picture");
            auto image = std::make_shared<Image>();
            image->width = static_cast<int>(bytes.size());
            image->height = 1;
            return std::shared_ptr<const Image>(std::move(image));
        };
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        open_.notify_all();
    }
    void WaitForStarts(int n) {
        // The count is of starts since construction and is not lowered when a job ends.
        std::unique_lock lock(mutex_);
        startedChanged_.wait(lock, [&] { return started_ >= n; });
    }
    bool RanOn(std::thread::id id) { return decodingThreads_.Contains(id); }

    std::atomic<int> decoded{0};

private:
    // Has a lock of its own because workers add ids after leaving the gate's mutex.
    struct ThreadSet {
        void Add(std::thread::id id) {
            std::lock_guard lock(mutex);
            ids.push_back(id);
        }
        bool Contains(std::thread::id id) {
            std::lock_guard lock(mutex);
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        }
        std::mutex mutex;
        std::vector<std::thread::id> ids;
    };
    std::mutex mutex_;
    std::condition_variable open_;
    std::condition_variable startedChanged_;
    bool held_ = false;
    int started_ = 0;
    ThreadSet decodingThreads_;
};

class DecodePoolTest : public ::testing::Test {
protected:
    // The completion appends the tag with the width or the error's message: "abc" under tag "a"
    // gives "a:3". The list has no lock, so it relies on completions running on the frame thread.
    DecodePool::Done Record(std::string tag) {
        return [this, tag](DecodePool::Decoded r) {
            EXPECT_EQ(std::this_thread::get_id(), frameThread) << "completion ran off the frame thread";
            delivered.push_back(tag + ":" + (r ? std::to_string((*r)->width) : r.error().message));
        };
    }

    GatedDecoder gate;
    std::thread::id frameThread = std::this_thread::get_id();
    std::vector<std::string> delivered;
};

TEST_F(DecodePoolTest, CompletionsRunOnlyFromDeliverOnTheCallingThread) {
    DecodePool pool(gate.decoder(), 2);
    pool.Submit("abc", Record("a"));
    pool.Submit("bad", Record("b"));
    pool.WaitUntilIdle();
    EXPECT_TRUE(delivered.empty()) << "a finished decode waits for Deliver()";
    EXPECT_FALSE(gate.RanOn(frameThread)) << "decoded on the frame thread";
    pool.Deliver();
    // Two workers may finish in either order.
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<std::string>{"a:3", "b:not a picture"}));
    EXPECT_EQ(pool.Pending(), 0u);
    pool.Deliver();
    EXPECT_EQ(delivered.size(), 2u) << "each completion runs once";
}

TEST_F(DecodePoolTest, ManyJobsBeyondTheQueueBoundAllCompleteOnce) {
    DecodePool pool(gate.decoder(), 2, 4);
    constexpr int kJobs = 100;
    for (int i = 0; i < kJobs; ++i)
        pool.Submit(std::string(static_cast<std::size_t>(i + 1), 'x'), Record(std::to_string(i)));
    // The cap on rounds turns a pending count that never reaches zero into a failed size check
    // below.
    for (int round = 0; round < 1000 && pool.Pending() > 0; ++round) {
        pool.WaitUntilIdle();
        pool.Deliver();
    }
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(kJobs));
    // Sorted as text, so "10:11" comes before "2:3"; the binary search uses the same order.
    std::sort(delivered.begin(), delivered.end());
    for (int i = 0; i < kJobs; ++i) {
        const std::string want = std::to_string(i) + ":" + std::to_string(i + 1);
        EXPECT_TRUE(std::binary_search(delivered.begin(), delivered.end(), want)) << want;
    }
    EXPECT_EQ(gate.decoded, kJobs);
}

TEST_F(DecodePoolTest, CancelledJobsNeverComplete) {
    DecodePool pool(gate.decoder(), 1, 2);
    gate.Hold();
    const auto running = pool.Submit("running", Record("running"));
    // The only worker must be inside the first job before the rest are submitted. If that job were
    // cancelled before it started, two decodes would be counted at the end, not three.
    gate.WaitForStarts(1);
    const auto queued = pool.Submit("queued", Record("queued"));  // in the workers' queue
    pool.Submit("q2", Record("q2"));
    const auto waiting = pool.Submit("waiting", Record("waiting"));  // beyond the bound
    const auto kept = pool.Submit("kept", Record("kept"));
    pool.Cancel(running);  // mid-decode: the result is dropped when it ends
    pool.Cancel(queued);
    pool.Cancel(waiting);
    pool.Cancel(waiting);   // twice: ignored
    pool.Cancel(kept + 7);  // unknown: ignored
    gate.Release();
    for (int round = 0; round < 100 && pool.Pending() > 0; ++round) {
        pool.WaitUntilIdle();
        pool.Deliver();
    }
    // One worker takes the jobs in turn, so the order is compared without sorting.
    EXPECT_EQ(delivered, (std::vector<std::string>{"q2:2", "kept:4"}));
    EXPECT_EQ(gate.decoded, 3) << "jobs cancelled before they started are not decoded";
}

TEST_F(DecodePoolTest, DestroyingThePoolMidDecodeJoinsWithoutCompleting) {
    // Declared outside the block so that it can be joined after the pool is gone.
    std::thread release;
    {
        DecodePool pool(gate.decoder(), 2, 2);
        gate.Hold();
        for (int i = 0; i < 6; ++i) pool.Submit("job", Record("job"));
        // Both workers are now held, which leaves four of the six jobs unstarted.
        gate.WaitForStarts(2);
        // The pool's destructor waits for the two decodes held here.
        release = std::thread([this] {
            // The delay lets the destructor begin while the decodes are still held.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.Release();
        });
    }
    release.join();
    EXPECT_TRUE(delivered.empty());
    EXPECT_LE(gate.decoded, 2) << "queued jobs are dropped, not decoded on the way out";
}

}  // namespace
