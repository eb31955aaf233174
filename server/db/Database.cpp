#include "server/db/Database.h"

#include <fmt/format.h>

#include <chrono>

namespace db {
namespace {

constexpr int kBusyTimeoutMs = 5000;
// The longest a writer of this process waits for those before it: as long as
// SQLite would wait for another process.
constexpr std::chrono::milliseconds kWriterWait{kBusyTimeoutMs};

Failure SqliteFailure(sqlite3* handle, std::string_view what) {
    return Fail(fmt::format("{}: {}", what, handle ? sqlite3_errmsg(handle) : "out of memory"));
}

}  // namespace

std::int64_t Row::Int(std::size_t column) const {
    if (column >= values_.size()) return 0;
    if (auto* number = std::get_if<std::int64_t>(&values_[column])) return *number;
    return 0;
}

std::string Row::Text(std::size_t column) const {
    if (column >= values_.size()) return {};
    if (auto* text = std::get_if<std::string>(&values_[column])) return *text;
    if (auto* number = std::get_if<std::int64_t>(&values_[column])) return std::to_string(*number);
    return {};
}

bool Row::IsNull(std::size_t column) const {
    return column >= values_.size() || std::holds_alternative<std::nullptr_t>(values_[column]);
}

Result<std::unique_ptr<Connection>> Connection::Open(const std::string& path, bool create) {
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        Failure failure = SqliteFailure(handle, "cannot open the database");
        sqlite3_close(handle);
        return failure;
    }
    std::unique_ptr<Connection> connection(new Connection(handle));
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

Connection::~Connection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(handle_);
}

Result<void> Connection::ExecScript(std::string_view sql) {
    char* message = nullptr;
    std::string text(sql);
    if (sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : sqlite3_errmsg(handle_);
        sqlite3_free(message);
        return Fail("database script failed: " + reason);
    }
    return {};
}

Result<sqlite3_stmt*> Connection::Prepared(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) {
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    std::string key(sql);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(handle_, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        return SqliteFailure(handle_, "cannot prepare a statement");
    statements_.emplace(std::move(key), statement);
    return statement;
}

Result<void> Connection::Bind(sqlite3_stmt* statement, std::initializer_list<Value> parameters) {
    if (static_cast<int>(parameters.size()) != sqlite3_bind_parameter_count(statement))
        return Fail("statement parameters do not match the values given");
    int index = 1;
    for (const Value& value : parameters) {
        int rc = SQLITE_OK;
        if (auto* number = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else if (auto* text = std::get_if<std::string>(&value)) {
            rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
        if (rc != SQLITE_OK) return SqliteFailure(handle_, "cannot bind a value");
        ++index;
    }
    return {};
}

Result<Connection::WriterTurn> Connection::TakeWriterTurn() {
    if (!writer_ || holdsWriter_) return WriterTurn();
    WriterTurn turn = writer_->Enter(kWriterWait);
    if (!turn.held())
        return Fail(fmt::format("the database is busy: no turn to write within {} ms", kWriterWait.count()));
    return turn;
}

Result<Connection::WriterTurn> Connection::TurnFor(sqlite3_stmt* statement) {
    if (!writer_ || holdsWriter_ || !sqlite3_get_autocommit(handle_) || sqlite3_stmt_readonly(statement))
        return WriterTurn();
    return TakeWriterTurn();
}

Result<void> Connection::Execute(std::string_view sql, std::initializer_list<Value> parameters) {
    auto statement = Prepared(sql);
    if (!statement) return Failure(statement.error());
    if (auto bound = Bind(*statement, parameters); !bound) return bound;
    auto turn = TurnFor(*statement);
    if (!turn) return Failure(turn.error());
    int rc;
    while ((rc = sqlite3_step(*statement)) == SQLITE_ROW) {
    }
    sqlite3_reset(*statement);
    if (rc != SQLITE_DONE) return SqliteFailure(handle_, "statement failed");
    return {};
}

Result<std::vector<Row>> Connection::QueryAll(std::string_view sql, std::initializer_list<Value> parameters) {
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

Result<std::optional<Row>> Connection::QueryOne(std::string_view sql, std::initializer_list<Value> parameters) {
    auto rows = QueryAll(sql, parameters);
    if (!rows) return Failure(rows.error());
    if (rows->empty()) return std::optional<Row>();
    return std::optional<Row>(std::move(rows->front()));
}

Result<bool> Connection::HasColumn(std::string_view table, std::string_view column) {
    auto found =
        QueryOne("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2", {std::string(table), std::string(column)});
    if (!found) return Failure(found.error());
    return found->has_value();
}

std::int64_t Connection::Changes() const {
    return sqlite3_changes64(handle_);
}
std::int64_t Connection::LastInsertId() const {
    return sqlite3_last_insert_rowid(handle_);
}

void Connection::SwapWith(Connection& other) {
    std::swap(handle_, other.handle_);
    std::swap(statements_, other.statements_);
}

Result<void> Connection::Begin() {
    return Execute("BEGIN IMMEDIATE");
}
Result<void> Connection::Commit() {
    return Execute("COMMIT");
}
void Connection::Rollback() {
    if (!sqlite3_get_autocommit(handle_)) (void)Execute("ROLLBACK");
}

Result<std::unique_ptr<Pool>> Pool::Open(const std::string& path, std::size_t size) {
    return Open(path, size, WalCheckpointer::Limits{});
}

Result<std::unique_ptr<Pool>> Pool::Open(const std::string& path, std::size_t size,
                                         WalCheckpointer::Limits checkpoints) {
    auto pool = std::make_unique<Pool>();
    auto writer = std::make_shared<WriterQueue>();
    auto checkpointer = WalCheckpointer::Start(path, writer, checkpoints);
    if (!checkpointer) return Failure(checkpointer.error());
    pool->checkpointer_ = std::move(*checkpointer);
    auto writerConnection = Connection::Open(path, false);
    if (!writerConnection) return Failure(writerConnection.error());
    pool->writerConnection_ = std::move(*writerConnection);
    // Reading the schema takes milliseconds, not to be spent in the first
    // writer turn with every other writer waiting.
    if (auto read = pool->writerConnection_->QueryOne("SELECT count(*) FROM sqlite_schema"); !read)
        return Failure(read.error());
    pool->checkpointer_->Watch(pool->writerConnection_->handle_);
    for (std::size_t i = 0; i < size; ++i) {
        auto connection = Connection::Open(path, false);
        if (!connection) return Failure(connection.error());
        (*connection)->writer_ = writer;
        (*connection)->sharedWriter_ = pool->writerConnection_.get();
        pool->checkpointer_->Watch((*connection)->handle_);
        pool->free_.push_back(std::move(*connection));
    }
    return pool;
}

Pool::Lease Pool::Acquire() {
    std::unique_lock lock(mutex_);
    if (waiters_.empty() && !free_.empty()) {
        auto connection = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(connection));
    }
    Waiter waiter;
    waiters_.push_back(&waiter);
    waiter.handed.wait(lock, [&] { return waiter.connection != nullptr; });
    return Lease(*this, std::move(waiter.connection));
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
    waiters_.pop_front();
    first->connection = std::move(connection);
    first->handed.notify_one();
}

Pool::Lease::~Lease() {
    if (connection_) pool_->Release(std::move(connection_));
}

}  // namespace db
