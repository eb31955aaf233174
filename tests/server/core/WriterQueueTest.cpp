// The pool's writer lock and its connections are handed out in the order
// they were asked for: a thread that has just let go cannot take them back
// ahead of those waiting, and a writer that gives up holds nobody up.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/db/Database.h"
#include "server/db/WriterQueue.h"

namespace {

using namespace std::chrono_literals;

// Polls `done` (a state another thread reaches without a signal to wait on).
template <class Done>
bool Eventually(Done done) {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

class Order {
public:
    void Add(const std::string& who) {
        std::lock_guard lock(mutex_);
        seen_.push_back(who);
    }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> seen_;
};

TEST(WriterQueue, TurnsGoInArrivalOrderAndNotBackToTheLastHolder) {
    db::WriterQueue queue;
    Order order;
    auto turn = queue.Enter(5s);
    ASSERT_TRUE(turn.held());
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&, i] {
            auto mine = queue.Enter(5s);
            EXPECT_TRUE(mine.held());
            order.Add(std::to_string(i));
        });
        ASSERT_TRUE(Eventually([&] { return queue.waiting() == static_cast<std::size_t>(i + 1); }));
    }
    turn = db::WriterQueue::Turn();
    auto again = queue.Enter(5s);
    EXPECT_TRUE(again.held());
    order.Add("again");
    for (std::thread& w : writers) w.join();
    EXPECT_EQ(order.seen(), (std::vector<std::string>{"0", "1", "2", "3", "again"}));
}

// The first in line (spinning, then asleep) and one further back give up;
// the writers behind each of them still get their turns, in order.
TEST(WriterQueue, AWriterThatGivesUpHoldsNobodyUp) {
    db::WriterQueue queue;
    Order order;
    auto turn = queue.Enter(5s);
    struct InLine {
        const char* name;
        std::chrono::milliseconds wait;
    };
    // Long enough for the next writer to join the line before one gives up.
    const InLine line[] = {{"first gives up", 1s}, {"second", 20s}, {"third gives up", 1s}, {"fourth", 20s}};
    std::vector<std::thread> writers;
    std::vector<std::thread> quitters;
    for (std::size_t i = 0; i < std::size(line); ++i) {
        const InLine w = line[i];
        (w.wait <= 1s ? quitters : writers).emplace_back([&, w] {
            auto mine = queue.Enter(w.wait);
            if (mine.held()) order.Add(w.name);
            EXPECT_EQ(mine.held(), w.wait > 1s) << w.name;
        });
        ASSERT_TRUE(Eventually([&] { return queue.waiting() == i + 1; }));
    }
    for (std::thread& q : quitters) q.join();
    EXPECT_EQ(queue.waiting(), 2u);
    turn = db::WriterQueue::Turn();
    for (std::thread& w : writers) w.join();
    EXPECT_EQ(order.seen(), (std::vector<std::string>{"second", "fourth"}));
    EXPECT_TRUE(queue.Enter(0ms).held()) << "the lock is free again";
}

TEST(Pool, AReleasedConnectionGoesToTheLongestWaiter) {
    std::string directory = (std::filesystem::temp_directory_path() / "qm-pool-XXXXXX").string();
    ASSERT_NE(::mkdtemp(directory.data()), nullptr);
    const std::string path = directory + "/p.db";
    ASSERT_TRUE(db::Open(path, true));
    {
        auto pool = db::Pool::Open(path, 1);
        ASSERT_TRUE(pool);
        Order order;
        std::optional<db::Pool::Lease> lease((*pool)->Acquire());
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i) {
            waiters.emplace_back([&, i] {
                auto mine = (*pool)->Acquire();
                order.Add(std::to_string(i));
            });
            ASSERT_TRUE(Eventually([&] { return (*pool)->waiting() == static_cast<std::size_t>(i + 1); }));
        }
        lease.reset();
        lease.emplace((*pool)->Acquire());
        order.Add("again");
        for (std::thread& w : waiters) w.join();
        EXPECT_EQ(order.seen(), (std::vector<std::string>{"0", "1", "2", "again"}));
    }
    std::filesystem::remove_all(directory);
}

// Every connection's write transactions run on the pool's one writer
// connection: each still sees its own changes and row ids inside, a failed
// one leaves nothing, and its reads and lone writes afterwards are its own.
TEST(Pool, EveryConnectionsTransactionsCommitOrRollBackWhole) {
    std::string directory = (std::filesystem::temp_directory_path() / "qm-pool-XXXXXX").string();
    ASSERT_NE(::mkdtemp(directory.data()), nullptr);
    const std::string path = directory + "/p.db";
    {
        auto created = db::Open(path, true);
        ASSERT_TRUE(created && (*created)->ExecScript("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
    }
    {
        auto pool = db::Pool::Open(path, 3);
        ASSERT_TRUE(pool);
        std::vector<db::Pool::Lease> leases;
        for (int i = 0; i < 3; ++i) leases.push_back((*pool)->Acquire());
        for (int round = 0; round < 2; ++round)
            for (std::size_t i = 0; i < leases.size(); ++i) {
                db::Connection& db = *leases[i];
                const bool fail = i == 1;
                auto done = db.InTransaction<std::int64_t>([&]() -> Result<std::int64_t> {
                    auto added = db.QueryOne("INSERT INTO t (v) VALUES (?1) RETURNING id", {std::to_string(i)});
                    if (!added) return Failure(added.error());
                    EXPECT_EQ(db.Changes(), 1);
                    const std::int64_t id = *added ? (**added).Int(0) : -1;
                    auto row = db.QueryOne("SELECT id FROM t WHERE id = ?1", {id});
                    EXPECT_TRUE(row && *row) << "the new row is visible inside";
                    if (fail) return Fail("rolled back");
                    return id;
                });
                EXPECT_EQ(done.has_value(), !fail);
                auto mine = db.QueryOne("SELECT count(*) FROM t WHERE v = ?1", {std::to_string(i)});
                ASSERT_TRUE(mine && *mine);
                EXPECT_EQ((*mine)->Int(0), fail ? 0 : round + 1) << "connection " << i;
            }
        ASSERT_TRUE(leases[2]->Execute("UPDATE t SET v = 'x' WHERE v = '0'"));
        EXPECT_EQ(leases[2]->Changes(), 2) << "a lone write counts on its own connection";
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
