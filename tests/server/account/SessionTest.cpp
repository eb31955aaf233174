/*
 * Checks how long a session lives without use, when a use moves its last-used time forward, and
 * what opening a database does to the sessions in it. The fixture tests do not wait: Age shifts
 * last_used back in the database, Check sends a request with the token, and LastUsed reads the row
 * again to tell a refreshed, untouched or deleted session apart. The upgrade test works without
 * the fixture and opens a database file of its own three times, because what it looks at happens
 * on opening.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <ostream>

#include "platform/crypto/Digest.h"
#include "server/core/Accounts.h"
#include "server/db/BackendDatabase.h"
#include "server/support/ServerFixture.h"

namespace {

constexpr std::int64_t kDay = 86400;

class SessionTest : public ServerFixture {
protected:
    SessionTest() = default;
    // Lets a derived fixture start the server with other settings, as TwoDaySessionTest does.
    explicit SessionTest(ServerSettings s) : ServerFixture(std::move(s)) {}

    std::string Check(const std::string& userId, const std::string& token) {
        return Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, userId, token)).r.code;
    }
    std::string LoginToken(const Account& a) {
        Answer login = Send(Intents::Id::LoginAccount, Intents::LoginAccount(sv, a.email, a.passwordDigest));
        EXPECT_EQ(login.r.code, "loginSuccess") << login.fetch;
        return sv.DecodeVar(login.r.data, "token");
    }
    // The stored last-used time, or -1 when the session is gone.
    std::int64_t LastUsed(const std::string& token) {
        // The table holds the SHA-256 of a token, not the token itself, so the lookup has to hash
        // it first.
        auto row = Db().QueryOne("SELECT last_used FROM sessions WHERE token_hash = ?1", {crypto::Sha256Hex(token)});
        EXPECT_TRUE(row) << row.error().message;
        return row && *row ? (*row)->Int(0) : -1;
    }
    // As if the session had last been used `seconds` earlier than it was.
    void Age(const std::string& token, std::int64_t seconds) {
        // The shift is relative, so calls add up: ageing by 600 and then by 29 days leaves the
        // session 29 days and 10 minutes old unless a use refreshed it in between.
        ASSERT_TRUE(Db().Execute("UPDATE sessions SET last_used = last_used - ?2 WHERE token_hash = ?1",
                                 {crypto::Sha256Hex(token), seconds}));
    }
};

struct IdleCase {
    const char* name;
    std::int64_t idle;  // seconds since the last use
    bool works;
};

// GoogleTest finds this overload by argument type and prints the case's name for the parameter
// instead of its raw bytes.
void PrintTo(const IdleCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionIdleTest : public SessionTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(SessionIdleTest, ASessionEndsAfterTheIdleTimeAndIsRemoved) {
    Account ann = Register();
    // Opened by a second login and not aged, so it shows at the end whether removing one session
    // touched the account's other one.
    const std::string other = LoginToken(ann);
    Age(ann.token, GetParam().idle);
    if (GetParam().works) {
        EXPECT_EQ(Check(ann.userId, ann.token), "updateCheckedNoTransactions");
        EXPECT_GE(LastUsed(ann.token), 0);
    } else {
        EXPECT_EQ(Check(ann.userId, ann.token), "invalidToken");
        EXPECT_EQ(LastUsed(ann.token), -1) << "the stale session is removed";
        // The row is gone by now, so this covers an unknown token as well, which must get the same
        // answer as the stale one.
        EXPECT_EQ(Check(ann.userId, ann.token), "invalidToken");
    }
    // The account's other session is its own.
    EXPECT_EQ(Check(ann.userId, other), "updateCheckedNoTransactions");
}

// The limit itself is already too old: 30 * 86400 = 2592000 seconds fail, while 2588400 pass. The
// hour of margin keeps the passing case clear of the limit however slowly the test runs.
INSTANTIATE_TEST_SUITE_P(Ages, SessionIdleTest,
                         ::testing::Values(IdleCase{"fresh", 0, true},
                                           IdleCase{"an hour short of 30 days", 30 * kDay - 3600, true},
                                           IdleCase{"exactly 30 days", 30 * kDay, false},
                                           IdleCase{"a year", 365 * kDay, false}));

TEST_F(SessionTest, EachUseRefreshesTheSessionAtMostOnceAnHour) {
    Account ann = Register();
    // Used 10 minutes ago: the row is left as it is.
    Age(ann.token, 600);
    const std::int64_t recent = LastUsed(ann.token);
    EXPECT_EQ(Check(ann.userId, ann.token), "updateCheckedNoTransactions");
    EXPECT_EQ(LastUsed(ann.token), recent);

    // Used 29 days ago: the use counts, and the session lives on from now.
    Age(ann.token, 29 * kDay);
    // Taken before the request, so a refreshed time can be equal or later but not earlier. An
    // unrefreshed row would lie 29 days behind it.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_EQ(Check(ann.userId, ann.token), "updateCheckedNoTransactions");
    EXPECT_GE(LastUsed(ann.token), before);
    // Without the refresh above, the session would now be over 31 days old and be refused. That it
    // still works shows the idle time is counted from the last use.
    Age(ann.token, 2 * kDay);
    EXPECT_EQ(Check(ann.userId, ann.token), "updateCheckedNoTransactions");
}

class TwoDaySessionTest : public SessionTest {
protected:
    TwoDaySessionTest() : SessionTest(TwoDays()) {}
    // Static because it runs while the base class is still being constructed, before any member of
    // this object exists.
    static ServerSettings TwoDays() {
        ServerSettings s = TestServerSettings();
        s.session_idle_days = 2;
        return s;
    }
};

TEST_F(TwoDaySessionTest, TheIdleTimeIsASetting) {
    Account ann = Register();
    const std::string other = LoginToken(ann);
    Age(ann.token, 2 * kDay - 3600);
    EXPECT_EQ(Check(ann.userId, ann.token), "updateCheckedNoTransactions");
    // At exactly two days the other session ends, where the default settings would have kept it.
    // The first one passed at 2 * 86400 - 3600 = 169200 seconds.
    Age(other, 2 * kDay);
    EXPECT_EQ(Check(ann.userId, other), "invalidToken");
}

// A database from before sessions ended: its sessions gain a last-used time
// of the upgrade, so none ends at once, and each start removes the sessions
// that are idle for too long even if their token never comes back.
TEST(SessionUpgrade, AnOlderDatabaseKeepsItsSessionsAndEachStartRemovesStaleOnes) {
    // mkdtemp writes the final name over the X's in place, so the string must be writable and
    // holds the real directory from here on.
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-sessions-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    const std::string path = pattern + "/backend.db";
    const ServerSettings settings = TestServerSettings();
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    std::string kept, stale;
    {
        auto db = OpenBackendDatabase(path, settings);
        ASSERT_TRUE(db) << db.error().message;
        // This session is dated 400 days back, far beyond the idle time. It would be lost if the
        // upgrade took its creation time for its last use.
        auto ann = accounts::Create(**db, "ann@example.org", std::string(64, 'a'), now - 400 * kDay);
        auto bob = accounts::Create(**db, "bob@example.org", std::string(64, 'b'), now);
        ASSERT_TRUE(ann && bob);
        kept = ann->token;
        stale = bob->token;
        // Dropping the column gives the table the shape it had before last-used times. The scope
        // then closes the database, so the next opening has to add the column.
        ASSERT_TRUE((*db)->ExecScript("ALTER TABLE sessions DROP COLUMN last_used"));
    }
    {
        auto db = OpenBackendDatabase(path, settings);
        ASSERT_TRUE(db) << db.error().message;
        auto found = accounts::FindByToken(**db, kept, now, 30 * kDay);
        ASSERT_TRUE(found) << found.error().message;
        EXPECT_TRUE(*found) << "a session older than the idle time but of unknown use is kept";
        // 31 days is past the limit. The token is not presented again, so the row can only
        // disappear through the opening that follows.
        ASSERT_TRUE((*db)->Execute("UPDATE sessions SET last_used = ?2 WHERE token_hash = ?1",
                                   {crypto::Sha256Hex(stale), now - 31 * kDay}));
    }
    auto db = OpenBackendDatabase(path, settings);
    ASSERT_TRUE(db) << db.error().message;
    auto left = (*db)->QueryAll("SELECT token_hash FROM sessions");
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ((*left)[0].Text(0), crypto::Sha256Hex(kept));
    std::filesystem::remove_all(pattern);
}

}  // namespace
