/*
 * Tests the storage layer without going through the server: opening the database, bound parameters
 * and transactions, then the ledger, the economy values and the password hash built on them. Tests
 * that need a database create a TempDir first and open a connection inside it, so they share no
 * data. Calls return a result that must be checked before it is dereferenced, which is why
 * ASSERT_TRUE stands between most steps.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>

#include "server/core/Accounts.h"
#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/core/PasswordHash.h"
#include "server/db/BackendDatabase.h"
#include "server/support/ServerFixture.h"

namespace {

// A fresh directory, deleted with all its contents on destruction. Declare it before any
// connection: locals are destroyed in reverse order, so the database is closed before its files
// go.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not
        // a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-db-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;
};

// A table name cannot be a bound parameter, so it is joined into the SQL; pass fixed names only. A
// failed query gives -1, which no real count can equal.
std::int64_t Count(db::Connection& db, const char* table) {
    auto row = db.QueryOne(std::string("SELECT count(*) FROM ") + table);
    return row && *row ? (*row)->Int(0) : -1;
}

TEST(BackendDatabase, IsCreatedWithItsDirectoryAndSeededOnce) {
    TempDir dir;
    // Neither "nested" nor "deeper" exists yet, so opening has to create both.
    std::string path = dir.path + "/nested/deeper/backend.db";
    ServerSettings settings = TestServerSettings();
    {
        // The inner scope closes this connection before the file is opened again, so the second
        // one sees what really reached the disk.
        auto db = OpenBackendDatabase(path, settings);
        ASSERT_TRUE(db) << db.error().message;
        auto created = accounts::Create(**db, "a@example.org", std::string(64, 'a'), 1);
        ASSERT_TRUE(created) << created.error().message;
        auto mode = (*db)->QueryOne("PRAGMA journal_mode");
        ASSERT_TRUE(mode && *mode);
        EXPECT_EQ((*mode)->Text(0), "wal");
    }
    auto again = OpenBackendDatabase(path, settings);
    ASSERT_TRUE(again) << again.error().message;
    // The account survives and the catalogue is not seeded a second time.
    EXPECT_EQ(Count(**again, "users"), 1);
    auto seeded = (*again)->QueryAll("SELECT value FROM meta WHERE name = 'seeded'");
    ASSERT_TRUE(seeded);
    EXPECT_EQ(seeded->size(), 1u);
}

TEST(BackendDatabase, AFileThatIsNotADatabaseIsAFailureNotACrash) {
    TempDir dir;
    std::string path = dir.path + "/backend.db";
    FILE* f = std::fopen(path.c_str(), "wb");
    // SQLite may open a handle without reading the file, so a bad header can go unnoticed until a
    // statement needs it. The failure must still have surfaced by the time OpenBackendDatabase
    // returns.
    std::fputs("this is not an SQLite file, just some text long enough to look like a header", f);
    std::fclose(f);
    auto db = OpenBackendDatabase(path, TestServerSettings());
    EXPECT_FALSE(db);
}

// SQLite's memory statistics take one process-wide mutex around every
// allocation, which threads preparing statements at once queue on. They are
// off before the first connection opens: the counter never moves.
TEST(Database, SqliteKeepsNoMemoryStatistics) {
    TempDir dir;
    auto db = db::Open(dir.path + "/stats.db", true);
    ASSERT_TRUE(db) << db.error().message;
    // The blob of 4096 bytes becomes a text of 8192 hex digits, so SQLite has certainly allocated
    // memory by the time the counter is read.
    ASSERT_TRUE((*db)->ExecScript("CREATE TABLE t (x TEXT); INSERT INTO t VALUES (hex(randomblob(4096)));"));
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

TEST(Database, ParametersAreBoundNeverSpliced) {
    TempDir dir;
    TestDatabase where(dir.path);
    auto db = db::Open(where.target(), true);
    ASSERT_TRUE(db);
    ASSERT_TRUE((*db)->ExecScript("CREATE TABLE t (v TEXT)"));
    // Joined into the statement, the quote would end the literal and the rest would drop the
    // table. Bound, it is ordinary text, and it has to match itself in the WHERE clause as well.
    const std::string hostile = "x'); DROP TABLE t; --";
    ASSERT_TRUE((*db)->Execute("INSERT INTO t (v) VALUES (?1)", {hostile}));
    auto row = (*db)->QueryOne("SELECT v FROM t WHERE v = ?1", {hostile});
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->Text(0), hostile);
    EXPECT_FALSE((*db)->Execute("INSERT INTO t (v) VALUES (?1)", {}));  // a missing value is refused
}

TEST(Database, AFailedTransactionLeavesNothingBehind) {
    TempDir dir;
    TestDatabase where(dir.path);
    auto db = OpenBackendDatabase(where.target(), TestServerSettings());
    ASSERT_TRUE(db);
    auto created = accounts::Create(**db, "a@example.org", std::string(64, 'a'), 1);
    ASSERT_TRUE(created);
    // The credit of 100 succeeds inside the transaction; the failure returned after it is what
    // must undo it. Both traces are checked below: the balance is 0 again and the transactions
    // table is empty.
    auto failed = (*db)->InTransaction<bool>([&]() -> Result<bool> {
        auto credited = ledger::Credit(**db, created->user.row, ledger::Entry{"n", "p", "", "o", 100, "1", 1});
        if (!credited) return Failure(credited.error());
        return Fail("something later went wrong");
    });
    EXPECT_FALSE(failed);
    auto user = accounts::FindByRow(**db, created->user.row);
    ASSERT_TRUE(user && *user);
    EXPECT_EQ((*user)->coins, 0);
    EXPECT_EQ(Count(**db, "transactions"), 0);
}

TEST(Ledger, DebitNeverTakesMoreThanTheBalanceAndRevocationStopsAtZero) {
    TempDir dir;
    TestDatabase where(dir.path);
    auto opened = OpenBackendDatabase(where.target(), TestServerSettings());
    ASSERT_TRUE(opened);
    db::Connection& db = **opened;
    auto created = accounts::Create(db, "a@example.org", std::string(64, 'a'), 1);
    ASSERT_TRUE(created);
    std::int64_t row = created->user.row;
    // The entry's values are, in order, name, provider, transaction id, offer id, payout, status
    // and date, as the JSON at the end of this test shows.
    auto id = ledger::Credit(db, row, ledger::Entry{"Offer", "AdGem", "T1", "o1", 100, "1", 5});
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, "T1");
    // A balance that is too small is no error: the call succeeds and the value inside is false.
    // Here 101 is asked of 100.
    auto tooMuch = ledger::Debit(db, row, 101, ledger::Entry{"Gift card", "Store", "", "", 0, "1", 6});
    ASSERT_TRUE(tooMuch);
    EXPECT_FALSE(*tooMuch);
    // 100 - 60 leaves 40. The entry gives a payout of 0 and no id, yet the history below shows -60
    // and a generated id.
    auto spent = ledger::Debit(db, row, 60, ledger::Entry{"Gift card", "Store", "", "", 0, "1", 6});
    ASSERT_TRUE(spent && *spent);
    // The revocation asks for all 100 back but finds 40, so it returns -40 and the balance ends at
    // 0. The 60 already spent stay counted as spent.
    auto revoked = ledger::Settle(db, row, "T1", "2", -100);
    ASSERT_TRUE(revoked);
    EXPECT_EQ(*revoked, -40);  // only what is left
    auto user = accounts::FindByRow(db, row);
    EXPECT_EQ((*user)->coins, 0);
    EXPECT_EQ((*user)->coinsSpent, 60);
    auto history = ledger::ForUser(db, row);
    ASSERT_TRUE(history);
    // Two entries, not four: the refused debit left none, and the settlement changed the status of
    // T1 instead of adding a row. The payout of T1 still reads 100.
    ASSERT_EQ(history->size(), 2u);
    EXPECT_EQ((*history)[0].entry.status, "2");
    EXPECT_EQ((*history)[1].entry.payout, -60);
    EXPECT_TRUE((*history)[1].entry.transactionId.starts_with("QM"));
    EXPECT_EQ(
        ledger::TransactionsJson({(*history)[0]}),
        R"([{"name":"Offer","provider":"AdGem","transactionId":"T1","offerId":"o1","payout":100,"status":"2","date":5}])");
}

TEST(Economy, AStoredValueOverridesTheSettings) {
    TempDir dir;
    TestDatabase where(dir.path);
    auto opened = OpenBackendDatabase(where.target(), TestServerSettings());
    ASSERT_TRUE(opened);
    EconomySettings defaults;
    defaults.coinValue = 7;
    ASSERT_TRUE(economy::Set(**opened, "coinValue", 900));
    ASSERT_TRUE(economy::Set(**opened, "enableZelvora", 0));
    // Set refuses a name that is not one of the economy's values.
    EXPECT_FALSE(economy::Set(**opened, "coins", 1));
    auto current = economy::Current(**opened, defaults);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->coinValue, 900);
    EXPECT_EQ(current->enableZelvora, 0);
    EXPECT_EQ(current->coinBuyValue, defaults.coinBuyValue);
}

TEST(PasswordHash, MatchesOnlyTheSameDigestAndRefusesMalformedStoredTexts) {
    auto stored = PasswordHash::Make("digest-one");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(PasswordHash::Matches("digest-one", *stored));
    EXPECT_FALSE(PasswordHash::Matches("digest-two", *stored));
    auto other = PasswordHash::Make("digest-one");
    EXPECT_NE(*stored, *other);  // a fresh salt each time
    // Each text breaks the stored form differently: missing fields, a count of zero, one that is
    // no number or does not fit 32 bits, a salt that is not hex, another scheme. The answer to
    // each is a plain mismatch.
    for (const char* bad : {"", "pbkdf2-sha256$", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$x$00$00",
                            "pbkdf2-sha256$1$zz$00", "md5$1$00$00", "pbkdf2-sha256$99999999999$00$00"})
        EXPECT_FALSE(PasswordHash::Matches("digest-one", bad)) << bad;
}

}  // namespace
