/*
 * Runs the referral programme: creating a partner's code, showing the partner's figures and
 * applying a code to pay both sides. CreateReferralCode fills referral_codes, UsePromoCode finds
 * the partner there and adds a row to referral_uses, and ReferralDashboard sums those rows. Steps
 * that write do so within one transaction, so the code, the flag, the record of use and the
 * credits stay in step.
 */
#include "server/rewards/ReferralIntents.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/records/ReferralDashboardBannerData.h"
#include "platform/json/JsonRecord.h"
#include "server/ServerLog.h"
#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/rewards/RewardWords.h"
#include "server/rewards/RewardsInputs.h"

namespace rewards {

// 25 hundredths at a coinBuyValue of 150 give 3750 / 100 = 37 coins, the half dropped. If either
// setting is zero or negative the result is 0, not an error, and UsePromoCode still records the
// use.
std::int64_t ReferralCoins(const EconomySettings& economy) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (economy.coinsPerReferral <= 0 || economy.coinBuyValue <= 0) return 0;
    // Both factors are at most 2^31 here, so the product fits 64 bits.
    std::int64_t cents = std::min(economy.coinsPerReferral, kMax);
    std::int64_t rate = std::min(economy.coinBuyValue, kMax);
    return std::min(cents * rate / 100, kMax);
}

Result<Reply> CreateReferralCode(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    std::string code = call.Text("code");
    if (!IsCode(code, kReferralCodeMaxLength)) return Refuse(ctx, call, "malformed code");
    auto db = ctx.pool.Acquire();
    // The words are constants with static storage, so the bare pointer stays valid after the
    // transaction.
    auto word = db->InTransaction<const char*>([&]() -> Result<const char*> {
        // Asked before the code itself, so a partner who sends their own code again hears that
        // they are a partner, not that the code is taken.
        auto own = db->QueryOne("SELECT 1 FROM referral_codes WHERE account = ?1", {user.row});
        if (!own) return Failure(own.error());
        if (*own) return words::kAlreadyReferralPartner;
        // Codes match without regard to case, so "ABC" and "abc" cannot
        // belong to two partners.
        auto taken = db->QueryOne("SELECT 1 FROM referral_codes WHERE code = ?1", {code});
        if (!taken) return Failure(taken.error());
        if (*taken) return words::kCodeAlreadyExists;
        auto added = db->Execute("INSERT INTO referral_codes (code, account, created_at) VALUES (?1, ?2, ?3)",
                                 {code, user.row, ctx.now()});
        if (!added) return Failure(added.error());
        // Shares the transaction with the insert, as the flag on the user repeats what the
        // referral_codes row says.
        auto flagged = db->Execute("UPDATE users SET is_referral_partner = 1 WHERE id = ?1", {user.row});
        if (!flagged) return Failure(flagged.error());
        return words::kCodeCreationSuccess;
    });
    if (!word) return Failure(word.error());
    return Reply::Word(*word);
}

Result<Reply> ReferralDashboard(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    auto db = ctx.pool.Acquire();
    auto code = db->QueryOne("SELECT code FROM referral_codes WHERE account = ?1", {user.row});
    if (!code) return Failure(code.error());
    // The dashboard reads `data` whatever the word; a non-partner gets empty
    // figures rather than a text it cannot read.
    if (!*code) return Reply::Json(words::kNotReferralPartner, json::WriteObject(ReferralDashboardBannerData::Data{}));
    // SUM over no rows is NULL, which COALESCE turns into 0 for a partner nobody has used yet. An
    // aggregate without GROUP BY gives exactly one row, so only the query's failure is checked.
    // The cents are those stored at each use; a later change of the economy leaves past earnings
    // alone.
    auto figures = db->QueryOne(
        "SELECT COUNT(*), COALESCE(SUM(referrer_cents), 0) FROM referral_uses WHERE referrer = ?1", {user.row});
    if (!figures) return Failure(figures.error());
    ReferralDashboardBannerData::Data out{(*code)->Text(0), Clamp32((*figures)->Int(0)), Clamp32((*figures)->Int(1))};
    return Reply::Json(words::kReferralDashboard, json::WriteObject(out));
}

// Despite its name this applies a partner's referral code; UseActualPromoCode handles promo codes.
Result<Reply> UsePromoCode(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    std::string code = call.Text("code"), gaid = call.Text("gaid"), ip = call.Text("ip");
    // The form sends up to 20 characters although partners create at most
    // 15; a longer one simply matches no code.
    if (!IsCode(code, kPromoCodeMaxLength)) return Refuse(ctx, call, "malformed code");
    if (!IsStorableText(gaid) || !IsStorableText(ip)) return Refuse(ctx, call, "oversized or malformed device values");

    auto db = ctx.pool.Acquire();
    auto reply = db->InTransaction<Reply>([&]() -> Result<Reply> {
        // Looks for any earlier use, whatever the code, so an account gets one referral in all. A
        // second attempt hears "already used" even if the new code does not exist.
        auto used = db->QueryOne("SELECT 1 FROM referral_uses WHERE account = ?1", {user.row});
        if (!used) return Failure(used.error());
        if (*used) return Reply::Word(words::kCodeAlreadyUsed);
        auto owner = db->QueryOne("SELECT account, code FROM referral_codes WHERE code = ?1", {code});
        if (!owner) return Failure(owner.error());
        if (!*owner) return Reply::Word(words::kCodeNotExist);
        std::int64_t referrer = (*owner)->Int(0);
        // Leaves before anything is written, so the account can still apply someone else's code
        // later.
        if (referrer == user.row) {
            ctx.log.Info("UsePromoCode: an account tried its own referral code");
            return Reply::Word(words::kCodeNotExist);
        }
        // Read once, so the recorded amounts and both credits rest on the same settings.
        auto economy = economy::Current(*db, ctx.settings.economy);
        if (!economy) return Failure(economy.error());
        std::int64_t coins = ReferralCoins(*economy);
        // A negative setting is stored as 0, or it would lower the partner's sum on the dashboard.
        std::int64_t cents = std::max<std::int64_t>(economy->coinsPerReferral, 0);
        // ?7 is used twice on purpose: both sides get the same coins, so eight values fill nine
        // columns.
        auto recorded = db->Execute(
            "INSERT INTO referral_uses (account, referrer, code, gaid, ip, referrer_cents, user_coins, referrer_coins, "
            "used_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, ?8)",
            {user.row, referrer, (*owner)->Text(1), gaid, ip, cents, coins, ctx.now()});
        if (!recorded) return Failure(recorded.error());
        // Both credits follow the record in the same transaction; moved outside, an error between
        // them could leave one side paid and the other not.
        auto newcomer = ledger::Credit(
            *db, user.row,
            ledger::Entry{"Referral code bonus", "Quillmark", "", "quillmark_referralcode", coins, "1", ctx.now()});
        if (!newcomer) return Failure(newcomer.error());
        auto partner = ledger::Credit(*db, referrer,
                                      ledger::Entry{"Referral reward: a new user joined with your code", "Quillmark",
                                                    "", "quillmark_referral", coins, "1", ctx.now()});
        if (!partner) return Failure(partner.error());
        return Reply::Text(words::kCodeUsedSuccess, std::to_string(coins));
    });
    if (!reply) return Failure(reply.error());
    return std::move(*reply);
}

}  // namespace rewards
