#include "server/account/AccountModule.h"

ServerModule AccountModule() {
    ServerModule module;
    module.name = "account";
    return module;
}
