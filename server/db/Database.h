#pragma once
// SQLite for the local backend: one connection per worker, prepared statements
// cached per connection, parameters always bound (never spliced into SQL).
//
// The connections of one Pool share a writer lock: a write transaction, and a
// write statement outside one, takes it before SQLite's own write lock, so
// writers of this process queue in order instead of each backing off with
// sleeps in SQLite's busy handler. Another process (an admin command) still
// meets the busy time-out.
//
// Every call returns a Result; an SQLite error becomes a Failure whose message
// names the operation and SQLite's reason, never the bound values.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/Error.h"
#include "server/db/WalCheckpointer.h"
#include "server/db/WriterQueue.h"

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

class Connection {
public:
    // Opens (and with `create`, creates) the database file in WAL mode with a
    // busy time-out and foreign keys on.
    static Result<std::unique_ptr<Connection>> Open(const std::string& path, bool create);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs SQL without parameters (schema scripts, several statements).
    Result<void> ExecScript(std::string_view sql);

    // One statement with its parameters bound in order (?1, ?2, ...).
    Result<void> Execute(std::string_view sql, std::initializer_list<Value> parameters = {});
    Result<std::optional<Row>> QueryOne(std::string_view sql, std::initializer_list<Value> parameters = {});
    Result<std::vector<Row>> QueryAll(std::string_view sql, std::initializer_list<Value> parameters = {});

    // Whether `table` has a column of that name (older databases lack the
    // columns added since).
    Result<bool> HasColumn(std::string_view table, std::string_view column);

    // Rows changed by the last INSERT, UPDATE or DELETE; rowid of the last INSERT.
    std::int64_t Changes() const;
    std::int64_t LastInsertId() const;

    // Runs `body` inside BEGIN IMMEDIATE ... COMMIT: the write lock is taken
    // up front (the pool's writer lock first), so a read-check-write inside
    // it cannot race another writer. A failure of `body` (or of the commit)
    // rolls everything back. Not to be nested, nor to wait for another of the
    // pool's connections to write.
    template <class T>
    Result<T> InTransaction(const std::function<Result<T>()>& body);

private:
    explicit Connection(sqlite3* handle) : handle_(handle) {}
    Result<sqlite3_stmt*> Prepared(std::string_view sql);
    Result<void> Bind(sqlite3_stmt* statement, std::initializer_list<Value> parameters);
    Result<void> Begin();
    Result<void> Commit();
    void Rollback();

    friend class Pool;
    using WriterTurn = WriterQueue::Turn;
    // The pool's writer lock for a write of this connection; an empty lock
    // when there is none to take (no pool, or this connection holds it).
    Result<WriterTurn> TakeWriterTurn();
    // The same for one statement: only a write outside a transaction takes it.
    Result<WriterTurn> TurnFor(sqlite3_stmt* statement);

    // Trades SQLite handles and prepared statements with `other`.
    void SwapWith(Connection& other);

    sqlite3* handle_;
    std::shared_ptr<WriterQueue> writer_;
    Connection* sharedWriter_ = nullptr;  // the pool's writer connection
    bool holdsWriter_ = false;
    // Found by the SQL text without copying it on every call.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements_;
};

template <class T>
Result<T> Connection::InTransaction(const std::function<Result<T>()>& body) {
    auto turn = TakeWriterTurn();
    if (!turn) return Failure(turn.error());
    struct Holding {
        bool& held;
        bool before;
        Holding(bool& h, bool now) : held(h), before(h) { held = held || now; }
        ~Holding() { held = before; }
    } holding(holdsWriter_, turn->held());
    // The pool's write transactions all run on its writer connection, whose
    // page cache stays warm from one to the next; this connection lends it
    // its place until the turn is over.
    struct Borrowing {
        Connection& self;
        Connection* writer;
        Borrowing(Connection& s, Connection* w) : self(s), writer(w) {
            if (writer) self.SwapWith(*writer);
        }
        ~Borrowing() {
            if (writer) self.SwapWith(*writer);
        }
    } borrowing(*this, turn->held() ? sharedWriter_ : nullptr);
    if (auto begun = Begin(); !begun) return Failure(begun.error());
    Result<T> result = body();
    if (!result) {
        Rollback();
        return result;
    }
    if (auto committed = Commit(); !committed) {
        Rollback();
        return Failure(committed.error());
    }
    return result;
}

// A fixed set of connections shared by the server's worker threads. Their
// write-ahead log is checkpointed on a thread of the pool's own, never inside
// a request's commit.
class Pool {
public:
    static Result<std::unique_ptr<Pool>> Open(const std::string& path, std::size_t size);
    static Result<std::unique_ptr<Pool>> Open(const std::string& path, std::size_t size,
                                              WalCheckpointer::Limits checkpoints);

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
    WalCheckpointer::Counts checkpoints() const { return checkpointer_->counts(); }

private:
    friend class Lease;
    void Release(std::unique_ptr<Connection> connection);

    struct Waiter {
        std::condition_variable handed;
        std::unique_ptr<Connection> connection;
    };

    // Outlives the connections, whose commits report to it.
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Runs the write transactions of all the others, one at a time.
    std::unique_ptr<Connection> writerConnection_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> free_;
    std::deque<Waiter*> waiters_;
};

}  // namespace db
