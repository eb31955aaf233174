/*
 * Stores promo codes and pays them out. AddPromoCode writes the rows that UseActualPromoCode looks
 * up, and both apply the same IsCode limits, so a stored code is one that a redemption accepts. A
 * redemption finds the code, claims it for the account and then credits the coins, all in one
 * transaction.
 */
#include "server/rewards/PromoCodes.h"

#include <limits>
#include <string>

#include "server/core/Ledger.h"
#include "server/rewards/RewardWords.h"
#include "server/rewards/RewardsInputs.h"

namespace rewards {

Result<void> AddPromoCode(db::Connection& db, std::string_view code, std::int64_t coins) {
    if (!IsCode(code, kPromoCodeMaxLength))
        return Fail("a promo code is 3 to 20 English letters and digits, as the app's form accepts them");
    if (coins < 0 || coins > std::numeric_limits<std::int32_t>::max())
        return Fail("a promo code is worth 0 to 2147483647 coins");
    // On a known code only the worth changes and the row keeps its id. Redemptions point to that
    // id, so accounts that already used the code cannot use it again at the new worth.
    return db.Execute(
        "INSERT INTO promo_codes (code, coins) VALUES (?1, ?2) ON CONFLICT (code) DO UPDATE SET coins = excluded.coins",
        {std::string(code), coins});
}

Result<Reply> UseActualPromoCode(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    std::string code = call.Text("code"), gaid = call.Text("gaid"), ip = call.Text("ip");
    // Input is checked before a connection is taken from the pool.
    if (!IsCode(code, kPromoCodeMaxLength)) return Refuse(ctx, call, "malformed code");
    if (!IsStorableText(gaid) || !IsStorableText(ip)) return Refuse(ctx, call, "oversized or malformed device values");

    auto db = ctx.pool.Acquire();
    auto reply = db->InTransaction<Reply>([&]() -> Result<Reply> {
        auto promo = db->QueryOne("SELECT id, code, coins FROM promo_codes WHERE code = ?1", {code});
        if (!promo) return Failure(promo.error());
        // Two levels: an empty outer result is a failed query, an empty inner one means no such
        // code.
        if (!*promo) return Reply::Word(words::kCodeNotExist);
        std::int64_t promoRow = (*promo)->Int(0), coins = (*promo)->Int(2);
        // The redemption row's key is the once-per-account guard: of two
        // redemptions at once, in any process, one inserts nothing.
        auto redeemed = db->Execute(
            "INSERT INTO promo_redemptions (promo, account, coins, gaid, ip, used_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING",
            {promoRow, user.row, coins, gaid, ip, ctx.now()});
        if (!redeemed) return Failure(redeemed.error());
        // No inserted row means this account has redeemed the code before. The claim has to come
        // before the credit, so that a repeat leaves here unpaid.
        if (db->Changes() == 0) return Reply::Word(words::kCodeAlreadyUsed);
        // Pays the amount just stored in the redemption row, under the code's stored spelling
        // rather than the one typed.
        auto credited = ledger::Credit(*db, user.row,
                                       ledger::Entry{"Promo code " + (*promo)->Text(1), "Quillmark", "",
                                                     "quillmark_promocode", coins, "1", ctx.now()});
        if (!credited) return Failure(credited.error());
        return Reply::Text(words::kCodeUsedSuccess, std::to_string(coins));
    });
    if (!reply) return Failure(reply.error());
    return std::move(*reply);
}

}  // namespace rewards
