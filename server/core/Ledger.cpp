/*
 * Moves coins with an UPDATE on the users row and leaves the trace in transactions, through Insert
 * for a new row or through a status change in Settle. Nothing here opens a transaction, so when a
 * later statement fails, the balance change before it is undone only by the caller's rollback.
 * ForUser reads the rows back and TransactionsJson turns them into the client's records.
 */
#include "server/core/Ledger.h"

#include <algorithm>

#include "core/records/OfferClass.h"
#include "platform/json/JsonRecord.h"
#include "server/core/Random.h"
#include "server/core/Requests.h"

namespace ledger {
namespace {

// Fills in a missing id on the caller's entry before storing it: 12 random bytes become 24
// hexadecimal digits, so a made id is "QM" and 24 digits, 26 characters.
Result<std::string> Insert(db::Connection& db, std::int64_t userRow, Entry& entry) {
    if (entry.transactionId.empty()) {
        auto id = RandomHex(12);
        if (!id) return Failure(id.error());
        entry.transactionId = "QM" + *id;
    }
    auto inserted = db.Execute(
        "INSERT INTO transactions (account, name, provider, transaction_id, offer_id, payout, status, date) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        {userRow, entry.name, entry.provider, entry.transactionId, entry.offerId, entry.payout, entry.status,
         entry.date});
    if (!inserted) return Failure(inserted.error());
    return entry.transactionId;
}

}  // namespace

Result<std::string> Credit(db::Connection& db, std::int64_t userRow, Entry entry) {
    if (entry.payout < 0) return Fail("a credit cannot be negative");
    auto updated = db.Execute("UPDATE users SET coins = coins + ?2, coins_earned = coins_earned + ?2 WHERE id = ?1",
                              {userRow, entry.payout});
    if (!updated) return Failure(updated.error());
    // An unknown row id is no SQL error, the UPDATE just matches nothing. The count has to be read
    // before another statement replaces it.
    if (db.Changes() != 1) return Fail("no such account");
    return Insert(db, userRow, entry);
}

Result<bool> Debit(db::Connection& db, std::int64_t userRow, std::int64_t cost, Entry entry) {
    if (cost < 0) return Fail("a cost cannot be negative");
    // The balance test sits in the WHERE clause, so testing and subtracting are one statement.
    // With 50 coins and a cost of 80 no row matches and the result is false; an account that does
    // not exist gives the same false.
    auto updated =
        db.Execute("UPDATE users SET coins = coins - ?2, coins_spent = coins_spent + ?2 WHERE id = ?1 AND coins >= ?2",
                   {userRow, cost});
    if (!updated) return Failure(updated.error());
    if (db.Changes() != 1) return false;
    // Replaces whatever payout the caller filled in, so the record agrees with the coins that
    // moved.
    entry.payout = -cost;
    auto inserted = Insert(db, userRow, entry);
    if (!inserted) return Failure(inserted.error());
    return true;
}

Result<std::string> Record(db::Connection& db, std::int64_t userRow, Entry entry) {
    return Insert(db, userRow, entry);
}

Result<std::int64_t> Settle(db::Connection& db, std::int64_t userRow, const std::string& transactionId,
                            std::string status, std::int64_t coins) {
    auto balance = db.QueryOne("SELECT coins FROM users WHERE id = ?1", {userRow});
    if (!balance) return Failure(balance.error());
    if (!*balance) return Fail("no such account");
    // A revocation is capped by the balance: -80 against 50 coins moves -50, while +30 moves 30
    // whatever the balance is.
    std::int64_t moved = coins < 0 ? -std::min(-coins, (*balance)->Int(0)) : coins;
    auto updated = db.Execute("UPDATE users SET coins = coins + ?2, coins_earned = coins_earned + ?2 WHERE id = ?1",
                              {userRow, moved});
    if (!updated) return Failure(updated.error());
    auto marked = db.Execute("UPDATE transactions SET status = ?3 WHERE account = ?1 AND transaction_id = ?2",
                             {userRow, transactionId, std::move(status)});
    if (!marked) return Failure(marked.error());
    // Found out only after the balance was changed, so this failure relies on the caller rolling
    // back.
    if (db.Changes() != 1) return Fail("no such transaction");
    return moved;
}

Result<TakenBack> TakeBack(db::Connection& db, std::int64_t userRow, std::int64_t coins, Entry entry) {
    if (coins < 0) return Fail("coins taken back cannot be negative");
    auto balance = db.QueryOne("SELECT coins FROM users WHERE id = ?1", {userRow});
    if (!balance) return Failure(balance.error());
    if (!*balance) return Fail("no such account");
    // The inner max counts a negative balance as 0, so `taken` cannot turn negative and add coins.
    // Asked for 100, a balance of 30 gives 30 and one of -5 gives 0; the entry is recorded even
    // then, with payout 0.
    std::int64_t taken = std::min(coins, std::max<std::int64_t>((*balance)->Int(0), 0));
    auto updated = db.Execute("UPDATE users SET coins = coins - ?2, coins_earned = coins_earned - ?2 WHERE id = ?1",
                              {userRow, taken});
    if (!updated) return Failure(updated.error());
    entry.payout = -taken;
    auto inserted = Insert(db, userRow, entry);
    if (!inserted) return Failure(inserted.error());
    return TakenBack{taken, std::move(*inserted)};
}

Result<std::vector<Stored>> ForUser(db::Connection& db, std::int64_t userRow, std::int64_t limit) {
    // The inner query picks the newest rows, the outer one puts them back in ascending order: of
    // ids 1 to 5 with limit 3 it picks 5, 4, 3 and returns 3, 4, 5.
    auto rows = db.QueryAll(
        "SELECT id, name, provider, transaction_id, offer_id, payout, status, date FROM "
        "(SELECT * FROM transactions WHERE account = ?1 ORDER BY id DESC LIMIT ?2) AS recent ORDER BY id",
        {userRow, limit});
    if (!rows) return Failure(rows.error());
    std::vector<Stored> out;
    out.reserve(rows->size());
    for (const db::Row& r : *rows)
        out.push_back({r.Int(0), Entry{r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Int(5), r.Text(6), r.Int(7)}});
    return out;
}

// The row id stays behind, and payout and date are clamped to 32 bits, so a payout of 3000000000
// goes out as 2147483647.
std::string TransactionsJson(const std::vector<Stored>& transactions) {
    std::vector<OfferClass::Transaction> records;
    records.reserve(transactions.size());
    for (const Stored& s : transactions)
        records.push_back({s.entry.name, s.entry.provider, s.entry.transactionId, s.entry.offerId,
                           Clamp32(s.entry.payout), s.entry.status, Clamp32(s.entry.date)});
    return json::WriteArray(records);
}

}  // namespace ledger
