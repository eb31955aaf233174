#pragma once
// The SQLite engine: a file in WAL mode, prepared statements cached per
// connection.
//
// The connections of one pool share a writer lock: a write transaction, and a
// write statement outside one, takes it before SQLite's own write lock, so
// writers of this process queue in order instead of each backing off with
// sleeps in SQLite's busy handler. Another process (an admin command, a
// second server) still meets the busy time-out.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "server/db/Database.h"
#include "server/db/WriterQueue.h"

namespace db {

class SqliteConnection final : public Connection {
public:
    // Opens (and with `create`, creates) the database file in WAL mode with a
    // busy time-out and foreign keys on.
    static Result<std::unique_ptr<SqliteConnection>> Open(const std::string& path, bool create);
    ~SqliteConnection() override;

    // Writes of every connection given the same queue go one at a time.
    void ShareWriterQueue(std::shared_ptr<WriterQueue> writer) { writer_ = std::move(writer); }
    // The pool's write transactions all run on `writer`, whose page cache
    // stays warm from one to the next: a transaction of this connection
    // borrows it for as long as it holds the writer turn. Lone write
    // statements stay on this connection, so Changes() after them holds.
    void ShareWriterConnection(SqliteConnection* writer) { sharedWriter_ = writer; }
    sqlite3* handle() const { return handle_; }

    Result<void> ExecScript(std::string_view sql) override;
    Result<void> Execute(std::string_view sql, std::initializer_list<Value> parameters = {}) override;
    Result<std::vector<Row>> QueryAll(std::string_view sql, std::initializer_list<Value> parameters = {}) override;
    Result<bool> HasColumn(std::string_view table, std::string_view column) override;
    std::int64_t Changes() const override;

protected:
    Result<void> RunTransaction(const std::function<Result<void>()>& attempt) override;

private:
    explicit SqliteConnection(sqlite3* handle) : handle_(handle) {}
    Result<sqlite3_stmt*> Prepared(std::string_view sql);
    Result<void> Bind(sqlite3_stmt* statement, std::initializer_list<Value> parameters);
    Result<void> Begin();
    Result<void> Commit();
    void Rollback();

    using WriterTurn = WriterQueue::Turn;
    // The pool's writer lock for a write of this connection; an empty lock
    // when there is none to take (no pool, or this connection holds it).
    Result<WriterTurn> TakeWriterTurn();
    // The same for one statement: only a write outside a transaction takes it.
    Result<WriterTurn> TurnFor(sqlite3_stmt* statement);

    // Trades SQLite handles and prepared statements with `other`.
    void SwapWith(SqliteConnection& other);

    sqlite3* handle_;
    std::shared_ptr<WriterQueue> writer_;
    SqliteConnection* sharedWriter_ = nullptr;
    bool holdsWriter_ = false;
    std::unordered_map<std::string, sqlite3_stmt*, StatementTextHash, std::equal_to<>> statements_;
};

}  // namespace db
