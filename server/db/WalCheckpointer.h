#pragma once
// Checkpoints a pool's write-ahead log on a thread of its own. SQLite's
// automatic checkpoint runs inside the commit that crosses its threshold:
// that request waits for the copy and its fsyncs, and so does every writer in
// line behind it. The pool's connections hand that job to this class instead:
// after each commit they tell it how many frames the log holds.
//
// A passive checkpoint never blocks a writer, but under a steady write load
// it never catches up either: frames arrive while it copies, and the log
// starts over from its beginning only when a writer finds it wholly copied.
// So once the log holds `restartFrames`, one checkpoint takes the pool's
// writer turn (the writers of this process wait in line, not in SQLite's
// busy handler), copies the few frames the passive ones left, and waits for
// the readers still in the log: the next writer starts it afresh. The file is
// not truncated then (that costs every writer in line several times as much);
// the connections' size limit trims a file that a long reader let grow, at
// the first commit after the restart. Stopping checkpoints whatever is left
// and truncates the file.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Error.h"
#include "server/db/WriterQueue.h"

namespace db {

class WalCheckpointer {
public:
    struct Limits {
        int checkpointFrames = 1000;  // SQLite's own threshold
        int restartFrames = 4096;     // 16 MiB of 4 KiB pages
        // A log with frames left in it is checkpointed after this long
        // without a commit that crossed the threshold.
        std::chrono::milliseconds idle{1000};
        // The longest the restarting checkpoint waits for its writer turn.
        std::chrono::milliseconds writerWait{5000};
    };
    struct Counts {
        std::uint64_t passive = 0;
        std::uint64_t restarting = 0;  // in the writer turn, the stop's included
        std::uint64_t kept = 0;        // restarts a reader still in the log kept from happening
    };

    static Result<std::unique_ptr<WalCheckpointer>> Start(const std::string& path, std::shared_ptr<WriterQueue> writer,
                                                          Limits limits);
    static Result<std::unique_ptr<WalCheckpointer>> Start(const std::string& path,
                                                          std::shared_ptr<WriterQueue> writer) {
        return Start(path, std::move(writer), Limits{});
    }
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Takes over the checkpoints of `handle` (a connection to the same file):
    // SQLite's automatic one is off from then on. The checkpointer must
    // outlive the connection's last commit.
    void Watch(sqlite3* handle);

    // Checkpoints done so far.
    Counts counts() const;

    // The largest log file the pool's connections leave behind after a
    // restart (PRAGMA journal_size_limit): room for twice `restartFrames`.
    static std::int64_t LogSizeLimit(const Limits& limits);

private:
    WalCheckpointer(sqlite3* handle, std::shared_ptr<WriterQueue> writer, Limits limits);
    static int Committed(void* self, sqlite3* handle, const char* schema, int frames);
    void Run();
    // A passive checkpoint, then a restarting one when the log is long, or a
    // truncating one when `stopping`; false when SQLite refused.
    bool Checkpoint(bool stopping);
    // A restarting or truncating checkpoint in the writer turn.
    bool InWriterTurn(int mode);
    std::chrono::milliseconds FirstRestartRetry() const;

    sqlite3* handle_;
    std::shared_ptr<WriterQueue> writer_;
    const Limits limits_;
    std::atomic<int> frames_{0};  // in the log after the latest commit
    std::atomic<bool> due_{false};
    // The thread's own: when a restart may be tried again, and how long the
    // wait after the next failed one is.
    std::chrono::steady_clock::time_point nextRestart_{};
    std::chrono::milliseconds restartBackOff_;
    std::atomic<std::uint64_t> passive_{0};
    std::atomic<std::uint64_t> restarting_{0};
    std::atomic<std::uint64_t> kept_{0};
    std::chrono::steady_clock::time_point busySince_{};  // the busy handler's
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace db
