#include "server/admin/AdminModule.h"

ServerModule AdminModule() {
    ServerModule module;
    module.name = "admin";
    return module;
}
