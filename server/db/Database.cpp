/*
 * Opens single connections and runs the pool that lends them to worker threads. The form of the
 * target alone picks the engine; a SQLite pool is filled at once, while a PostgreSQL pool starts
 * with one session and grows up to its size inside Acquire. A connection moves from the free list,
 * or straight from a returning thread, into a Lease, whose destructor gives it back through
 * Release. One mutex guards the free list, the waiter queue and the count of opened connections.
 */
#include "server/db/Database.h"

#include <fmt/format.h>

#include <algorithm>

#include "server/db/PostgresConnection.h"
#include "server/db/SqliteConnection.h"

namespace db {

// A column past the end reads like NULL instead of failing, so a wrong index shows up as 0 and not
// as an error.
std::int64_t Row::Int(std::size_t column) const {
    if (column >= values_.size()) return 0;
    if (auto* number = std::get_if<std::int64_t>(&values_[column])) return *number;
    return 0;
}

// Numbers come back in decimal, so a stored 42 reads as "42"; Int does not convert the other way.
std::string Row::Text(std::size_t column) const {
    if (column >= values_.size()) return {};
    if (auto* text = std::get_if<std::string>(&values_[column])) return *text;
    if (auto* number = std::get_if<std::int64_t>(&values_[column])) return std::to_string(*number);
    return {};
}

bool Row::IsNull(std::size_t column) const {
    return column >= values_.size() || std::holds_alternative<std::nullptr_t>(values_[column]);
}

bool IsPostgresUrl(std::string_view target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

// The whole result is fetched and all but the first row dropped, so a broad SELECT still costs its
// full size. No row is a success holding an empty optional, distinct from a Failure.
Result<std::optional<Row>> Connection::QueryOne(std::string_view sql, std::initializer_list<Value> parameters) {
    auto rows = QueryAll(sql, parameters);
    if (!rows) return Failure(rows.error());
    if (rows->empty()) return std::optional<Row>();
    return std::optional<Row>(std::move(rows->front()));
}

Result<std::unique_ptr<Connection>> Open(const std::string& target, bool create) {
    // `create` has no effect on a PostgreSQL target.
    if (IsPostgresUrl(target)) {
        auto opened = PostgresConnection::Open(target);
        if (!opened) return Failure(opened.error());
        return std::unique_ptr<Connection>(std::move(*opened));
    }
    auto opened = SqliteConnection::Open(target, create);
    if (!opened) return Failure(opened.error());
    return std::unique_ptr<Connection>(std::move(*opened));
}

Result<std::unique_ptr<Pool>> Pool::Open(const std::string& target, std::size_t size, LogSink log) {
    return Open(target, size, WalCheckpointer::Limits{}, std::move(log));
}

Result<std::unique_ptr<Pool>> Pool::Open(const std::string& target, std::size_t size,
                                         WalCheckpointer::Limits checkpoints, LogSink log) {
    auto pool = std::make_unique<Pool>();
    pool->target_ = target;
    pool->log_ = log;
    // A size of 0 becomes 1; a SQLite pool without connections would leave Acquire waiting
    // forever.
    pool->size_ = std::max<std::size_t>(size, 1);
    if (IsPostgresUrl(target)) {
        // One now, so that a wrong URL fails the start; the others when the
        // load asks for them, so idle servers hold few sessions.
        auto opened = PostgresConnection::Open(target);
        if (!opened) return Failure(opened.error());
        (*opened)->SetLogSink(log);
        pool->free_.push_back(std::move(*opened));
        pool->opened_ = 1;
        return pool;
    }
    auto writer = std::make_shared<WriterQueue>();
    auto checkpointer = WalCheckpointer::Start(target, writer, checkpoints);
    if (!checkpointer) return Failure(checkpointer.error());
    pool->checkpointer_ = std::move(*checkpointer);
    // A log that a long reader let grow is trimmed back to this at the first
    // commit after it starts over.
    const std::string sizeLimit =
        fmt::format("PRAGMA journal_size_limit = {}", WalCheckpointer::LogSizeLimit(checkpoints));
    auto writerConnection = SqliteConnection::Open(target, false);
    if (!writerConnection) return Failure(writerConnection.error());
    // SQLite keeps this limit per connection, so the writer and each pooled connection must set
    // it.
    if (auto limited = (*writerConnection)->ExecScript(sizeLimit); !limited) return Failure(limited.error());
    // Reading the schema takes milliseconds, not to be spent in the first
    // writer turn with every other writer waiting.
    if (auto read = (*writerConnection)->QueryOne("SELECT count(*) FROM sqlite_schema"); !read)
        return Failure(read.error());
    pool->checkpointer_->Watch((*writerConnection)->handle());
    // Taken before the move, which leaves the object at the same address. The pool owns the writer
    // and declares it ahead of `free_`, so the pooled connections are destroyed first.
    SqliteConnection* sharedWriter = writerConnection->get();
    pool->writerConnection_ = std::move(*writerConnection);
    for (std::size_t i = 0; i < pool->size_; ++i) {
        auto opened = SqliteConnection::Open(target, false);
        if (!opened) return Failure(opened.error());
        if (auto limited = (*opened)->ExecScript(sizeLimit); !limited) return Failure(limited.error());
        (*opened)->ShareWriterQueue(writer);
        (*opened)->ShareWriterConnection(sharedWriter);
        (*opened)->SetLogSink(log);
        pool->checkpointer_->Watch((*opened)->handle());
        pool->free_.push_back(std::move(*opened));
    }
    // Marks the pool as full, which keeps Acquire from calling the PostgreSQL-only OpenAnother.
    pool->opened_ = pool->size_;
    return pool;
}

std::unique_ptr<Connection> Pool::OpenAnother() {
    auto opened = PostgresConnection::Open(target_);
    if (!opened) {
        if (log_) log_(true, "cannot open another database connection: " + opened.error().message);
        return nullptr;
    }
    (*opened)->SetLogSink(log_);
    return std::move(*opened);
}

Pool::Lease Pool::Acquire() {
    std::unique_lock lock(mutex_);
    std::unique_ptr<Connection> connection;
    // Newcomers may not pass threads already queued.
    if (waiters_.empty() && !free_.empty()) {
        connection = std::move(free_.back());
        free_.pop_back();
    } else if (free_.empty() && opened_ < size_) {
        // Counted before the lock is dropped for the slow connect: with size 4 and 3 open, one
        // thread claims the fourth and the next one waits.
        ++opened_;
        lock.unlock();
        connection = OpenAnother();
        lock.lock();
        if (!connection) --opened_;  // wait for one of those open instead
    }
    if (!connection) {
        Waiter waiter;
        waiters_.push_back(&waiter);
        // The predicate guards against spurious wake-ups; Release fills `connection` under the
        // same mutex.
        waiter.handed.wait(lock, [&] { return waiter.connection != nullptr; });
        connection = std::move(waiter.connection);
    }
    lock.unlock();
    // Done without the lock, since re-establishing a session may block for seconds.
    connection->Revive();
    return Lease(*this, std::move(connection));
}

std::size_t Pool::waiting() {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

void Pool::Release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    if (waiters_.empty()) {
        free_.push_back(std::move(connection));
        return;
    }
    // Handed straight to the longest waiter; notified under the lock, as the
    // waiter (on its own stack) may return as soon as it sees the connection.
    Waiter* first = waiters_.front();
    // Removed here and not by the waiter, so the queue holds no pointer to a stack frame that has
    // returned.
    waiters_.pop_front();
    first->connection = std::move(connection);
    first->handed.notify_one();
}

Pool::Lease::~Lease() {
    // A moved-from lease holds null and returns nothing. The pool must outlive its leases.
    if (connection_) pool_->Release(std::move(connection_));
}

}  // namespace db
