/*
 * Answers whether an address is registered, creates accounts and logs users in. Registration and
 * login both check the form of the address and the digest first, read the database, give the
 * connection back while hashing, and take one again to open the session. Both end in AccountReply,
 * which sends the user, the token and the current economy values as flat text. Expected outcomes,
 * such as a taken address, are reply words; database and hashing errors are failures.
 */
#include "server/account/RegistrationIntents.h"

#include <optional>

#include "server/ServerLog.h"
#include "server/account/AccountInputs.h"
#include "server/account/AccountText.h"
#include "server/core/Economy.h"

namespace account {
namespace {

constexpr const char* kEmailExists = "eMailExists";
constexpr const char* kEmailNotExists = "eMailNotExists";
constexpr const char* kAccountCreated = "accountCreated";
constexpr const char* kAccountExists = "accountExists";
constexpr const char* kLoginSuccess = "loginSuccess";
constexpr const char* kInvalidCredentials = "invalidCredentials";
constexpr const char* kInvalidAccount = "invalidAccount";

// Null when both are acceptable, else the refusal.
std::optional<Reply> CheckCredentials(ServerContext& ctx, const IntentCall& call) {
    if (!IsEmailAddress(ctx.validator, call.Text("email"))) return Refuse(ctx, call, "not an e-mail address");
    if (!IsPasswordDigest(call.Text("password"))) return Refuse(ctx, call, "the password is not a SHA-256 digest");
    return std::nullopt;
}

// Works on the caller's connection, so a request does not take a second one from the pool while
// holding the first.
Result<Reply> AccountReply(db::Connection& db, ServerContext& ctx, const char* code, const accounts::Session& s) {
    auto economy = economy::Current(db, ctx.settings.economy);
    if (!economy) return Failure(economy.error());
    return Reply::Text(code, AccountText(s.user, s.token, *economy));
}

}  // namespace

Result<Reply> CheckEmailExists(ServerContext& ctx, const IntentCall& call) {
    std::string email = call.Text("email");
    if (!IsEmailAddress(ctx.validator, email)) return Refuse(ctx, call, "not an e-mail address");
    auto db = ctx.pool.Acquire();
    auto user = accounts::FindByEmail(*db, email);
    // The result has two layers: the outer one says whether the query worked, the inner one
    // whether a user was found.
    if (!user) return Failure(user.error());
    return Reply::Word(*user ? kEmailExists : kEmailNotExists);
}

Result<Reply> CreateAccount(ServerContext& ctx, const IntentCall& call) {
    if (auto refused = CheckCredentials(ctx, call)) return std::move(*refused);
    std::string email = call.Text("email");
    {
        // This early look spares the costly hashing for a taken address. It does not reserve the
        // address, so the insert below can still fail.
        auto db = ctx.pool.Acquire();
        auto taken = accounts::FindByEmail(*db, email);
        if (!taken) return Failure(taken.error());
        if (*taken) return Reply::Word(kAccountExists);
    }
    // No connection is held while waiting for a password slot and hashing.
    auto hash = ctx.passwords.Make(call.Text("password"), ctx.settings.password_iterations);
    if (!hash) return Failure(hash.error());
    auto db = ctx.pool.Acquire();
    auto session = accounts::CreateHashed(*db, email, *hash, ctx.now());
    if (!session) {
        // Another registration of the same address may have won the race
        // between the check above and the insert.
        auto now = accounts::FindByEmail(*db, email);
        // If this second lookup fails as well, the error of the insert is the one reported.
        if (now && *now) return Reply::Word(kAccountExists);
        return Failure(session.error());
    }
    return AccountReply(*db, ctx, kAccountCreated, *session);
}

// The steps run from cheap to costly: form, account, failure limit, hash. Only a wrong password
// counts as a failed login; a malformed request or an unknown address returns before the limiter
// is asked.
Result<Reply> LoginAccount(ServerContext& ctx, const IntentCall& call) {
    if (auto refused = CheckCredentials(ctx, call)) return std::move(*refused);
    std::string email = call.Text("email");
    std::optional<accounts::User> user;
    std::string stored;
    {
        auto db = ctx.pool.Acquire();
        // The address's existence is no secret: CheckEmailExists tells it.
        auto known = accounts::FindByEmail(*db, email);
        if (!known) return Failure(known.error());
        if (!*known) return Reply::Word(kInvalidAccount);
        user = std::move(*known);
        auto hash = accounts::StoredPasswordHash(*db, *user);
        if (!hash) return Failure(hash.error());
        stored = std::move(*hash);
    }
    // Failed logins are limited before any hashing: over the limit the
    // answer is the one a wrong password gets, so guessing learns nothing.
    if (!ctx.logins.Allows(user->userId, call.clientAddress, LoginLimiter::Clock::now())) {
        ctx.log.Warning("LoginAccount refused: too many failed logins");
        return Reply::Word(kInvalidCredentials);
    }
    auto matches = ctx.passwords.Matches(call.Text("password"), stored);
    // Finding no free hashing slot must not use up the user's attempts, so this return comes
    // before Failed().
    if (!matches) return Failure(matches.error());
    if (!*matches) {
        ctx.logins.Failed(user->userId, call.clientAddress, LoginLimiter::Clock::now());
        return Reply::Word(kInvalidCredentials);
    }
    ctx.logins.Succeeded(user->userId, call.clientAddress);
    auto db = ctx.pool.Acquire();
    // The user is moved into the session here, so Succeeded() has to read the id before this line,
    // and the reply takes the user from the session.
    auto session = accounts::OpenSession(*db, std::move(*user), ctx.now());
    if (!session) return Failure(session.error());
    return AccountReply(*db, ctx, kLoginSuccess, *session);
}

}  // namespace account
