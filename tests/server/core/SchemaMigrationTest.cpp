/*
 * Checks what opening the backend database does to a file that is older than, absent from, or
 * newer than the schema this build knows. The fixture gives each test its own temporary directory,
 * and a test may first fill the file there with the earlier tables. Each test then goes through
 * OpenBackendDatabase and looks at columns, rows and the stored version. Connections are closed
 * before the file is opened again, so what is seen then comes from the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "server/db/BackendDatabase.h"
#include "server/db/SchemaMigrations.h"
#include "server/support/ServerFixture.h"

namespace {

// The tables an earlier build made, as it made them (owner columns named
// "user"), with one account, its session and one history row.
constexpr const char* kEarlierTables = R"sql(
CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO meta (name, value) VALUES ('seeded', '1');
CREATE TABLE users (id INTEGER PRIMARY KEY, user_id TEXT NOT NULL UNIQUE, email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL, coins INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0), created_at INTEGER NOT NULL);
CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL);
CREATE INDEX sessions_by_user ON sessions(user);
CREATE TABLE transactions (id INTEGER PRIMARY KEY, user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name TEXT NOT NULL, provider TEXT NOT NULL, transaction_id TEXT NOT NULL, offer_id TEXT NOT NULL,
    payout INTEGER NOT NULL, status TEXT NOT NULL, date INTEGER NOT NULL, UNIQUE (user, transaction_id));
INSERT INTO users (id, user_id, email, password_hash, coins, created_at) VALUES (7, 'u7', 'Ann@Example.org', 'h', 40, 1);
INSERT INTO sessions (token_hash, user, created_at) VALUES ('t7', 7, 1);
INSERT INTO transactions (user, name, provider, transaction_id, offer_id, payout, status, date)
    VALUES (7, 'Offer', 'P', 'x1', 'o1', 40, '1', 1);
)sql";

class SchemaMigrationTest : public ::testing::Test {
protected:
    // Only the directory is made here. The database file does not exist until a test opens it,
    // which is how a test gets a new database. mkdtemp writes the final name over the X's, so it
    // needs a string it may change. A failure aborts because the fatal gtest assertions cannot be
    // used in a constructor.
    SchemaMigrationTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-migrate-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        directory = pattern;
        path = directory + "/backend.db";
    }
    // Removing the whole directory also takes away any side files SQLite left next to the
    // database.
    ~SchemaMigrationTest() override { std::filesystem::remove_all(directory); }

    // Makes the file with the earlier tables and hands the open connection to the caller, who must
    // drop it before the file is opened as a backend database. The meta table gets a 'seeded' row
    // but no 'schema_version' row, so the file itself states no version.
    std::unique_ptr<db::Connection> MakeEarlierDatabase() {
        auto db = db::Open(path, true);
        EXPECT_TRUE(db);
        EXPECT_TRUE((*db)->ExecScript(kEarlierTables));
        return std::move(*db);
    }

    std::string directory, path;
};

TEST_F(SchemaMigrationTest, AnEarlierDatabaseIsMigratedKeepingEveryRow) {
    // reset() closes the connection at once, so the migration finds a file nobody else holds open.
    MakeEarlierDatabase().reset();
    auto opened = OpenBackendDatabase(path, TestServerSettings());
    ASSERT_TRUE(opened) << opened.error().message;
    db::Connection& db = **opened;
    for (const char* table : {"sessions", "transactions"}) {
        // HasColumn gives a result that may hold an error, hence the dereference: the inner value
        // says whether the column is there.
        EXPECT_TRUE(*db.HasColumn(table, "account")) << table;
        EXPECT_FALSE(*db.HasColumn(table, "user")) << table;
    }
    EXPECT_EQ(*schema::CurrentVersion(db), schema::LatestVersion());
    auto session = db.QueryOne("SELECT account, last_used FROM sessions WHERE token_hash = 't7'");
    ASSERT_TRUE(session && *session);
    EXPECT_EQ((*session)->Int(0), 7);
    EXPECT_GT((*session)->Int(1), 0);  // the column added since, with a full idle period from now
    auto history = db.QueryOne("SELECT account, payout FROM transactions WHERE transaction_id = 'x1'");
    ASSERT_TRUE(history && *history);
    EXPECT_EQ((*history)->Int(0), 7);
    EXPECT_EQ((*history)->Int(1), 40);
    // The renamed column keeps its constraints: the same id twice in one
    // history is still refused, and the index still serves the lookups.
    EXPECT_FALSE(
        db.Execute("INSERT INTO transactions (account, name, provider, transaction_id, offer_id, payout, "
                   "status, date) VALUES (7, 'n', 'p', 'x1', 'o', 1, '1', 1)"));
    auto index = db.QueryOne("SELECT sql FROM sqlite_master WHERE name = 'sessions_by_user'");
    ASSERT_TRUE(index && *index);
    // The index's name contains "user" but not "account", so a match can only come from the rest
    // of its stored definition, which must name the renamed column.
    EXPECT_NE((*index)->Text(0).find("account"), std::string::npos);
    // Tables the earlier build did not have are made at the latest version.
    EXPECT_TRUE(*db.HasColumn("giveaway_entries", "account"));
}

TEST_F(SchemaMigrationTest, OpeningAgainMigratesNothingTwice) {
    MakeEarlierDatabase().reset();
    // The opened database is a temporary that is gone at the end of this statement, so the next
    // open starts from the file as the first one left it.
    ASSERT_TRUE(OpenBackendDatabase(path, TestServerSettings()));
    auto again = OpenBackendDatabase(path, TestServerSettings());
    ASSERT_TRUE(again) << again.error().message;
    auto rows = (*again)->QueryOne("SELECT count(*) FROM transactions");
    ASSERT_TRUE(rows && *rows);
    // The earlier tables hold one history row. A count of 1 after two opens means it was neither
    // lost nor copied a second time.
    EXPECT_EQ((*rows)->Int(0), 1);
}

TEST_F(SchemaMigrationTest, ANewDatabaseStartsAtTheLatestVersion) {
    auto opened = OpenBackendDatabase(path, TestServerSettings());
    ASSERT_TRUE(opened);
    EXPECT_EQ(*schema::CurrentVersion(**opened), schema::LatestVersion());
}

TEST_F(SchemaMigrationTest, ADatabaseOfANewerBuildIsRefusedUntouched) {
    {
        // The inner block closes this database before the file is opened again. The version is
        // kept as text in meta, so writing one more than the latest is enough to pose as a newer
        // build.
        auto opened = OpenBackendDatabase(path, TestServerSettings());
        ASSERT_TRUE(opened);
        ASSERT_TRUE((*opened)->Execute("UPDATE meta SET value = ?1 WHERE name = 'schema_version'",
                                       {std::to_string(schema::LatestVersion() + 1)}));
    }
    auto refused = OpenBackendDatabase(path, TestServerSettings());
    ASSERT_FALSE(refused);
    // The message is checked as well, since a failed open alone could have some other cause.
    EXPECT_NE(refused.error().message.find("newer than this build"), std::string::npos) << refused.error().message;
}

}  // namespace
