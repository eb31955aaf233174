/*
 * Runs SQL on a SQLite handle and caches prepared statements by their text. Execute and QueryAll
 * follow one path: fetch the statement, bind its values, take a writer turn if it is a lone write,
 * step to the end, reset. RunTransaction takes the turn once for its whole body and, where a
 * shared writer connection is set, trades handles with it meanwhile, so the body's calls on this
 * object reach the writer's handle. holdsWriter_ tells those calls that the turn is already
 * theirs.
 */
#include "server/db/SqliteConnection.h"

#include <fmt/format.h>

#include <chrono>

#include "server/db/SqliteLibrary.h"

namespace db {
namespace {

constexpr int kBusyTimeoutMs = 5000;
// The longest a writer of this process waits for those before it: as long as
// SQLite would wait for another process.
constexpr std::chrono::milliseconds kWriterWait{kBusyTimeoutMs};

// The handle is null when SQLite could not even allocate the connection, and then there is nothing
// to ask for a message.
Failure SqliteFailure(sqlite3* handle, std::string_view what) {
    return Fail(fmt::format("{}: {}", what, handle ? sqlite3_errmsg(handle) : "out of memory"));
}

}  // namespace

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::Open(const std::string& path, bool create) {
    ConfigureSqliteLibrary();
    sqlite3* handle = nullptr;
    // NOMUTEX drops SQLite's lock around each connection, so two threads must not use one
    // connection at the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. A failed open still
        // hands back a handle that needs closing.
        Failure failure = SqliteFailure(handle, "cannot open the database");
        sqlite3_close(handle);
        return failure;
    }
    // From here the object owns the handle, and an early return below closes it through the
    // destructor.
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(handle));
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    sqlite3_extended_result_codes(handle, 1);
    // WAL lets readers go on while one writer commits; NORMAL sync is durable
    // across an application crash, which is what a local backend needs.
    if (auto set = connection->ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                                          "PRAGMA foreign_keys=ON; PRAGMA trusted_schema=OFF;");
        !set)
        return Failure(set.error());
    return connection;
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close_v2 keeps a connection alive for as long as one of its
    // statements is not finalized.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(handle_);
}

Result<void> SqliteConnection::ExecScript(std::string_view sql) {
    char* message = nullptr;
    // sqlite3_exec reads up to a terminating zero, which a string_view need not have.
    std::string text(sql);
    if (sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : sqlite3_errmsg(handle_);
        sqlite3_free(message);
        return Fail("database script failed: " + reason);
    }
    return {};
}

Result<sqlite3_stmt*> SqliteConnection::Prepared(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) {
        sqlite3_reset(found->second);
        // A reset keeps the bound values, so the previous call's are cleared separately.
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    std::string key(sql);
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in the text is compiled; several at once need ExecScript.
    if (sqlite3_prepare_v3(handle_, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        return SqliteFailure(handle_, "cannot prepare a statement");
    statements_.emplace(std::move(key), statement);
    return statement;
}

Result<void> SqliteConnection::Bind(sqlite3_stmt* statement, std::initializer_list<Value> parameters) {
    // The count is the highest parameter number: a statement that uses ?1 twice still takes one
    // value.
    if (static_cast<int>(parameters.size()) != sqlite3_bind_parameter_count(statement))
        return Fail("statement parameters do not match the values given");
    int index = 1;
    for (const Value& value : parameters) {
        int rc = SQLITE_OK;
        if (auto* number = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else if (auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, since the cached statement keeps its
            // bindings after the caller's list is gone.
            rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
        if (rc != SQLITE_OK) return SqliteFailure(handle_, "cannot bind a value");
        ++index;
    }
    return {};
}

Result<SqliteConnection::WriterTurn> SqliteConnection::TakeWriterTurn() {
    // An empty turn here is a success, so callers that care must ask held().
    if (!writer_ || holdsWriter_) return WriterTurn();
    WriterTurn turn = writer_->Enter(kWriterWait);
    if (!turn.held())
        return Fail(fmt::format("the database is busy: no turn to write within {} ms", kWriterWait.count()));
    return turn;
}

Result<SqliteConnection::WriterTurn> SqliteConnection::TurnFor(sqlite3_stmt* statement) {
    // Begin() runs while autocommit is still on and BEGIN IMMEDIATE counts as a write, so
    // holdsWriter_ is what keeps a transaction from queuing behind its own turn.
    if (!writer_ || holdsWriter_ || !sqlite3_get_autocommit(handle_) || sqlite3_stmt_readonly(statement))
        return WriterTurn();
    return TakeWriterTurn();
}

Result<void> SqliteConnection::Execute(std::string_view sql, std::initializer_list<Value> parameters) {
    auto statement = Prepared(sql);
    if (!statement) return Failure(statement.error());
    if (auto bound = Bind(*statement, parameters); !bound) return bound;
    auto turn = TurnFor(*statement);
    if (!turn) return Failure(turn.error());
    int rc;
    // Rows a write may return are stepped over and dropped, because the statement is finished only
    // once stepping stops giving rows.
    while ((rc = sqlite3_step(*statement)) == SQLITE_ROW) {
    }
    sqlite3_reset(*statement);
    if (rc != SQLITE_DONE) return SqliteFailure(handle_, "statement failed");
    return {};
}

Result<std::vector<Row>> SqliteConnection::QueryAll(std::string_view sql, std::initializer_list<Value> parameters) {
    auto statement = Prepared(sql);
    if (!statement) return Failure(statement.error());
    if (auto bound = Bind(*statement, parameters); !bound) return Failure(bound.error());
    auto turn = TurnFor(*statement);
    if (!turn) return Failure(turn.error());
    std::vector<Row> rows;
    int columns = sqlite3_column_count(*statement);
    int rc;
    while ((rc = sqlite3_step(*statement)) == SQLITE_ROW) {
        std::vector<Value> values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(*statement, c)) {
                case SQLITE_INTEGER:
                    values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(*statement, c)));
                    break;
                case SQLITE_NULL:
                    values.emplace_back(nullptr);
                    break;
                default: {
                    // Floating-point values and blobs come out as text too, 1.5 as "1.5". The
                    // pointer is fetched before the byte count because the conversion to text can
                    // change the length.
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*statement, c));
                    values.emplace_back(std::string(text ? text : "", sqlite3_column_bytes(*statement, c)));
                }
            }
        }
        rows.emplace_back(std::move(values));
    }
    sqlite3_reset(*statement);
    if (rc != SQLITE_DONE) return SqliteFailure(handle_, "query failed");
    return rows;
}

Result<bool> SqliteConnection::HasColumn(std::string_view table, std::string_view column) {
    auto found =
        QueryOne("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2", {std::string(table), std::string(column)});
    if (!found) return Failure(found.error());
    return found->has_value();
}

std::int64_t SqliteConnection::Changes() const {
    // The count belongs to the current handle. After a borrowed transaction this object has its
    // own handle back, so the body must read its counts before it returns.
    return sqlite3_changes64(handle_);
}

void SqliteConnection::SwapWith(SqliteConnection& other) {
    // A statement works only on the handle that prepared it, so the cache has to move along with
    // the handle.
    std::swap(handle_, other.handle_);
    std::swap(statements_, other.statements_);
}

Result<void> SqliteConnection::Begin() {
    return Execute("BEGIN IMMEDIATE");
}
Result<void> SqliteConnection::Commit() {
    return Execute("COMMIT");
}
void SqliteConnection::Rollback() {
    // Some errors make SQLite roll back on its own; autocommit is then on again and a ROLLBACK
    // would fail.
    if (!sqlite3_get_autocommit(handle_)) (void)Execute("ROLLBACK");
}

// BEGIN IMMEDIATE takes the write lock up front (the pool's writer lock
// first), so nothing can conflict once the body runs: it runs once.
Result<void> SqliteConnection::RunTransaction(const std::function<Result<void>()>& attempt) {
    // The order of these three locals matters. They are destroyed in reverse: the handles are
    // traded back, the flag is restored, and only then does the turn pass to the next writer, who
    // may borrow the same connection.
    auto turn = TakeWriterTurn();
    if (!turn) return Failure(turn.error());
    struct Holding {
        bool& held;
        bool before;
        Holding(bool& h, bool now) : held(h), before(h) { held = held || now; }
        ~Holding() { held = before; }
    } holding(holdsWriter_, turn->held());
    // This connection lends the writer connection its place until the turn
    // is over.
    struct Borrowing {
        SqliteConnection& self;
        SqliteConnection* writer;
        Borrowing(SqliteConnection& s, SqliteConnection* w) : self(s), writer(w) {
            if (writer) self.SwapWith(*writer);
        }
        ~Borrowing() {
            if (writer) self.SwapWith(*writer);
        }
    } borrowing(*this, turn->held() ? sharedWriter_ : nullptr);
    if (auto begun = Begin(); !begun) return begun;
    if (auto done = attempt(); !done) {
        Rollback();
        return done;
    }
    // A failed COMMIT can leave the transaction open, and on the shared writer connection the next
    // borrower's BEGIN would then fail.
    if (auto committed = Commit(); !committed) {
        Rollback();
        return committed;
    }
    return {};
}

}  // namespace db
