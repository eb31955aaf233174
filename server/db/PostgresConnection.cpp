#include "server/db/PostgresConnection.h"

#include <poll.h>

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "server/db/PostgresDialect.h"

namespace db {
namespace {

// Type ids of the built-in types read as numbers.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kNumeric = 1700;

// The database-wide turn of write transactions: shared by first attempts,
// which run side by side, and taken alone by one that met a conflict.
constexpr const char* kShareTurn = "SELECT pg_advisory_lock_shared(8171593000000000001)";
constexpr const char* kLeaveSharedTurn = "SELECT pg_advisory_unlock_shared(8171593000000000001)";
constexpr const char* kTakeTurnAlone = "SELECT pg_advisory_lock(8171593000000000001)";
constexpr const char* kLeaveTurnAlone = "SELECT pg_advisory_unlock(8171593000000000001)";

bool IsConflict(std::string_view state) {
    return state == "40001" || state == "40P01";  // serialization failure, deadlock
}

// libpq's last message about the connection, without its line break.
std::string ConnectionMessage(const PGconn* handle) {
    std::string message = PQerrorMessage(handle);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

// Notices ("relation already exists, skipping") are not worth a line.
void DropNotice(void*, const char*) {}

// Set on every new session: the clock and texts the server's code expects.
constexpr const char* kSessionSetup = "SET client_min_messages = warning; SET TIME ZONE 'UTC'";

Value ColumnValue(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return nullptr;
    const char* text = PQgetvalue(result, row, column);
    int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
        case kBool:
            return static_cast<std::int64_t>(text[0] == 't' ? 1 : 0);
        case kInt8:
        case kInt2:
        case kInt4:
        case kOid:
        case kNumeric: {
            // A sum of bigints is a numeric; a whole one reads as a number.
            std::int64_t number = 0;
            auto [end, error] = std::from_chars(text, text + length, number);
            if (error == std::errc() && end == text + length) return number;
            break;
        }
        default:
            break;
    }
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

Result<std::unique_ptr<PostgresConnection>> PostgresConnection::Open(const std::string& url) {
    // The URL's own settings come last and so take precedence.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "quillmark-server", url.c_str(), nullptr};
    PGconn* handle = PQconnectdbParams(keys, values, 1);
    if (!handle) return Fail("cannot connect to the database: out of memory");
    if (PQstatus(handle) != CONNECTION_OK) {
        std::string reason = ConnectionMessage(handle);
        PQfinish(handle);
        return Fail("cannot connect to the database: " + reason);
    }
    PQsetNoticeProcessor(handle, DropNotice, nullptr);
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(handle));
    if (auto set = connection->ExecScript(kSessionSetup); !set) return Failure(set.error());
    return connection;
}

PostgresConnection::~PostgresConnection() {
    PQfinish(handle_);
}

Failure PostgresConnection::Failed(const PGresult* result, std::string_view what) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    lastState_ = state ? state : "";
    std::string reason;
    if (lastState_.starts_with("22")) {
        // Data exceptions quote the value that did not fit; the log never
        // shows bound values.
        reason = "a value does not fit its column";
    } else if (const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
        reason = primary;
    } else {
        reason = ConnectionMessage(handle_);
    }
    if (PQstatus(handle_) == CONNECTION_BAD) {
        Log(true, fmt::format("the database connection was lost: {}", reason));
        return Fail(fmt::format("{}: the database connection was lost: {}", what, reason));
    }
    if (lastState_.empty()) return Fail(fmt::format("{}: {}", what, reason));
    return Fail(fmt::format("{}: {} (SQLSTATE {})", what, reason, lastState_));
}

Result<void> PostgresConnection::Connected() {
    if (PQstatus(handle_) == CONNECTION_OK) return {};
    if (inTransaction_) return Fail("the database connection was lost during a transaction");
    return Reconnect();
}

Result<void> PostgresConnection::Reconnect() {
    PQreset(handle_);
    statements_.clear();
    if (PQstatus(handle_) != CONNECTION_OK) {
        std::string reason = ConnectionMessage(handle_);
        Log(true, "the database connection cannot be re-established: " + reason);
        return Fail("no database connection: " + reason);
    }
    PQsetNoticeProcessor(handle_, DropNotice, nullptr);
    Log(true, "the database connection was re-established");
    return ExecScript(kSessionSetup);
}

void PostgresConnection::Revive() {
    // An idle session is sent nothing unless the server is saying goodbye
    // (a terminated session, a shutdown): then it is replaced right away.
    pollfd idle{PQsocket(handle_), POLLIN, 0};
    bool spoke = idle.fd >= 0 && ::poll(&idle, 1, 0) > 0;
    if (spoke || PQstatus(handle_) != CONNECTION_OK) (void)Reconnect();
}

Result<void> PostgresConnection::ExecScript(std::string_view sql) {
    if (auto connected = Connected(); !connected) return connected;
    std::string text(sql);
    Answer result(PQexec(handle_, text.c_str()));
    auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return Failed(result.get(), "database script failed");
    return {};
}

Result<PostgresConnection::Answer> PostgresConnection::RunOnce(std::string_view sql,
                                                               std::initializer_list<Value> parameters) {
    if (auto connected = Connected(); !connected) return Failure(connected.error());
    // Numbers are typed as bigint; a text is typed by the server from where
    // it stands, as SQLite's affinity would treat it.
    std::string key(sql);
    key += '\x1f';
    std::vector<Oid> types;
    types.reserve(parameters.size());
    for (const Value& value : parameters) {
        bool number = std::holds_alternative<std::int64_t>(value);
        types.push_back(number ? kInt8 : 0);
        key += number ? 'i' : std::holds_alternative<std::string>(value) ? 't' : 'n';
    }
    auto found = statements_.find(key);
    if (found == statements_.end()) {
        std::string name = fmt::format("q{}", ++prepared_);
        std::string text = PostgresStatement(sql);
        Answer prepared(PQprepare(handle_, name.c_str(), text.c_str(), static_cast<int>(types.size()), types.data()));
        if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            return Failed(prepared.get(), "cannot prepare a statement");
        found = statements_.emplace(std::move(key), std::move(name)).first;
    }
    std::vector<std::string> texts;
    texts.reserve(parameters.size());
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const Value& value : parameters) {
        if (auto* number = std::get_if<std::int64_t>(&value)) {
            texts.push_back(std::to_string(*number));
            values.push_back(texts.back().c_str());
        } else if (auto* text = std::get_if<std::string>(&value)) {
            values.push_back(text->c_str());
        } else {
            values.push_back(nullptr);
        }
    }
    Answer result(PQexecPrepared(handle_, found->second.c_str(), static_cast<int>(values.size()), values.data(),
                                 nullptr, nullptr, 0));
    auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return Failed(result.get(), "statement failed");
    const char* changed = PQcmdTuples(result.get());
    changes_ = changed && *changed ? std::atoll(changed) : 0;
    return result;
}

Result<PostgresConnection::Answer> PostgresConnection::Run(std::string_view sql,
                                                           std::initializer_list<Value> parameters) {
    for (int attempt = 1;; ++attempt) {
        auto result = RunOnce(sql, parameters);
        // Inside a transaction the whole transaction runs again instead.
        if (result || inTransaction_ || !IsConflict(lastState_) || attempt == kMostAttempts) return result;
        Log(false, fmt::format("a statement met a concurrent transaction (SQLSTATE {}); attempt {} of {}", lastState_,
                               attempt + 1, kMostAttempts));
        Pause(attempt);
    }
}

Result<void> PostgresConnection::Execute(std::string_view sql, std::initializer_list<Value> parameters) {
    auto result = Run(sql, parameters);
    if (!result) return Failure(result.error());
    return {};
}

Result<std::vector<Row>> PostgresConnection::QueryAll(std::string_view sql, std::initializer_list<Value> parameters) {
    auto result = Run(sql, parameters);
    if (!result) return Failure(result.error());
    const PGresult* answer = result->get();
    int rows = PQntuples(answer), columns = PQnfields(answer);
    std::vector<Row> out;
    out.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<Value> values;
        values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) values.push_back(ColumnValue(answer, r, c));
        out.emplace_back(std::move(values));
    }
    return out;
}

Result<bool> PostgresConnection::HasColumn(std::string_view table, std::string_view column) {
    auto found = QueryOne(
        "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ?1 "
        "AND column_name = ?2",
        {std::string(table), std::string(column)});
    if (!found) return Failure(found.error());
    return found->has_value();
}

Result<void> PostgresConnection::Simple(const char* sql) {
    Answer result(PQexec(handle_, sql));
    auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return Failed(result.get(), sql);
    return {};
}

void PostgresConnection::Rollback() {
    if (PQstatus(handle_) == CONNECTION_OK && PQtransactionStatus(handle_) != PQTRANS_IDLE) (void)Simple("ROLLBACK");
}

void PostgresConnection::Pause(int attempt) const {
    // Random, growing pauses keep two conflicting writers from meeting again.
    thread_local std::minstd_rand random{std::random_device{}()};
    int most = 1 << std::min(attempt, 6);
    std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % (most * 500)));
}

Result<void> PostgresConnection::RunTransaction(const std::function<Result<void>()>& attempt) {
    if (inTransaction_) return attempt();
    // Write transactions of every process run side by side until one meets a
    // conflict; it then runs again alone, once those running have finished
    // and before any new one starts (PostgreSQL queues a shared request
    // behind a waiting exclusive one). Many writers of one hot row so take
    // turns instead of meeting again and again. The turn is taken before
    // BEGIN, so the transaction's snapshot is taken after the wait.
    enum class Turn { None, Shared, Alone };
    struct Holding {
        PostgresConnection& connection;
        Turn turn = Turn::None;
        void Leave() {
            if (turn != Turn::None && PQstatus(connection.handle_) == CONNECTION_OK)
                (void)connection.Simple(turn == Turn::Shared ? kLeaveSharedTurn : kLeaveTurnAlone);
            turn = Turn::None;
        }
        Result<void> Take(Turn wanted) {
            if (turn == wanted) return {};
            Leave();
            auto taken = connection.Simple(wanted == Turn::Shared ? kShareTurn : kTakeTurnAlone);
            if (taken) turn = wanted;
            return taken;
        }
        ~Holding() { Leave(); }
    } holding{*this};
    for (int round = 1;; ++round) {
        lastState_.clear();
        Result<void> done = Connected();
        if (done) done = holding.Take(round == 1 ? Turn::Shared : Turn::Alone);
        if (done) done = Simple("BEGIN ISOLATION LEVEL SERIALIZABLE");
        if (done) {
            inTransaction_ = true;
            done = attempt();
            // A statement that failed inside leaves the transaction aborted,
            // and COMMIT would then quietly roll back: never report that as
            // done.
            if (done && PQtransactionStatus(handle_) != PQTRANS_INTRANS)
                done = Fail("the transaction was aborted by a failed statement");
            if (done) done = Simple("COMMIT");
            inTransaction_ = false;
        }
        if (done) return done;
        std::string state = lastState_;
        Rollback();
        if (!IsConflict(state)) return done;
        if (round == kMostAttempts) {
            Log(true, fmt::format("a transaction met concurrent ones {} times and was given up (SQLSTATE {})",
                                  kMostAttempts, state));
            return done;
        }
        Log(false, fmt::format("a transaction met a concurrent one (SQLSTATE {}); attempt {} of {}", state, round + 1,
                               kMostAttempts));
    }
}

}  // namespace db
