#include "server/account/UpdateIntents.h"

#include <cstdint>
#include <limits>

#include "core/records/HomeCanvasData.h"
#include "platform/json/JsonRecord.h"
#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/core/Requests.h"

namespace account::wire {
using UpdateMain = HomeCanvasData::Main;
using UpdateRoot = HomeCanvasData::Root;
}  // namespace account::wire

namespace account {
namespace {

constexpr const char* kNoTransactions = "updateCheckedNoTransactions";
constexpr const char* kTransactions = "updateCheckedTransactions";
constexpr const char* kTransactionsReceived = "transactionsReceived";

// The PayPal withdrawal pays out the whole balance; nothing is kept back.
constexpr const char* kPaypalWithdrawFee = "0";

wire::UpdateMain MainOf(const accounts::User& u, const EconomySettings& e) {
    wire::UpdateMain m;
    m.coins = std::to_string(u.coins);
    m.coinsEarned = std::to_string(u.coinsEarned);
    m.coinValue = std::to_string(e.coinValue);
    m.coinBuyValue = std::to_string(e.coinBuyValue);
    m.tutorialOfferReward = std::to_string(e.tutorialOfferReward);
    m.minimumPaypalTreshold = std::to_string(e.minimumPaypalTreshold);
    m.paypalWithdrawFee = kPaypalWithdrawFee;
    m.isReferralPartner = Clamp32(u.isReferralPartner);
    m.enableAdgatemedia = Clamp32(e.enableAdgatemedia);
    m.enableIronsrc = Clamp32(e.enableIronsrc);
    m.enableAdgem = Clamp32(e.enableAdgem);
    m.enableAyet = Clamp32(e.enableAyet);
    m.enablePollfish = Clamp32(e.enablePollfish);
    m.enableZelvora = Clamp32(e.enableZelvora);
    m.coinsPerReferral = Clamp32(e.coinsPerReferral);
    m.woodChests = Clamp32(u.woodChests);
    m.ironChests = Clamp32(u.ironChests);
    m.bronzeChests = Clamp32(u.bronzeChests);
    m.silverChests = Clamp32(u.silverChests);
    m.goldChests = Clamp32(u.goldChests);
    return m;
}

// The account as it is now and its recent transactions (all of them, or none
// when the client has already been sent every one and `onlyWhenNew` is set).
struct Snapshot {
    accounts::User user;
    std::vector<ledger::Stored> transactions;
};

Result<Snapshot> Read(db::Connection& db, std::int64_t userRow, bool onlyWhenNew) {
    auto user = accounts::FindByRow(db, userRow);
    if (!user) return Failure(user.error());
    if (!*user) return Fail("the account is gone");
    Snapshot s{std::move(**user), {}};
    if (onlyWhenNew) {
        auto newer = db.QueryOne("SELECT 1 FROM transactions WHERE user = ?1 AND id > ?2 LIMIT 1",
                                 {userRow, s.user.transactionsReported});
        if (!newer) return Failure(newer.error());
        if (!*newer) return s;
    }
    auto transactions = ledger::ForUser(db, userRow);
    if (!transactions) return Failure(transactions.error());
    s.transactions = std::move(*transactions);
    return s;
}

std::string RootJson(const Snapshot& s, const EconomySettings& economy) {
    return json::WriteObject(wire::UpdateRoot{MainOf(s.user, economy), ledger::TransactionsJson(s.transactions)});
}

}  // namespace

Result<Reply> CheckUpdates(ServerContext& ctx, const IntentCall& call) {
    auto db = ctx.pool.Acquire();
    auto economy = economy::Current(*db, ctx.settings.economy);
    if (!economy) return Failure(economy.error());
    // Most checks find nothing new and answer from a plain read, without the
    // write lock.
    auto snapshot = Read(*db, call.user->row, true);
    if (!snapshot) return Failure(snapshot.error());
    if (!snapshot->transactions.empty()) {
        // Reading what is new and moving the mark past it is one step: of two
        // checks at once, one reports the rows and the other finds nothing new.
        snapshot = db->InTransaction<Snapshot>([&]() -> Result<Snapshot> {
            auto s = Read(*db, call.user->row, true);
            if (!s || s->transactions.empty()) return s;
            auto marked =
                db->Execute("UPDATE users SET transactions_reported = ?2 WHERE id = ?1 AND transactions_reported < ?2",
                            {call.user->row, s->transactions.back().row});
            if (!marked) return Failure(marked.error());
            return s;
        });
        if (!snapshot) return Failure(snapshot.error());
    }
    // Every recent transaction is sent, not only the new ones: the client
    // skips those it holds, and one that lost its history file gets it back.
    if (snapshot->transactions.empty())
        return Reply::Text(kNoTransactions, json::WriteObject(MainOf(snapshot->user, *economy)));
    return Reply::Text(kTransactions, RootJson(*snapshot, *economy));
}

Result<Reply> GetTransactions(ServerContext& ctx, const IntentCall& call) {
    auto db = ctx.pool.Acquire();
    auto economy = economy::Current(*db, ctx.settings.economy);
    if (!economy) return Failure(economy.error());
    // The mark is left alone: this answer is lost if the user leaves the home
    // page first, and the next update check then sends the rows again.
    auto snapshot = Read(*db, call.user->row, false);
    if (!snapshot) return Failure(snapshot.error());
    return Reply::Text(kTransactionsReceived, RootJson(*snapshot, *economy));
}

}  // namespace account
