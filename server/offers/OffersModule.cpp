#include "server/offers/OffersModule.h"

ServerModule OffersModule() {
    ServerModule module;
    module.name = "offers";
    return module;
}
