#include "server/store/StoreModule.h"

ServerModule StoreModule() {
    ServerModule module;
    module.name = "store";
    return module;
}
