/*
 * Credits or revokes one offer for one account by hand and returns a line describing the result.
 * Both commands check their text arguments first, then do the rest inside one database
 * transaction: find the account, look up the newest settled transaction of the offer, write
 * through the ledger and read the balance. That newest row alone decides what is allowed: a credit
 * blocks another credit, and only a credit can be revoked. Credit, revoke and credit again is
 * therefore a valid sequence.
 */
#include "server/admin/OfferCommands.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "server/admin/AdminInputs.h"
#include "server/admin/LineText.h"
#include "server/core/Ledger.h"

namespace admin {
namespace {

// Status texts as the transactions table stores them; the lookup and both new entries share them,
// so the two sides cannot drift apart.
constexpr const char* kCredited = "1";
constexpr const char* kRevoked = "2";

// The newest credit or revocation of the offer: its transaction id, payout,
// status, name and provider. Pending rows ("0") decide nothing here.
Result<std::optional<db::Row>> NewestSettled(db::Connection& db, std::int64_t userRow, const std::string& offerId) {
    // Callers read the row by position: 0 transaction id, 1 payout, 2 status, 3 name, 4 provider.
    // Reordering the SELECT would break them without a compile error.
    return db.QueryOne(
        "SELECT transaction_id, payout, status, name, provider FROM transactions "
        "WHERE account = ?1 AND offer_id = ?2 AND status IN (?3, ?4) ORDER BY id DESC LIMIT 1",
        {userRow, offerId, std::string(kCredited), std::string(kRevoked)});
}

bool IsCredit(const std::optional<db::Row>& row) {
    // No row at all counts as not credited, so a first credit passes.
    return row && row->Text(2) == kCredited;
}

Result<std::int64_t> Balance(db::Connection& db, std::int64_t userRow) {
    auto row = db.QueryOne("SELECT coins FROM users WHERE id = ?1", {userRow});
    if (!row) return Failure(row.error());
    if (!*row) return Fail("the account is gone");
    return (*row)->Int(0);
}

}  // namespace

Result<std::string> CompleteOffer(db::Connection& db, const OfferCompletion& c, std::int64_t now) {
    if (auto ok = CheckText(c.offerId, "the offer id"); !ok) return Failure(ok.error());
    if (auto ok = CheckText(c.provider, "the provider"); !ok) return Failure(ok.error());
    if (auto ok = CheckText(c.name, "the name", true); !ok) return Failure(ok.error());
    if (c.payout < 0) return Fail("the payout cannot be negative");
    const chests::ChestKind* chest = nullptr;
    if (!c.chest.empty()) {
        // Resolved before the transaction opens, so an unknown chest name is refused before any
        // lookup or write.
        chest = FindChestKind(c.chest);
        if (!chest)
            return Fail(fmt::format("no chest type '{}' (WoodChest, IronChest, BronzeChest, SilverChest, GoldChest)",
                                    EscapeForLine(c.chest)));
    }
    return db.InTransaction<std::string>([&]() -> Result<std::string> {
        auto user = FindAccount(db, c.user);
        if (!user) return Failure(user.error());
        auto held = NewestSettled(db, user->row, c.offerId);
        if (!held) return Failure(held.error());
        if (IsCredit(*held))
            return Fail(fmt::format("{} already holds a credited transaction {} for offer {}; revoke it first",
                                    user->userId, (*held)->Text(0), c.offerId));
        ledger::Entry entry{
            c.name.empty() ? "Offer " + c.offerId : c.name, c.provider, "", c.offerId, c.payout, kCredited, now};
        auto transactionId = ledger::Credit(db, user->row, std::move(entry));
        if (!transactionId) return Failure(transactionId.error());
        // Runs in the same transaction as the credit, so a failed grant leaves no coins without
        // their chest.
        if (chest)
            if (auto granted = db.Execute(chest->grantSql, {user->row}); !granted) return Failure(granted.error());
        auto balance = Balance(db, user->row);
        if (!balance) return Failure(balance.error());
        return fmt::format("credited {} coins to {} for offer {} (transaction {}){}; balance {} coins", c.payout,
                           user->userId, c.offerId, *transactionId,
                           chest ? fmt::format(", added one {}", chest->type) : std::string(), *balance);
    });
}

Result<std::string> RevokeOffer(db::Connection& db, const std::string& who, const std::string& offerId,
                                std::int64_t now) {
    if (auto ok = CheckText(offerId, "the offer id"); !ok) return Failure(ok.error());
    return db.InTransaction<std::string>([&]() -> Result<std::string> {
        auto user = FindAccount(db, who);
        if (!user) return Failure(user.error());
        auto newest = NewestSettled(db, user->row, offerId);
        if (!newest) return Failure(newest.error());
        // No row means the offer was never settled; a row that is no credit is a revocation, which
        // gets its own message.
        if (!*newest) return Fail(fmt::format("{} holds no credited transaction for offer {}", user->userId, offerId));
        if (!IsCredit(*newest)) return Fail(fmt::format("offer {} of {} is already revoked", offerId, user->userId));
        const db::Row& credited = **newest;
        std::string creditId = credited.Text(0);
        // A negative stored payout counts as 0, so a revocation never asks the ledger to take back
        // less than nothing.
        std::int64_t payout = std::max<std::int64_t>(credited.Int(1), 0);
        // Name and provider are copied from the credited row, so both rows describe the same
        // offer.
        ledger::Entry revocation{credited.Text(3), credited.Text(4), "", offerId, 0, kRevoked, now};
        auto taken = ledger::TakeBack(db, user->row, payout, std::move(revocation));
        if (!taken) return Failure(taken.error());
        auto balance = Balance(db, user->row);
        if (!balance) return Failure(balance.error());
        // With a payout of 500 and 300 coins taken, the line adds that 200 coins were already
        // spent.
        std::string shortfall = taken->coins < payout
                                    ? fmt::format(" ({} coins were already spent)", payout - taken->coins)
                                    : std::string();
        return fmt::format(
            "revoked offer {} of {} (transaction {}, revoked by {}): took back {} of {} coins{}; balance {} coins",
            offerId, user->userId, creditId, taken->transactionId, taken->coins, payout, shortfall, *balance);
    });
}

}  // namespace admin
