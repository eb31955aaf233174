#pragma once
// Where a server test keeps its data: a SQLite file in the test's own
// directory, or, when QM_TEST_POSTGRES_URL_FILE names a file holding a
// PostgreSQL URL (the test run's throw-away cluster), a schema of its own on
// that database, dropped again at the end.

#include <optional>
#include <string>

class TestDatabase {
public:
    // `directory` holds the SQLite file.
    explicit TestDatabase(const std::string& directory);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What the server opens (`--db`): the file, or the URL naming the schema.
    const std::string& target() const { return target_; }
    bool postgres() const { return !schema_.empty(); }

    // The run's PostgreSQL URL, when the suite runs on PostgreSQL.
    static std::optional<std::string> PostgresUrl();
    // `url` with its sessions' search path set to `schema` (then public).
    static std::string WithSchema(const std::string& url, const std::string& schema);

private:
    std::string target_;
    std::string base_;
    std::string schema_;
};
