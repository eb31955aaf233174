#pragma once
// Checkpoints a pool's write-ahead log on a thread of its own. SQLite's
// automatic checkpoint runs inside the commit that crosses its threshold:
// that request waits for the copy and its fsyncs, and so does every writer in
// line behind it. The pool's connections hand that job to this class instead:
// after each commit they tell it how many frames the log holds.
//
// A passive checkpoint never blocks a writer. When readers keep it from
// catching up and the log grows past `truncateFrames`, one checkpoint takes
// the pool's writer turn, so that the writers of this process wait in line
// rather than in SQLite's busy handler, and truncates the file. Stopping
// checkpoints whatever is left.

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
        int truncateFrames = 2048;    // 8 MiB of 4 KiB pages
        // A log with frames left in it is checkpointed after this long
        // without a commit that crossed the threshold.
        std::chrono::milliseconds idle{1000};
        // The longest the truncating checkpoint waits for its writer turn.
        std::chrono::milliseconds writerWait{5000};
    };
    struct Counts {
        std::uint64_t passive = 0;
        std::uint64_t truncating = 0;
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

private:
    WalCheckpointer(sqlite3* handle, std::shared_ptr<WriterQueue> writer, Limits limits);
    static int Committed(void* self, sqlite3* handle, const char* schema, int frames);
    void Run();
    // Passive unless `truncate`; false when SQLite refused.
    bool Checkpoint(bool truncate);

    sqlite3* handle_;
    std::shared_ptr<WriterQueue> writer_;
    const Limits limits_;
    std::atomic<int> frames_{0};  // in the log after the latest commit
    std::atomic<bool> due_{false};
    std::chrono::steady_clock::time_point nextTruncate_{};  // the thread's own
    std::atomic<std::uint64_t> passive_{0};
    std::atomic<std::uint64_t> truncating_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace db
