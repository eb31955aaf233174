#pragma once
// Accounts and their sessions. An account has an internal row id (what other
// tables refer to), a public `userId` (32 hexadecimal digits of 16 random
// bytes: what the client sends) and any number of sessions, one per login,
// each a random token of which only the SHA-256 digest is stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "server/db/Database.h"

namespace accounts {

struct User {
    std::int64_t row = 0;
    std::string userId;
    std::string email;
    std::string firstName, lastName, phoneNumber;  // phoneNumber in its Base64 form
    std::string paypalEmail, bitcoinAddress;
    std::string steamProfileUrl, steamTradeUrl;  // Base64 forms
    std::int64_t coins = 0, coinsEarned = 0, coinsSpent = 0;
    std::int64_t lastDailyReward = 0;
    std::int64_t finishedTutorialOffer = 0;
    std::int64_t isReferralPartner = 0;
    std::int64_t woodChests = 0, ironChests = 0, bronzeChests = 0, silverChests = 0, goldChests = 0;
    std::int64_t createdAt = 0;
};

// The users, sessions and transactions tables.
extern const char* const kSchema;

Result<std::optional<User>> FindByRow(db::Connection& db, std::int64_t row);
Result<std::optional<User>> FindByUserId(db::Connection& db, std::string_view userId);
// E-mail addresses match without regard to ASCII case.
Result<std::optional<User>> FindByEmail(db::Connection& db, std::string_view email);
// The account of a session token. A session unused for `idleSeconds` is
// removed and found as none; a use refreshes its last-used time, at most once
// every kSessionRefreshSeconds.
Result<std::optional<User>> FindByToken(db::Connection& db, std::string_view token, std::int64_t now,
                                        std::int64_t idleSeconds);
inline constexpr std::int64_t kSessionRefreshSeconds = 3600;

// Run at each start: gives the sessions table of an older database its
// last-used column, and removes every session idle for `idleSeconds`.
Result<void> UpgradeSessions(db::Connection& db, std::int64_t now, std::int64_t idleSeconds);

struct Session {
    User user;
    std::string token;  // the clear token, only ever handed to the client
};

// A new account with its first session; fails if the address is taken.
// `passwordHash` is the stored form (PasswordHash::Make, which requests run
// through PasswordWork).
Result<Session> CreateHashed(db::Connection& db, std::string_view email, std::string_view passwordHash,
                             std::int64_t now);
// The same, hashing on the calling thread: for tools and tests that set up a
// database. `iterations`: the PBKDF2 cost.
Result<Session> Create(db::Connection& db, std::string_view email, std::string_view passwordDigest, std::int64_t now,
                       int iterations = 100000);
// The stored password hash of the account.
Result<std::string> StoredPasswordHash(db::Connection& db, const User& user);
// A new session for an account whose password has been checked.
Result<Session> OpenSession(db::Connection& db, User user, std::int64_t now);
// Removes the account, its sessions and its transactions.
Result<void> Delete(db::Connection& db, const User& user);

// Texts a flat "key:value,..." response cannot carry: the client cuts a value
// at the first ",".
bool FitsFlatText(std::string_view value);

}  // namespace accounts
