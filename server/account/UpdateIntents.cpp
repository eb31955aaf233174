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

// The account as it is now and its recent transactions.
struct Snapshot {
    accounts::User user;
    std::vector<ledger::Stored> transactions;
};

Result<Snapshot> Read(db::Connection& db, std::int64_t userRow) {
    auto user = accounts::FindByRow(db, userRow);
    if (!user) return Failure(user.error());
    if (!*user) return Fail("the account is gone");
    Snapshot s{std::move(**user), {}};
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
    // The server never learns whether the client stored what it was sent (it
    // may be killed before its history file is replaced), so every check of
    // an account with history carries the recent rows; the client skips those
    // it holds by transaction id.
    auto snapshot = Read(*db, call.user->row);
    if (!snapshot) return Failure(snapshot.error());
    if (snapshot->transactions.empty())
        return Reply::Text(kNoTransactions, json::WriteObject(MainOf(snapshot->user, *economy)));
    return Reply::Text(kTransactions, RootJson(*snapshot, *economy));
}

Result<Reply> GetTransactions(ServerContext& ctx, const IntentCall& call) {
    auto db = ctx.pool.Acquire();
    auto economy = economy::Current(*db, ctx.settings.economy);
    if (!economy) return Failure(economy.error());
    auto snapshot = Read(*db, call.user->row);
    if (!snapshot) return Failure(snapshot.error());
    return Reply::Text(kTransactionsReceived, RootJson(*snapshot, *economy));
}

}  // namespace account
