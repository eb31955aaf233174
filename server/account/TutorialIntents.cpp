#include "server/account/TutorialIntents.h"

#include "server/core/Economy.h"
#include "server/core/Ledger.h"

namespace account {
namespace {

constexpr const char* kFinished = "tutorialOfferFinished";
constexpr const char* kAlreadyFinished = "tutorialOfferAlreadyFinished";

}  // namespace

Result<Reply> FinishTutorialOffer(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    auto db = ctx.pool.Acquire();
    auto economy = economy::Current(*db, ctx.settings.economy);
    if (!economy) return Failure(economy.error());
    std::string transactionId = "TUT_" + user.userId;
    auto credited = db->InTransaction<bool>([&]() -> Result<bool> {
        // Once per account: the reward's own transaction row says whether it
        // was paid (the flag alone is also set by other ways of ending the
        // offer). The transaction is serialisable and the row's id is unique
        // in the account's history, so two finishes cannot both pay.
        auto paid = db->QueryOne("SELECT 1 FROM transactions WHERE account = ?1 AND transaction_id = ?2",
                                 {user.row, transactionId});
        if (!paid) return Failure(paid.error());
        if (*paid) return false;
        auto flagged = db->Execute("UPDATE users SET finished_tutorial_offer = 1 WHERE id = ?1", {user.row});
        if (!flagged) return Failure(flagged.error());
        // The client records the same entry in its own history; the equal
        // transaction id keeps the two from showing twice once it merges ours.
        auto entry =
            ledger::Credit(*db, user.row,
                           ledger::Entry{"Completed the Tutorial Offer", "Quillmark", transactionId,
                                         "quillmark_tutorialoffer", economy->tutorialOfferReward, "1", ctx.now()});
        if (!entry) return Failure(entry.error());
        return true;
    });
    if (!credited) return Failure(credited.error());
    return Reply::Word(*credited ? kFinished : kAlreadyFinished);
}

}  // namespace account
