/*
 * Bundles the rewards feature into one ServerModule value: its name, table script, demo seeding
 * and the handler for each of its seven intents.
 */
#include "server/rewards/RewardsModule.h"

#include "server/rewards/ChestIntents.h"
#include "server/rewards/PromoCodes.h"
#include "server/rewards/ReferralIntents.h"
#include "server/rewards/RewardsSchema.h"
#include "server/rewards/WelcomeReward.h"

ServerModule RewardsModule() {
    ServerModule module;
    module.name = "rewards";
    module.schema = rewards::kSchema;
    module.seed = rewards::Seed;
    // The lambda captures nothing, so the module can be copied and its handlers registered after
    // this function has returned.
    module.registerIntents = [](IntentTable& table) {
        using Intents::Id;
        table.Add(Id::WelcomeReward, rewards::WelcomeReward);
        table.Add(Id::GetChestInfo, rewards::GetChestInfo);
        table.Add(Id::OpenChest, rewards::OpenChest);
        table.Add(Id::CreateReferralCode, rewards::CreateReferralCode);
        table.Add(Id::ReferralDashboard, rewards::ReferralDashboard);
        table.Add(Id::UsePromoCode, rewards::UsePromoCode);
        table.Add(Id::UseActualPromoCode, rewards::UseActualPromoCode);
    };
    return module;
}
