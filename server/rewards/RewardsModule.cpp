#include "server/rewards/RewardsModule.h"

ServerModule RewardsModule() {
    ServerModule module;
    module.name = "rewards";
    return module;
}
