/*
 * Describes the store to the server as one ServerModule: table script, seed and the handlers for
 * listings, purchases, giveaways, order history and payouts.
 */
#include "server/store/StoreModule.h"

#include "server/store/GiveawayIntents.h"
#include "server/store/ListingIntents.h"
#include "server/store/OrderIntents.h"
#include "server/store/StoreSchema.h"
#include "server/store/StoreSeed.h"

ServerModule StoreModule() {
    ServerModule module;
    module.name = "store";
    module.schema = store::kSchema;
    module.seed = store::Seed;
    // No captures, so the registration step can run after StoreModule has returned.
    module.registerIntents = [](IntentTable& table) {
        using Intents::Id;
        table.Add(Id::GetStoreListings, store::GetStoreListings);
        table.Add(Id::Purchase, store::Purchase);
        table.Add(Id::GetGiveawayListings, store::GetGiveawayListings);
        table.Add(Id::EnterGiveaway, store::EnterGiveaway);
        table.Add(Id::GetPurchases, store::GetPurchases);
        table.Add(Id::PaypalWithdraw, store::PaypalWithdraw);
    };
    return module;
}
