#include "server/admin/AdminModule.h"

#include "server/admin/AdminDashboard.h"

// The admin module has no tables of its own: the subcommands and the
// dashboard read and write the other modules'.
ServerModule AdminModule() {
    ServerModule module;
    module.name = "admin";
    module.registerIntents = [](IntentTable& table) { table.Add(Intents::Id::Test, admin::DashboardTransactions); };
    return module;
}
