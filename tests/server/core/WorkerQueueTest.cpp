// The handlers' worker pool when it is full and when the server stops: a
// request that finds every worker busy and the queue full is answered 503 at
// once; on a stop, the request being handled finishes whole (its answer sent,
// its account stored) and the one still queued is answered 503 with nothing
// of it applied.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/http/WorkerPool.h"
#include "server/support/ServerFixture.h"

namespace {

using namespace std::chrono_literals;

// One worker, one place in the queue, and a password check far longer than
// it takes the requests of a test to arrive, so they meet a busy worker.
ServerSettings OneWorker(int passwordIterations) {
    ServerSettings s = TestServerSettings();
    s.workers = 1;
    s.max_queued_requests = 1;
    s.password_slots = 2;
    s.password_wait_ms = 20'000;
    s.password_iterations = passwordIterations;
    return s;
}

class WorkerQueueTest : public ServerFixture {
protected:
    // About half a second of one core.
    WorkerQueueTest() : WorkerQueueTest(1'000'000) {}
    explicit WorkerQueueTest(int passwordIterations) : ServerFixture(OneWorker(passwordIterations)) {}

    std::vector<std::string> NewAccount(const std::string& email) {
        return Intents::CreateAccount(sv, email, std::string(64, 'a'));
    }
    int AccountsNamed(const std::string& email) {
        auto row = Db().QueryOne("SELECT COUNT(*) FROM users WHERE email = ?1", {email});
        return row && *row ? static_cast<int>((*row)->Int(0)) : -1;
    }
};

TEST_F(WorkerQueueTest, ARequestThatFindsTheQueueFullIsAnswered503AtOnce) {
    std::vector<int> statuses(3, 0);
    std::vector<std::thread> senders;
    for (int i = 0; i < 3; ++i)
        senders.emplace_back([&, i] {
            auto result = SendRaw(Intents::Id::CreateAccount, NewAccount("full" + std::to_string(i) + "@example.org"));
            statuses[static_cast<std::size_t>(i)] = result ? result->status : -1;
        });
    for (std::thread& t : senders) t.join();
    // One runs; of the other two, one may find a place in the queue (or both
    // find it taken, when the worker has not yet picked up the first), and
    // whatever finds no place is refused at once, with nothing of it applied.
    int refused = 0;
    for (int i = 0; i < 3; ++i) {
        const int status = statuses[static_cast<std::size_t>(i)];
        EXPECT_TRUE(status == 200 || status == 503) << status;
        refused += status == 503;
        EXPECT_EQ(AccountsNamed("full" + std::to_string(i) + "@example.org"), status == 200 ? 1 : 0);
    }
    EXPECT_GE(refused, 1);
    EXPECT_LE(refused, 2);
}

// A check that outlasts the stop's grace, after which the loops are stopped:
// its answer must still reach the client.
class StopDuringWorkTest : public WorkerQueueTest {
protected:
    StopDuringWorkTest() : WorkerQueueTest(3'000'000) {}
};

TEST_F(StopDuringWorkTest, TheRunningRequestFinishesWholeAndTheQueuedOneIsRefused) {
    const std::vector<std::string> emails{"first@example.org", "second@example.org"};
    std::vector<int> statuses(2, 0);
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < 2; ++i) {
        senders.emplace_back([&, i] {
            auto result = SendRaw(Intents::Id::CreateAccount, NewAccount(emails[i]));
            statuses[i] = result ? result->status : -1;
        });
        // The first is on the worker, then the second waits in the queue
        // (which of them is which does not matter).
        std::this_thread::sleep_for(200ms);
    }
    server->Stop();
    for (std::thread& t : senders) t.join();

    std::vector<int> sorted = statuses;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{200, 503}));
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(AccountsNamed(emails[i]), statuses[i] == 200 ? 1 : 0) << emails[i];
}

// The pool alone: what is queued when it closes is cancelled, never run;
// what runs finishes; nothing is accepted once it is closed.
TEST(WorkerPoolTest, ClosingCancelsTheQueuedTasksAndLetsTheRunningOneFinish) {
    WorkerPool pool(1, 2);
    std::atomic<bool> release{false}, started{false}, finished{false};
    std::atomic<int> ran{0}, cancelled{0};
    ASSERT_TRUE(pool.TrySubmit({[&] {
                                    started = true;
                                    while (!release) std::this_thread::sleep_for(1ms);
                                    finished = true;
                                },
                                [&] { ++cancelled; }}));
    while (!started) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(pool.TrySubmit({[&] { ++ran; }, [&] { ++cancelled; }}));
    ASSERT_TRUE(pool.TrySubmit({[&] { ++ran; }, [&] { ++cancelled; }}));
    EXPECT_FALSE(pool.TrySubmit({[&] { ++ran; }, [&] { ++cancelled; }})) << "the queue holds two";

    pool.Close();
    EXPECT_EQ(cancelled, 2);
    EXPECT_FALSE(pool.TrySubmit({[&] { ++ran; }, {}}));
    release = true;
    pool.Join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(ran, 0);
}

}  // namespace
