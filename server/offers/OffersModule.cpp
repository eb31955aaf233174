/*
 * Gathers the offers code into one ServerModule: its tables, seed function, intent handlers and
 * routes. Nothing is run or registered here; the module only holds the functions for its receiver
 * to call.
 */
#include "server/offers/OffersModule.h"

#include "server/offers/OfferIntents.h"
#include "server/offers/OfferRoutes.h"
#include "server/offers/OfferSchema.h"
#include "server/offers/OfferSeed.h"

ServerModule OffersModule() {
    ServerModule module;
    module.name = "offers";
    module.schema = offers::kSchema;
    module.seed = offers::Seed;
    module.registerIntents = [](IntentTable& table) {
        using Intents::Id;
        table.Add(Id::GetAdgatemediaOffers, offers::GetAdgatemediaOffers);
        table.Add(Id::GetZelvoraOffers, offers::GetZelvoraOffers);
        table.Add(Id::ZelvoraConversionAppend, offers::ZelvoraConversionAppend);
    };
    module.registerRoutes = offers::RegisterRoutes;
    return module;
}
