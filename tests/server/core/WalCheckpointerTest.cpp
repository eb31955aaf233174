// The pool's write-ahead log is checkpointed by its own thread, never inside
// a commit: it is copied into the database once it is long enough, starts
// over in the writer turn when it grew past the limit, and is truncated on
// stop.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/db/Database.h"

namespace {

using namespace std::chrono_literals;

// Each commit writes about ten pages: a 40 kB blob.
constexpr int kFramesPerCommit = 10;

class WalCheckpointerTest : public ::testing::Test {
protected:
    WalCheckpointerTest() {
        directory = (std::filesystem::temp_directory_path() / "qm-wal-XXXXXX").string();
        if (!::mkdtemp(directory.data())) std::abort();
        path = directory + "/w.db";
        auto created = db::Open(path, true);
        if (!created || !(*created)->ExecScript("CREATE TABLE t (x BLOB)")) std::abort();
    }
    ~WalCheckpointerTest() override { std::filesystem::remove_all(directory); }

    std::unique_ptr<db::Pool> OpenPool(db::WalCheckpointer::Limits limits) {
        auto pool = db::Pool::Open(path, 2, limits);
        EXPECT_TRUE(pool) << (pool ? "" : pool.error().message);
        return pool ? std::move(*pool) : nullptr;
    }
    static void Fill(db::Pool& pool, int commits) {
        for (int i = 0; i < commits; ++i) {
            auto lease = pool.Acquire();
            auto done = lease->InTransaction<bool>([&]() -> Result<bool> {
                if (auto added = lease->Execute("INSERT INTO t (x) VALUES (zeroblob(40000))"); !added)
                    return Failure(added.error());
                return true;
            });
            ASSERT_TRUE(done) << done.error().message;
        }
    }
    // A connection in the middle of a read, which keeps the log from being
    // copied past the frames it reads; nullptr when it cannot open.
    std::unique_ptr<db::Connection> ReaderInTheLog() const {
        auto reader = db::Open(path, false);
        if (!reader || !(*reader)->ExecScript("BEGIN; SELECT count(*) FROM t;")) return nullptr;
        return std::move(*reader);
    }
    // Frames the log file has room for (it is overwritten from its start
    // after a checkpoint, and only a truncation shrinks it).
    std::uintmax_t WalFrames() const {
        std::error_code error;
        std::uintmax_t bytes = std::filesystem::file_size(path + "-wal", error);
        return error || bytes < 32 ? 0 : (bytes - 32) / (4096 + 24);
    }
    std::uintmax_t WalBytes() const {
        std::error_code error;
        std::uintmax_t bytes = std::filesystem::file_size(path + "-wal", error);
        return error ? 0 : bytes;
    }
    // A log that keeps starting over holds a fraction of the frames written
    // meanwhile; one that never does holds them all. Taken alone the file
    // stays within about twice the limit, but how far past its restart
    // length the log gets before each restart depends on how soon the
    // checkpointer's thread runs, which a busy machine delays (up to a few
    // thousand frames have been seen): the bound is half of what was written.
    void ExpectStartedOver(std::uintmax_t framesWritten) const {
        EXPECT_LE(WalFrames(), framesWritten / 2) << framesWritten << " frames written";
    }
    template <class Done>
    static bool Eventually(Done done) {
        for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return done();
    }

    static constexpr db::WalCheckpointer::Limits kNever{1'000'000'000, 1'000'000'000, std::chrono::hours(1), 5s};
    std::string directory;
    std::string path;
};

// SQLite's own checkpoint would have copied and restarted the log after
// 1,000 frames, inside one of these commits.
TEST_F(WalCheckpointerTest, CommitsNeverCheckpoint) {
    auto pool = OpenPool(kNever);
    ASSERT_TRUE(pool);
    Fill(*pool, 300);
    EXPECT_GE(WalFrames(), 300u * kFramesPerCommit);
    EXPECT_EQ(pool->checkpoints().passive, 0u);
}

TEST_F(WalCheckpointerTest, ALongLogIsCopiedIntoTheDatabase) {
    auto pool = OpenPool({200, 1'000'000'000, std::chrono::hours(1), 5s});
    ASSERT_TRUE(pool);
    Fill(*pool, 50);
    EXPECT_TRUE(Eventually([&] { return pool->checkpoints().passive >= 1; }));
    EXPECT_TRUE(Eventually([&] { return std::filesystem::file_size(path) >= 50u * 40'000; }))
        << "the rows are in the database file";
}

// A reader keeps the log from starting over; once it is gone, the log that
// grew past the limit starts over, in place, and the next commit trims the
// file back to the pool's size limit.
TEST_F(WalCheckpointerTest, ALogThatGrewPastTheLimitStartsOverAndIsTrimmed) {
    const db::WalCheckpointer::Limits limits{100, 500, 20ms, 5s};
    auto pool = OpenPool(limits);
    ASSERT_TRUE(pool);
    auto reader = ReaderInTheLog();
    ASSERT_TRUE(reader);
    Fill(*pool, 300);
    const std::uintmax_t grown = WalBytes();
    EXPECT_GE(WalFrames(), 300u * kFramesPerCommit);
    EXPECT_GT(grown, static_cast<std::uintmax_t>(db::WalCheckpointer::LogSizeLimit(limits)));
    EXPECT_EQ(pool->checkpoints().restarting, 0u);
    ASSERT_TRUE(reader->ExecScript("COMMIT"));
    ASSERT_TRUE(Eventually([&] { return pool->checkpoints().restarting >= 1; }));
    Fill(*pool, 5);
    EXPECT_LE(WalBytes(), static_cast<std::uintmax_t>(db::WalCheckpointer::LogSizeLimit(limits)));
    // From then on the log starts over whenever it is long.
    Fill(*pool, 2400);
    ExpectStartedOver(2400 * kFramesPerCommit);
    auto rows = reader->QueryOne("SELECT count(*) FROM t");
    ASSERT_TRUE(rows && *rows);
    EXPECT_EQ((*rows)->Int(0), 2705);
}

// A restart that met a reader still in the log is tried again soon, not an
// idle period later: a reader that lost its core for a moment must not let
// a busy log grow for long.
TEST_F(WalCheckpointerTest, ARestartAReaderKeptIsTriedAgainSoon) {
    const db::WalCheckpointer::Limits limits{100, 500, 10s, 5s};
    auto pool = OpenPool(limits);
    ASSERT_TRUE(pool);
    auto reader = ReaderInTheLog();
    ASSERT_TRUE(reader);
    Fill(*pool, 60);
    ASSERT_TRUE(Eventually([&] { return pool->checkpoints().kept >= 1; }));
    ASSERT_TRUE(reader->ExecScript("COMMIT"));
    // A second of commits from four threads: the passive checkpoints do not
    // catch up, so only a restart in the writer turn keeps the log short.
    // Waiting out the idle period (10 s) it would grow by thousands of frames.
    std::vector<std::thread> writers;
    std::atomic<std::uintmax_t> commits{0};
    const auto until = std::chrono::steady_clock::now() + 1s;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&] {
            for (; std::chrono::steady_clock::now() < until; ++commits) Fill(*pool, 1);
        });
    for (std::thread& w : writers) w.join();
    ExpectStartedOver(commits * kFramesPerCommit);
}

// Under a steady write load, with reads going on as requests make them, the
// passive checkpoints never catch up: the one in the writer turn makes the
// log start over, so the file stays bounded.
TEST_F(WalCheckpointerTest, ASteadyWriteLoadKeepsTheLogBounded) {
    const db::WalCheckpointer::Limits limits{100, 500, 20ms, 5s};
    auto pool = OpenPool(limits);
    ASSERT_TRUE(pool);
    std::atomic<bool> done{false};
    std::thread readers([&] {
        auto reader = db::Open(path, false);
        ASSERT_TRUE(reader);
        while (!done) {
            ASSERT_TRUE((*reader)->QueryOne("SELECT max(rowid) FROM t"));
            std::this_thread::sleep_for(1ms);
        }
    });
    Fill(*pool, 2000);
    done = true;
    readers.join();
    EXPECT_GE(pool->checkpoints().restarting, 1u) << pool->checkpoints().passive << " passive checkpoints";
    ExpectStartedOver(2000 * kFramesPerCommit);
}

// Another connection stays open, so closing the pool's would not checkpoint.
TEST_F(WalCheckpointerTest, StoppingTruncatesTheLog) {
    auto other = db::Open(path, false);
    ASSERT_TRUE(other);
    auto pool = OpenPool(kNever);
    ASSERT_TRUE(pool);
    Fill(*pool, 50);
    ASSERT_GT(WalBytes(), 0u);
    pool.reset();
    EXPECT_EQ(WalBytes(), 0u);
    auto rows = (*other)->QueryOne("SELECT count(*) FROM t");
    ASSERT_TRUE(rows && *rows);
    EXPECT_EQ((*rows)->Int(0), 50);
}

}  // namespace
