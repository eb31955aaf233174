#pragma once
// Every coin movement of an account: its balance columns change and one
// transaction row records it, in the same SQLite transaction. Callers run
// these inside Connection::InTransaction, so a check of the balance and the
// debit that follows it cannot interleave with another request.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "server/db/Database.h"

namespace ledger {

// A transaction as the client's history record names its members.
struct Entry {
    std::string name;
    std::string provider;
    std::string transactionId;  // unique within the account; empty: a fresh unique id is made
    std::string offerId;
    std::int64_t payout = 0;   // coins; negative for a spending
    std::string status = "1";  // "0" pending, "1" credited, "2" revoked
    std::int64_t date = 0;
};

// Adds `entry.payout` (0 or more) coins to the balance and to coinsEarned
// and records the entry. Returns the entry's transaction id.
Result<std::string> Credit(db::Connection& db, std::int64_t userRow, Entry entry);

// Takes `cost` (0 or more) coins when the balance holds them: the balance
// shrinks, coinsSpent grows and the entry is recorded with payout -cost.
// Returns false, changing nothing, when the balance is short.
Result<bool> Debit(db::Connection& db, std::int64_t userRow, std::int64_t cost, Entry entry);

// Records an entry without moving coins (a pending conversion).
Result<std::string> Record(db::Connection& db, std::int64_t userRow, Entry entry);

// Credits `coins` (may be negative: a revocation) without a new row, and sets
// the status of the row with that transaction id. Never takes the balance
// below 0. Returns the coins actually moved.
Result<std::int64_t> Settle(db::Connection& db, std::int64_t userRow, const std::string& transactionId,
                            std::string status, std::int64_t coins);

// Takes back up to `coins` (0 or more) of what was credited: as much as the
// balance holds, from the balance and from coinsEarned, and records the entry
// with payout minus what was taken.
struct TakenBack {
    std::int64_t coins = 0;
    std::string transactionId;  // the entry's
};
Result<TakenBack> TakeBack(db::Connection& db, std::int64_t userRow, std::int64_t coins, Entry entry);

struct Stored {
    std::int64_t row = 0;
    Entry entry;
};

// The account's transactions, oldest first; at most `limit`, the newest ones.
Result<std::vector<Stored>> ForUser(db::Connection& db, std::int64_t userRow, std::int64_t limit = 1000);

// The client's history record, as a JSON array of {name, provider,
// transactionId, offerId, payout, status, date}, in the order given.
std::string TransactionsJson(const std::vector<Stored>& transactions);

}  // namespace ledger
