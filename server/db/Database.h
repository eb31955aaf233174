#pragma once
// The backend's storage: one interface over two engines. A path names a
// SQLite file (the embedded default); a postgresql:// URL names a PostgreSQL
// database that several server processes may share.
//
// SQL is written once, in the dialect both engines agree on: parameters as
// ?1, ?2 ... (always bound, never spliced into the text), INSERT ... ON
// CONFLICT, RETURNING for new ids. The PostgreSQL engine rewrites only the
// parameter marks.
//
// Every call returns a Result; an engine error becomes a Failure whose message
// names the operation and the engine's reason, never the bound values.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Error.h"
#include "server/db/WalCheckpointer.h"

namespace db {

// A bound parameter or a column value.
using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;

// One result row; columns by index, in the order of the SELECT.
class Row {
public:
    explicit Row(std::vector<Value> values) : values_(std::move(values)) {}
    // NULL reads as 0 or the empty text; a text column read as a number is 0.
    std::int64_t Int(std::size_t column) const;
    std::string Text(std::size_t column) const;
    bool IsNull(std::size_t column) const;
    std::size_t size() const { return values_.size(); }

private:
    std::vector<Value> values_;
};

// Finds a prepared statement by its SQL text without copying the text on
// every call.
struct StatementTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Whether `target` is a PostgreSQL URL (postgresql:// or postgres://) rather
// than a SQLite file path.
bool IsPostgresUrl(std::string_view target);

// Where the engines report what a log should show: a transaction run again
// after a conflict (info), a lost connection or a retry given up (warning).
using LogSink = std::function<void(bool warning, std::string_view line)>;

class Connection {
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs SQL without parameters (schema scripts, several statements).
    virtual Result<void> ExecScript(std::string_view sql) = 0;

    // One statement with its parameters bound in order (?1, ?2, ...).
    virtual Result<void> Execute(std::string_view sql, std::initializer_list<Value> parameters = {}) = 0;
    virtual Result<std::vector<Row>> QueryAll(std::string_view sql, std::initializer_list<Value> parameters = {}) = 0;
    Result<std::optional<Row>> QueryOne(std::string_view sql, std::initializer_list<Value> parameters = {});

    // Whether `table` has a column of that name (older databases lack the
    // columns added since).
    virtual Result<bool> HasColumn(std::string_view table, std::string_view column) = 0;

    // Rows changed by the last INSERT, UPDATE or DELETE.
    virtual std::int64_t Changes() const = 0;

    // Runs `body` as one serialisable write transaction: a read-check-write
    // inside it cannot race another writer, in this process or another. A
    // failure of `body` (or of the commit) rolls everything back. When the
    // engine reports a conflict with a concurrent transaction, the whole
    // body runs again, a bounded number of times, so `body` must keep its
    // effects inside the database. Not to be nested.
    template <class T>
    Result<T> InTransaction(const std::function<Result<T>()>& body);

    void SetLogSink(LogSink sink) { log_ = std::move(sink); }

    // Called before a connection is handed out: one whose peer has hung up
    // meanwhile (a restarted database server) is re-established now, so the
    // request it serves does not fail for it.
    virtual void Revive() {}

protected:
    Connection() = default;
    // Runs `attempt` inside a transaction, again after a conflict.
    virtual Result<void> RunTransaction(const std::function<Result<void>()>& attempt) = 0;
    void Log(bool warning, std::string_view line) const {
        if (log_) log_(warning, line);
    }

private:
    LogSink log_;
};

template <class T>
Result<T> Connection::InTransaction(const std::function<Result<T>()>& body) {
    std::optional<Result<T>> outcome;
    Result<void> done = RunTransaction([&]() -> Result<void> {
        outcome.reset();
        outcome.emplace(body());
        if (!*outcome) return Failure(outcome->error());
        return {};
    });
    if (done) return std::move(*outcome);
    if (outcome && !*outcome) return std::move(*outcome);
    return Failure(done.error());
}

// Opens `target`: a PostgreSQL URL, or a SQLite file (created with `create`;
// its parent directory must exist).
Result<std::unique_ptr<Connection>> Open(const std::string& target, bool create);

// A fixed set of connections shared by the server's worker threads, handed
// out in the order the threads asked. SQLite's connections of one pool queue
// their writes in arrival order (see WriterQueue), run them on one writer
// connection, and have their write-ahead log checkpointed on a thread of the
// pool's own, never inside a request's commit. PostgreSQL's are opened as
// they are first needed, and re-established when the server dropped them.
class Pool {
public:
    static Result<std::unique_ptr<Pool>> Open(const std::string& target, std::size_t size, LogSink log = {});
    static Result<std::unique_ptr<Pool>> Open(const std::string& target, std::size_t size,
                                              WalCheckpointer::Limits checkpoints, LogSink log = {});

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Connection> connection) : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&&) = default;
        ~Lease();
        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }

    private:
        Pool* pool_;
        std::unique_ptr<Connection> connection_;
    };

    // Waits for a free connection. Waiters are served in the order they
    // came: a thread that has just released one cannot take it back ahead of
    // them.
    Lease Acquire();

    // Threads waiting in Acquire().
    std::size_t waiting();
    // SQLite's checkpoints so far (none for PostgreSQL).
    WalCheckpointer::Counts checkpoints() const {
        return checkpointer_ ? checkpointer_->counts() : WalCheckpointer::Counts{};
    }

private:
    friend class Lease;
    void Release(std::unique_ptr<Connection> connection);
    // A PostgreSQL connection more, while fewer than `size_` are open.
    std::unique_ptr<Connection> OpenAnother();

    struct Waiter {
        std::condition_variable handed;
        std::unique_ptr<Connection> connection;
    };

    // Outlives the connections, whose commits report to it.
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Runs the write transactions of all the others, one at a time.
    std::unique_ptr<Connection> writerConnection_;
    std::string target_;
    LogSink log_;
    std::size_t size_ = 0;
    std::size_t opened_ = 0;  // PostgreSQL connections opened or being opened
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> free_;
    std::deque<Waiter*> waiters_;
};

}  // namespace db
