/*
 * Reads an account's orders and turns its whole coin balance into a PayPal order. Both work on the
 * purchases table: the payout adds a row of kind paypal, which the list then returns beside store
 * purchases. The payout checks its input and the coin value first, then reads the balance, debits
 * it and writes the order in one transaction.
 */
#include "server/store/OrderIntents.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/records/StoreClass.h"
#include "platform/json/JsonRecord.h"
#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/core/Requests.h"
#include "server/store/StoreInputs.h"

namespace store {
namespace {

constexpr const char* kSuccessGetPurchases = "successGetPurchases";
constexpr const char* kSuccessPaypalWithdraw = "successPayPalWithdraw";
constexpr const char* kNoPaypalEmail = "noPaypalEmail";

// The delivery list shows the newest orders; older ones stay in the table.
constexpr std::int64_t kOrdersListed = 100;

// `coins` in US cents, to the nearest cent (the client shows the amount
// rounded to two decimals).
std::int64_t CentsOf(std::int64_t coins, std::int64_t coinValue) {
    // coinValue is the number of coins to a dollar and must be above 0; PaypalWithdraw checks
    // that. Doubling both sides lets half a cent round up in whole numbers: at a coinValue of
    // 1000, 1234 coins give 247800 / 2000 = 123 cents and 1235 give 248000 / 2000 = 124. The
    // 128-bit type keeps coins * 200 from overflowing.
    __int128 twice = static_cast<__int128>(coins) * 200 + coinValue;
    return static_cast<std::int64_t>(twice / (2 * static_cast<__int128>(coinValue)));
}

// The width of 2 keeps the zero: 1205 cents read 12.05 USD, 5 cents 0.05 USD.
std::string Dollars(std::int64_t cents) {
    return fmt::format("{}.{:02} USD", cents / 100, cents % 100);
}

}  // namespace

Result<Reply> GetPurchases(ServerContext& ctx, const IntentCall& call) {
    auto db = ctx.pool.Acquire();
    auto rows = db->QueryAll(
        "SELECT id, transaction_id, name, created_at, status, delivery_date FROM purchases WHERE account = ?1 "
        "ORDER BY id DESC LIMIT ?2",
        {call.user->row, kOrdersListed});
    if (!rows) return Failure(rows.error());
    std::vector<StoreClass::Delivery> orders;
    orders.reserve(rows->size());
    for (const db::Row& r : *rows)
        orders.push_back({Clamp32(r.Int(0)), r.Text(1), r.Text(2), Clamp32(r.Int(3)), Clamp32(r.Int(4)), r.Text(5)});
    return Reply::Json(kSuccessGetPurchases, json::WriteArray(orders));
}

Result<Reply> PaypalWithdraw(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    std::string email = call.Text("email"), locale = call.Text("locale");
    // An empty address has its own answer, so it is tested before the form check that refuses the
    // call.
    if (email.empty()) return Reply::Word(kNoPaypalEmail);
    if (!IsStorableText(email) || email.find('@') == std::string::npos)
        return Refuse(ctx, call, "the PayPal address is not an e-mail address");
    if (!IsStorableText(locale)) return Refuse(ctx, call, "the locale is too long or not UTF-8");

    auto db = ctx.pool.Acquire();
    auto economy = economy::Current(*db, ctx.settings.economy);
    if (!economy) return Failure(economy.error());
    if (economy->coinValue <= 0) return Fail("coinValue is not positive: a balance has no dollar value");
    auto freshId = RandomHex(12);
    if (!freshId) return Failure(freshId.error());
    const std::int64_t now = ctx.now();

    auto code = db->InTransaction<const char*>([&]() -> Result<const char*> {
        // Read inside the transaction, so the amount tested, converted and debited is one and the
        // same figure.
        auto balance = db->QueryOne("SELECT coins FROM users WHERE id = ?1", {user.row});
        if (!balance) return Failure(balance.error());
        if (!*balance) return Fail("the account is gone");
        const std::int64_t coins = (*balance)->Int(0);
        // An empty balance is never paid out, whatever the minimum.
        if (coins < std::max<std::int64_t>(economy->minimumPaypalTreshold, 1)) return Words::kInsufficientFunds;
        const std::int64_t cents = CentsOf(coins, economy->coinValue);
        std::string transactionId = "QM" + *freshId;
        auto debited = ledger::Debit(
            *db, user.row, coins, ledger::Entry{"PayPal withdrawal", "PayPal", transactionId, "paypal", 0, "1", now});
        if (!debited) return Failure(debited.error());
        if (!*debited) return Words::kInsufficientFunds;
        // listing and prize are not set: a payout has no catalogue row, so listing stays NULL and
        // prize takes its empty default.
        auto ordered = db->Execute(
            "INSERT INTO purchases (account, kind, name, email, locale, coins, usd_cents, transaction_id, created_at) "
            "VALUES (?1, 'paypal', ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            {user.row, "PayPal withdrawal: " + Dollars(cents), email, locale, coins, cents, transactionId, now});
        if (!ordered) return Failure(ordered.error());
        return kSuccessPaypalWithdraw;
    });
    if (!code) return Failure(code.error());
    return Reply::Word(*code);
}

}  // namespace store
