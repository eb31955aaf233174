/*
 * Handles changes to a user's stored details and the removal of the account. Each editor fetches
 * its arguments, refuses the call if one is missing or out of bounds, and only then hands an
 * UPDATE statement to Store, so a refused call writes nothing. The editors act on the user already
 * attached to the call, whereas deletion looks the account up itself and checks the password
 * before removing it.
 */
#include "server/account/ProfileIntents.h"

#include <optional>

#include "platform/crypto/Base64.h"
#include "platform/text/Utf16.h"
#include "server/account/AccountInputs.h"

namespace account {
namespace {

constexpr const char* kUpdatedPersonalInfo = "updatedPersonalInfo";
constexpr const char* kUpdatedPaypalInfo = "updatedPaypalInfo";
constexpr const char* kUpdatedBitcoinInfo = "updatedBitcoinInfo";
constexpr const char* kUpdatedSteamInfo = "updatedSteamInfo";
constexpr const char* kSuccessDelete = "successDelete";
constexpr const char* kIncorrectPassword = "incorrectPassword";

// Longest Steam link kept, in bytes of its decoded text.
constexpr std::size_t kMaxLinkBytes = 2048;

// A detail argument as sent; nullopt when it is missing.
std::optional<std::string> Detail(const IntentCall& call, std::string_view key) {
    // An empty argument comes back as an empty text, not as nullopt. UpdateSteamInfo relies on the
    // difference, since an empty link is allowed there.
    auto value = call.value(key);
    if (!value) return std::nullopt;
    return std::string(*value);
}

// The decoded text of a Base64 detail, when it is well-formed Base64 of at
// most `maxBytes` bytes and `maxUnits` UTF-16 units without control characters
// (what it decodes to is shown and listed as text).
std::optional<std::string> DecodedWithin(std::string_view base64, std::size_t maxBytes, std::size_t maxUnits) {
    auto decoded = crypto::Base64Decode(base64);
    // The null test must stay first, as the tests after it read the decoded text.
    if (!decoded || decoded->size() > maxBytes || utf16::Length(*decoded) > maxUnits || HasControlCharacter(*decoded))
        return std::nullopt;
    return std::move(*decoded);
}

// Runs one UPDATE and answers with `word`. The first value must be the user's row, because every
// statement passed here selects on ?1; the others follow in the order of their numbers.
Result<Reply> Store(ServerContext& ctx, const IntentCall& call, std::string_view sql,
                    std::initializer_list<db::Value> values, const char* word) {
    auto db = ctx.pool.Acquire();
    auto updated = db->Execute(sql, values);
    if (!updated) return Failure(updated.error());
    // Changes() is asked on the connection that ran the update, which is held until the end. If
    // the account was deleted after call.user was looked up, no row matches, and the caller gets a
    // failure instead of a success word.
    if (db->Changes() != 1) return Fail(std::string(call.spec.verb) + ": the account is gone");
    return Reply::Word(word);
}

}  // namespace

// Needs call.user to be set, as the other editors do. The three details go into one statement, so
// either all of them change or none.
Result<Reply> UpdatePersonalInfo(ServerContext& ctx, const IntentCall& call) {
    auto firstName = Detail(call, "firstName");
    auto lastName = Detail(call, "lastName");
    auto phoneNumber = Detail(call, "phoneNumber");
    if (!firstName || !lastName || !phoneNumber) return Refuse(ctx, call, "a detail is missing");
    // The editor's own bounds: names of 2 to 30 characters, a phone number of
    // at most 30 (sent in Base64).
    for (const std::string* name : {&*firstName, &*lastName})
        if (!ctx.validator.VLength(*name, 2, 30) || !IsStorableText(*name))
            return Refuse(ctx, call, "a name is empty, too long or not storable");
    // Decoding is only a check; the Base64 text itself is stored. The 30-unit limit is the one
    // that counts here, since 30 UTF-16 units take at most 90 bytes in UTF-8, far below
    // kMaxLinkBytes.
    if (!DecodedWithin(*phoneNumber, kMaxLinkBytes, 30))
        return Refuse(ctx, call, "the phone number is not Base64 of 30 storable characters");
    return Store(ctx, call, "UPDATE users SET first_name = ?2, last_name = ?3, phone_number = ?4 WHERE id = ?1",
                 {call.user->row, *firstName, *lastName, *phoneNumber}, kUpdatedPersonalInfo);
}

// An address needs at least 5 characters, so this intent can replace a stored address but not
// clear it.
Result<Reply> UpdatePaypalInfo(ServerContext& ctx, const IntentCall& call) {
    auto paypalEmail = Detail(call, "paypalEmail");
    if (!paypalEmail) return Refuse(ctx, call, "the address is missing");
    // Payouts go to it, so it must at least look like an address.
    if (!IsEmailAddress(ctx.validator, *paypalEmail)) return Refuse(ctx, call, "not an e-mail address");
    return Store(ctx, call, "UPDATE users SET paypal_email = ?2 WHERE id = ?1", {call.user->row, *paypalEmail},
                 kUpdatedPaypalInfo);
}

Result<Reply> UpdateBitcoinInfo(ServerContext& ctx, const IntentCall& call) {
    auto address = Detail(call, "bitcoinAddress");
    if (!address) return Refuse(ctx, call, "the address is missing");
    // Unlike the phone number and the links, this address is stored as plain text, so a comma in
    // it would break the flat login text.
    if (!ctx.validator.VLength(*address, 20, 70) || !IsStorableText(*address))
        return Refuse(ctx, call, "the address is not 20 to 70 storable characters");
    return Store(ctx, call, "UPDATE users SET bitcoin_address = ?2 WHERE id = ?1", {call.user->row, *address},
                 kUpdatedBitcoinInfo);
}

// Both links are written together, so the caller must send both even when only one has changed.
Result<Reply> UpdateSteamInfo(ServerContext& ctx, const IntentCall& call) {
    auto profileUrl = Detail(call, "steamProfileUrl");
    auto tradeUrl = Detail(call, "steamTradeUrl");
    if (!profileUrl || !tradeUrl) return Refuse(ctx, call, "a link is missing");
    // The editor sends any text, the empty one included, but always in Base64.
    for (const std::string* link : {&*profileUrl, &*tradeUrl})
        if (!DecodedWithin(*link, kMaxLinkBytes, kMaxLinkBytes))
            return Refuse(ctx, call, "a link is not Base64 of a storable text or too long");
    return Store(ctx, call, "UPDATE users SET steam_profile_url = ?2, steam_trade_url = ?3 WHERE id = ?1",
                 {call.user->row, *profileUrl, *tradeUrl}, kUpdatedSteamInfo);
}

Result<Reply> DeleteAccount(ServerContext& ctx, const IntentCall& call) {
    std::string digest = call.Text("password");
    if (!IsPasswordDigest(digest)) return Refuse(ctx, call, "the password is not a SHA-256 digest");
    std::optional<accounts::User> user;
    std::string stored;
    {
        // This block ends before the password is checked, which gives the connection back to the
        // pool. Matches() may wait for a hashing slot, and other requests need the connection
        // meanwhile.
        auto db = ctx.pool.Acquire();
        auto found = accounts::FindByUserId(*db, call.Text("userId"));
        if (!found) return Failure(found.error());
        if (!*found) return Refuse(ctx, call, "no such account");
        user = std::move(*found);
        auto hash = accounts::StoredPasswordHash(*db, *user);
        if (!hash) return Failure(hash.error());
        stored = std::move(*hash);
    }
    auto matches = ctx.passwords.Matches(digest, stored);
    // A check that could not be made is a failure, kept apart from a wrong password, which is a
    // normal answer.
    if (!matches) return Failure(matches.error());
    if (!*matches) return Reply::Word(kIncorrectPassword);
    auto db = ctx.pool.Acquire();
    if (auto deleted = accounts::Delete(*db, *user); !deleted) return Failure(deleted.error());
    return Reply::Word(kSuccessDelete);
}

}  // namespace account
