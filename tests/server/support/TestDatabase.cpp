/*
 * Picks the test's data store on construction: a SQLite file, or a new PostgreSQL schema when
 * PostgresUrl returns a URL. An empty schema_ marks the SQLite case and leaves the destructor
 * nothing to drop. base_ keeps the URL without the search path, for creating and dropping the
 * schema.
 */
#include "server/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

#include "server/db/Database.h"

std::optional<std::string> TestDatabase::PostgresUrl() {
    const char* file = std::getenv("QM_TEST_POSTGRES_URL_FILE");
    if (!file || !*file) return std::nullopt;
    std::ifstream in(file);
    std::string url;
    std::getline(in, url);
    if (url.empty()) {
        ADD_FAILURE() << "QM_TEST_POSTGRES_URL_FILE names a file without a URL: " << file;
        std::abort();
    }
    return url;
}

// Appends with & when the URL already has a query, otherwise with ?.
std::string TestDatabase::WithSchema(const std::string& url, const std::string& schema) {
    // libpq decodes the value: "-csearch_path=SCHEMA,public".
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema + "%2Cpublic";
}

TestDatabase::TestDatabase(const std::string& directory) {
    auto url = PostgresUrl();
    if (!url) {
        target_ = directory + "/backend.db";
        return;
    }
    static std::atomic<int> made{0};
    std::random_device random;
    // The process id separates parallel test processes, the counter separates databases within
    // one.
    schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(made++) + "_" + std::to_string(random() % 100000);
    base_ = *url;
    auto db = db::Open(base_, false);
    if (!db) {
        ADD_FAILURE() << "PostgreSQL: " << db.error().message;
        std::abort();
    }
    if (auto made = (*db)->ExecScript("CREATE SCHEMA " + schema_); !made) {
        ADD_FAILURE() << "PostgreSQL: " << made.error().message;
        std::abort();
    }
    target_ = WithSchema(base_, schema_);
}

TestDatabase::~TestDatabase() {
    if (schema_.empty()) return;
    // CASCADE also removes the tables inside; if the connection fails, the schema stays behind
    // without a report.
    if (auto db = db::Open(base_, false)) (void)(*db)->ExecScript("DROP SCHEMA " + schema_ + " CASCADE");
}
