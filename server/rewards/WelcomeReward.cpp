#include "server/rewards/WelcomeReward.h"

#include "server/core/ChestKinds.h"
#include "server/rewards/RewardWords.h"

namespace rewards {

using chests::ChestKind;
using chests::FindChestKind;

Result<Reply> WelcomeReward(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    const ChestKind* wood = FindChestKind("WoodChest");
    auto db = ctx.pool.Acquire();
    auto granted = db->InTransaction<bool>([&]() -> Result<bool> {
        // The claim row is the once-per-account guard.
        auto claimed =
            db->Execute("INSERT INTO welcome_rewards (account, claimed_at) VALUES (?1, ?2) ON CONFLICT DO NOTHING",
                        {user.row, ctx.now()});
        if (!claimed) return Failure(claimed.error());
        if (db->Changes() == 0) return false;
        if (auto added = db->Execute(wood->grantSql, {user.row}); !added) return Failure(added.error());
        // The app counts the claim as the end of its first-run offer; keeping
        // the flag here too means the next login does not offer it again.
        auto flagged = db->Execute("UPDATE users SET finished_tutorial_offer = 1 WHERE id = ?1", {user.row});
        if (!flagged) return Failure(flagged.error());
        return true;
    });
    if (!granted) return Failure(granted.error());
    return Reply::Word(*granted ? words::kRewardReceived : words::kRewardAlreadyReceived);
}

}  // namespace rewards
