/*
 * Lists the modules, with core first so that its account and economy tables are created before the
 * others'.
 */
#include "server/Module.h"

#include "server/account/AccountModule.h"
#include "server/admin/AdminModule.h"
#include "server/ads/AdsModule.h"
#include "server/core/Economy.h"
#include "server/offers/OffersModule.h"
#include "server/rewards/RewardsModule.h"
#include "server/store/StoreModule.h"

namespace {

ServerModule CoreModule() {
    // Static because module.schema points into this string after the function returns.
    static const std::string schema = std::string(accounts::kSchema) + economy::kSchema;
    ServerModule module;
    module.name = "core";
    module.schema = schema.c_str();
    return module;
}

}  // namespace

std::span<const ServerModule> Modules() {
    // Built on the first call and kept, so the returned span stays valid.
    static const std::vector<ServerModule> modules = {
        CoreModule(), AccountModule(), OffersModule(), RewardsModule(), StoreModule(), AdminModule(), AdsModule(),
    };
    return modules;
}
