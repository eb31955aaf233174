#include "server/db/WalCheckpointer.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "server/db/SqliteLibrary.h"

namespace db {
namespace {

// The checkpoint in the writer turn waits this long for readers still in the
// log; the writers in line wait with it.
constexpr std::chrono::milliseconds kReaderWait{20};
// ... and looks again this often. SQLite's own busy handler sleeps 1, 2, 5,
// 10 ms between looks, while the readers here are done within a fraction of
// a millisecond.
constexpr std::chrono::microseconds kReaderPoll{50};

// After a restart that found a reader still in the log, the next try comes
// this much later; each further failure doubles the wait, up to the idle
// period.
constexpr std::chrono::milliseconds kFirstRestartRetry{50};

// A frame of the log: its header and a page.
constexpr std::int64_t kFrameBytes = 24 + 4096;

int PollForReaders(void* since, int count) {
    auto& started = *static_cast<std::chrono::steady_clock::time_point*>(since);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) started = now;
    if (now - started >= kReaderWait) return 0;
    std::this_thread::sleep_for(kReaderPoll);
    return 1;
}

}  // namespace

Result<std::unique_ptr<WalCheckpointer>> WalCheckpointer::Start(const std::string& path,
                                                                std::shared_ptr<WriterQueue> writer, Limits limits) {
    ConfigureSqliteLibrary();
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Failure failure = Fail(
            fmt::format("cannot open the database to checkpoint: {}", handle ? sqlite3_errmsg(handle) : "no memory"));
        sqlite3_close(handle);
        return failure;
    }
    // Until it has read the database, a connection does not know it is in
    // WAL mode and its checkpoints do nothing.
    if (sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Failure failure = Fail(fmt::format("cannot checkpoint the database: {}", sqlite3_errmsg(handle)));
        sqlite3_close(handle);
        return failure;
    }
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(handle, std::move(writer), limits));
}

WalCheckpointer::WalCheckpointer(sqlite3* handle, std::shared_ptr<WriterQueue> writer, Limits limits)
    : handle_(handle), writer_(std::move(writer)), limits_(limits), restartBackOff_(FirstRestartRetry()) {
    sqlite3_busy_handler(handle_, &PollForReaders, &busySince_);
    thread_ = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close_v2(handle_);
}

void WalCheckpointer::Watch(sqlite3* handle) {
    sqlite3_wal_hook(handle, &WalCheckpointer::Committed, this);
}

WalCheckpointer::Counts WalCheckpointer::counts() const {
    return Counts{passive_.load(), restarting_.load(), kept_.load()};
}

std::chrono::milliseconds WalCheckpointer::FirstRestartRetry() const {
    return std::min(kFirstRestartRetry, limits_.idle);
}

std::int64_t WalCheckpointer::LogSizeLimit(const Limits& limits) {
    return 32 + 2 * std::int64_t{limits.restartFrames} * kFrameBytes;
}

// Runs in the committing thread, still in its writer turn: no more than a
// store and, once the log is long enough, a wake-up.
int WalCheckpointer::Committed(void* self, sqlite3*, const char*, int frames) {
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    checkpointer->frames_.store(frames, std::memory_order_relaxed);
    if (frames >= checkpointer->limits_.checkpointFrames && !checkpointer->due_.exchange(true)) {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->wake_.notify_one();
    }
    return SQLITE_OK;
}

void WalCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, limits_.idle, [this] { return stopping_ || due_.load(); });
        if (stopping_) break;
        // Woken by the time-out: only a log with frames left needs a pass.
        if (!due_.exchange(false) && frames_.load(std::memory_order_relaxed) == 0) continue;
        lock.unlock();
        Checkpoint(false);
        lock.lock();
    }
    lock.unlock();
    Checkpoint(true);
}

bool WalCheckpointer::Checkpoint(bool stopping) {
    const int seen = frames_.load(std::memory_order_relaxed);
    int frames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(handle_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied) != SQLITE_OK)
        return false;
    ++passive_;
    if (stopping) return InWriterTurn(SQLITE_CHECKPOINT_TRUNCATE);
    if (frames < limits_.restartFrames || std::chrono::steady_clock::now() < nextRestart_) {
        // All copied: the next commit starts the log afresh, and until then
        // the time-out has nothing to do.
        int expected = seen;
        if (copied == frames) frames_.compare_exchange_strong(expected, 0);
        return true;
    }
    return InWriterTurn(SQLITE_CHECKPOINT_RESTART);
}

bool WalCheckpointer::InWriterTurn(int mode) {
    WriterQueue::Turn turn = writer_->Enter(limits_.writerWait);
    if (!turn.held()) return false;
    // The log may have started over while this waited in line.
    if (mode == SQLITE_CHECKPOINT_RESTART && frames_.load(std::memory_order_relaxed) < limits_.restartFrames)
        return true;
    if (sqlite3_wal_checkpoint_v2(handle_, nullptr, mode, nullptr, nullptr) != SQLITE_OK) {
        // A reader is still in the log. Most are gone a moment later (one
        // that lost its core), so the next try comes soon; one that stays
        // (a long listing) is met ever less often, at most once an idle
        // period, or every commit would make the writers wait for it.
        ++kept_;
        nextRestart_ = std::chrono::steady_clock::now() + restartBackOff_;
        restartBackOff_ = std::min(restartBackOff_ * 2, limits_.idle);
        return false;
    }
    restartBackOff_ = FirstRestartRetry();
    ++restarting_;
    frames_.store(0, std::memory_order_relaxed);
    return true;
}

}  // namespace db
