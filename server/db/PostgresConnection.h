#pragma once
// The PostgreSQL engine over libpq, for several server processes on one
// database. Statements are prepared once per connection and run with their
// parameters bound (numbers as bigint, texts left for the server to type
// from their place in the statement).
//
// Write transactions run SERIALIZABLE: whatever one transaction read and
// checked cannot have changed under it when it commits, across processes.
// A transaction that meets a concurrent one fails with a serialization
// failure or a deadlock, is rolled back and runs again, alone among the
// write transactions of every process, a bounded number of times. A lone
// statement that meets one runs again after a short random pause.
//
// A connection the server dropped is re-established before the next
// statement; the statement (or transaction) in flight when it dropped fails.

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "server/db/Database.h"

namespace db {

class PostgresConnection final : public Connection {
public:
    static Result<std::unique_ptr<PostgresConnection>> Open(const std::string& url);
    ~PostgresConnection() override;

    Result<void> ExecScript(std::string_view sql) override;
    Result<void> Execute(std::string_view sql, std::initializer_list<Value> parameters = {}) override;
    Result<std::vector<Row>> QueryAll(std::string_view sql, std::initializer_list<Value> parameters = {}) override;
    Result<bool> HasColumn(std::string_view table, std::string_view column) override;
    std::int64_t Changes() const override { return changes_; }
    void Revive() override;

    // How many times a transaction runs at most before its conflict is
    // reported as a failure.
    static constexpr int kMostAttempts = 10;

protected:
    Result<void> RunTransaction(const std::function<Result<void>()>& attempt) override;

private:
    explicit PostgresConnection(PGconn* handle) : handle_(handle) {}
    struct ResultFree {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    using Answer = std::unique_ptr<PGresult, ResultFree>;

    // One statement, prepared on first use; outside a transaction it runs
    // again after a conflict.
    Result<Answer> Run(std::string_view sql, std::initializer_list<Value> parameters);
    Result<Answer> RunOnce(std::string_view sql, std::initializer_list<Value> parameters);
    Result<void> Simple(const char* sql);
    // Re-establishes a connection found lost, outside a transaction.
    Result<void> Connected();
    Result<void> Reconnect();
    Failure Failed(const PGresult* result, std::string_view what);
    void Rollback();
    void Pause(int attempt) const;

    PGconn* handle_;
    std::string lastState_;  // SQLSTATE of the last failure
    std::int64_t changes_ = 0;
    bool inTransaction_ = false;
    int prepared_ = 0;
    // By SQL text and parameter types: the statement's name on the server.
    std::unordered_map<std::string, std::string, StatementTextHash, std::equal_to<>> statements_;
};

}  // namespace db
