/*
 * Bundles the ad network's table schema, its three rewarded video intents and the offerwall route
 * into one ServerModule value, which the caller receives ready to register.
 */
#include "server/ads/AdsModule.h"

#include "server/ads/OfferwallPage.h"
#include "server/ads/RewardedVideo.h"

ServerModule AdsModule() {
    ServerModule module;
    module.name = "ads";
    module.schema = ads::kSchema;
    module.registerIntents = [](IntentTable& table) {
        using Intents::Id;
        table.Add(Id::GetRewardedVideo, ads::GetRewardedVideo);
        table.Add(Id::StartRewardedVideo, ads::StartRewardedVideo);
        table.Add(Id::CompleteRewardedVideo, ads::CompleteRewardedVideo);
    };
    module.registerRoutes = ads::RegisterOfferwallPage;
    return module;
}
