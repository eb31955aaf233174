/*
 * Stores users, their login sessions and their coin history, and finds users by row, user id,
 * email or session token. Users are read through FindWhere and FromRow, which depend on one shared
 * column list. A session's raw token is handed out once, when it is made; the table keeps only its
 * SHA-256 hash, so a token that comes back is hashed and matched. Idle sessions end when their
 * token is next used or when UpgradeSessions runs. Account creation writes the user and a first
 * session in one transaction.
 */
#include "server/core/Accounts.h"

#include "platform/crypto/Digest.h"
#include "platform/text/Utf16.h"
#include "server/core/PasswordHash.h"
#include "server/core/Random.h"

namespace accounts {

// The CHECK constraints make the database refuse a write that would take coins or a chest count
// below zero. Emails compare without regard to ASCII case, for both uniqueness and lookup.
// Sessions and transactions cascade from their user.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY,
    user_id TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    first_name TEXT NOT NULL DEFAULT '',
    last_name TEXT NOT NULL DEFAULT '',
    phone_number TEXT NOT NULL DEFAULT '',
    paypal_email TEXT NOT NULL DEFAULT '',
    bitcoin_address TEXT NOT NULL DEFAULT '',
    steam_profile_url TEXT NOT NULL DEFAULT '',
    steam_trade_url TEXT NOT NULL DEFAULT '',
    coins INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),
    coins_earned INTEGER NOT NULL DEFAULT 0,
    coins_spent INTEGER NOT NULL DEFAULT 0,
    last_daily_reward INTEGER NOT NULL DEFAULT 0,
    finished_tutorial_offer INTEGER NOT NULL DEFAULT 0,
    is_referral_partner INTEGER NOT NULL DEFAULT 0,
    wood_chests INTEGER NOT NULL DEFAULT 0 CHECK (wood_chests >= 0),
    iron_chests INTEGER NOT NULL DEFAULT 0 CHECK (iron_chests >= 0),
    bronze_chests INTEGER NOT NULL DEFAULT 0 CHECK (bronze_chests >= 0),
    silver_chests INTEGER NOT NULL DEFAULT 0 CHECK (silver_chests >= 0),
    gold_chests INTEGER NOT NULL DEFAULT 0 CHECK (gold_chests >= 0),
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash TEXT PRIMARY KEY,
    account INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL,
    last_used INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(account);
CREATE TABLE IF NOT EXISTS transactions (
    id INTEGER PRIMARY KEY,
    account INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    provider TEXT NOT NULL,
    transaction_id TEXT NOT NULL,
    offer_id TEXT NOT NULL,
    payout INTEGER NOT NULL,
    status TEXT NOT NULL,
    date INTEGER NOT NULL,
    -- Ids are the client's merge key within one history; some (a giveaway
    -- entry's) are the same for every account.
    UNIQUE (account, transaction_id)
);
CREATE INDEX IF NOT EXISTS transactions_by_user ON transactions(account, id);
)sql";

namespace {

// FromRow reads these by position, so the two must list the same fields in the same order.
// password_hash is absent, so a User loaded here does not carry it.
constexpr const char* kUserColumns =
    "id, user_id, email, first_name, last_name, phone_number, paypal_email, bitcoin_address, steam_profile_url, "
    "steam_trade_url, coins, coins_earned, coins_spent, last_daily_reward, finished_tutorial_offer, "
    "is_referral_partner, wood_chests, iron_chests, bronze_chests, silver_chests, gold_chests, created_at";

User FromRow(const db::Row& r) {
    User u;
    std::size_t c = 0;
    u.row = r.Int(c++);
    u.userId = r.Text(c++);
    u.email = r.Text(c++);
    u.firstName = r.Text(c++);
    u.lastName = r.Text(c++);
    u.phoneNumber = r.Text(c++);
    u.paypalEmail = r.Text(c++);
    u.bitcoinAddress = r.Text(c++);
    u.steamProfileUrl = r.Text(c++);
    u.steamTradeUrl = r.Text(c++);
    u.coins = r.Int(c++);
    u.coinsEarned = r.Int(c++);
    u.coinsSpent = r.Int(c++);
    u.lastDailyReward = r.Int(c++);
    u.finishedTutorialOffer = r.Int(c++);
    u.isReferralPartner = r.Int(c++);
    u.woodChests = r.Int(c++);
    u.ironChests = r.Int(c++);
    u.bronzeChests = r.Int(c++);
    u.silverChests = r.Int(c++);
    u.goldChests = r.Int(c++);
    u.createdAt = r.Int(c++);
    return u;
}

std::string UserSelect(const char* where) {
    return std::string("SELECT ") + kUserColumns + " FROM users " + where;
}

// Keeps three outcomes apart: a failed query is a failure, no row is an empty optional, and a row
// is a user.
Result<std::optional<User>> FindWhere(db::Connection& db, const std::string& sql, db::Value key) {
    auto row = db.QueryOne(sql, {std::move(key)});
    if (!row) return Failure(row.error());
    if (!*row) return std::optional<User>();
    return std::optional<User>(FromRow(**row));
}

std::string TokenHash(std::string_view token) {
    // Unsalted, because the hash is the lookup key and the same token has to give the same text
    // every time.
    return crypto::Sha256Hex(token);
}

Result<std::string> NewSession(db::Connection& db, std::int64_t userRow, std::int64_t now) {
    auto token = RandomHex(32);
    if (!token) return Failure(token.error());
    // ?3 fills both times, so a new session begins with a full idle period.
    auto inserted =
        db.Execute("INSERT INTO sessions (token_hash, account, created_at, last_used) VALUES (?1, ?2, ?3, ?3)",
                   {TokenHash(*token), userRow, now});
    if (!inserted) return Failure(inserted.error());
    return *token;
}

}  // namespace

Result<std::optional<User>> FindByRow(db::Connection& db, std::int64_t row) {
    static const std::string sql = UserSelect("WHERE id = ?1");
    return FindWhere(db, sql, row);
}
namespace {
// Every stored text is UTF-8 without NUL (PostgreSQL holds no other), so a
// key that is not names no account, and is never sent to the database.
bool CanBeStored(std::string_view text) {
    // NUL is valid UTF-8, so it needs a test of its own; the other test accepts only text that
    // ReplaceInvalid returns unchanged.
    return text.find('\0') == std::string_view::npos && utf16::ReplaceInvalid(text) == text;
}
}  // namespace

Result<std::optional<User>> FindByUserId(db::Connection& db, std::string_view userId) {
    // Answers as for an unknown user rather than with a failure, so callers need no special case.
    if (!CanBeStored(userId)) return std::optional<User>();
    static const std::string sql = UserSelect("WHERE user_id = ?1");
    return FindWhere(db, sql, std::string(userId));
}
Result<std::optional<User>> FindByEmail(db::Connection& db, std::string_view email) {
    if (!CanBeStored(email)) return std::optional<User>();
    static const std::string sql = UserSelect("WHERE email = ?1");
    return FindWhere(db, sql, std::string(email));
}
Result<std::optional<User>> FindByToken(db::Connection& db, std::string_view token, std::int64_t now,
                                        std::int64_t idleSeconds) {
    if (token.empty()) return std::optional<User>();
    const std::string hash = TokenHash(token);
    auto session = db.QueryOne("SELECT account, last_used FROM sessions WHERE token_hash = ?1", {hash});
    if (!session) return Failure(session.error());
    if (!*session) return std::optional<User>();
    const std::int64_t userRow = (*session)->Int(0), lastUsed = (*session)->Int(1);
    // The session ends exactly at the limit: with idleSeconds of 100 and a last use at 1000, time
    // 1099 still passes and 1100 deletes the row.
    if (now - lastUsed >= idleSeconds) {
        if (auto removed = db.Execute("DELETE FROM sessions WHERE token_hash = ?1", {hash}); !removed)
            return Failure(removed.error());
        return std::optional<User>();
    }
    // A write on every request would make each read wait for the writer;
    // the idle time is counted in days, so an hour's precision is plenty.
    if (now - lastUsed >= kSessionRefreshSeconds)
        if (auto refreshed =
                db.Execute("UPDATE sessions SET last_used = ?2 WHERE token_hash = ?1 AND last_used < ?2", {hash, now});
            !refreshed)
            return Failure(refreshed.error());
    return FindByRow(db, userRow);
}

// Repeated runs only purge: the column is added once, and the cutoff matches FindByToken, where an
// idle time equal to idleSeconds already ends a session.
Result<void> UpgradeSessions(db::Connection& db, std::int64_t now, std::int64_t idleSeconds) {
    auto has = db.HasColumn("sessions", "last_used");
    if (!has) return Failure(has.error());
    if (!*has) {
        // Sessions made before idle sessions ended get a full idle period
        // from now rather than ending at once.
        if (auto added = db.ExecScript("ALTER TABLE sessions ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0"); !added)
            return added;
        // Without this the column default of 0 would make the DELETE below drop the old sessions.
        if (auto set = db.Execute("UPDATE sessions SET last_used = ?1", {now}); !set) return set;
    }
    // Tokens that are never sent again are removed here, at the latest.
    return db.Execute("DELETE FROM sessions WHERE last_used <= ?1", {now - idleSeconds});
}

Result<Session> Create(db::Connection& db, std::string_view email, std::string_view passwordDigest, std::int64_t now,
                       int iterations) {
    // Hashing is done before CreateHashed opens its transaction, so the iterations do not lengthen
    // it.
    auto hash = PasswordHash::Make(passwordDigest, iterations);
    if (!hash) return Failure(hash.error());
    return CreateHashed(db, email, *hash, now);
}

Result<Session> CreateHashed(db::Connection& db, std::string_view email, std::string_view passwordHash,
                             std::int64_t now) {
    auto userId = RandomHex(16);
    if (!userId) return Failure(userId.error());
    return db.InTransaction<Session>([&]() -> Result<Session> {
        // Gives a readable refusal for a taken address; the UNIQUE column still refuses a
        // duplicate that slips in between.
        auto taken = FindByEmail(db, email);
        if (!taken) return Failure(taken.error());
        if (*taken) return Fail("the address already has an account");
        auto inserted = db.QueryOne(
            "INSERT INTO users (user_id, email, password_hash, created_at) VALUES (?1, ?2, ?3, ?4) RETURNING id",
            {*userId, std::string(email), std::string(passwordHash), now});
        if (!inserted) return Failure(inserted.error());
        if (!*inserted) return Fail("the new account has no row");
        std::int64_t row = (*inserted)->Int(0);
        auto token = NewSession(db, row, now);
        if (!token) return Failure(token.error());
        // Read back so the returned User includes the defaults the schema filled in, such as zero
        // coins.
        auto user = FindByRow(db, row);
        if (!user || !*user) return Fail("the new account cannot be read back");
        return Session{std::move(**user), std::move(*token)};
    });
}

// Fetched separately because the shared column list leaves the hash out. The row may have been
// deleted since the User was loaded, which is reported as a failure.
Result<std::string> StoredPasswordHash(db::Connection& db, const User& user) {
    auto row = db.QueryOne("SELECT password_hash FROM users WHERE id = ?1", {user.row});
    if (!row) return Failure(row.error());
    if (!*row) return Fail("the account is gone");
    return (*row)->Text(0);
}

// Checks no password, so the caller must have authenticated the user. Earlier sessions are left
// alone, and an account can have several at once.
Result<Session> OpenSession(db::Connection& db, User user, std::int64_t now) {
    auto token = NewSession(db, user.row, now);
    if (!token) return Failure(token.error());
    return Session{std::move(user), std::move(*token)};
}

Result<void> Delete(db::Connection& db, const User& user) {
    // The schema's cascades remove the user's sessions, transactions and video views with the row,
    // so old tokens stop working.
    return db.Execute("DELETE FROM users WHERE id = ?1", {user.row});
}

bool FitsFlatText(std::string_view value) {
    // Only a comma rules a value out; empty text fits.
    return value.find(',') == std::string_view::npos;
}

}  // namespace accounts
