/*
 * Describes the account module to the server as a name, an upgrade step for sessions and a
 * function that ties intent ids to their handlers. Building it runs neither function; whoever
 * receives the module calls them later with a connection or an intent table.
 */
#include "server/account/AccountModule.h"

#include <ctime>

#include "server/account/ProfileIntents.h"
#include "server/account/RegistrationIntents.h"
#include "server/account/TutorialIntents.h"
#include "server/account/UpdateIntents.h"

// The account's tables are the core's (users, sessions, transactions): every
// module refers to them.
ServerModule AccountModule() {
    ServerModule module;
    module.name = "account";
    module.upgrade = [](db::Connection& db, const ServerSettings& settings) {
        // The idle limit is passed in seconds: the default 30 days become 30 * 86400 = 2592000.
        return accounts::UpgradeSessions(db, static_cast<std::int64_t>(std::time(nullptr)),
                                         std::int64_t{settings.session_idle_days} * 86400);
    };
    module.registerIntents = [](IntentTable& table) {
        using Intents::Id;
        table.Add(Id::CheckEmailExists, account::CheckEmailExists);
        table.Add(Id::CreateAccount, account::CreateAccount);
        table.Add(Id::LoginAccount, account::LoginAccount);
        table.Add(Id::FinishTutorialOffer, account::FinishTutorialOffer);
        table.Add(Id::DeleteAccount, account::DeleteAccount);
        // Ids and handler names differ for the profile editors, so match them by the detail they
        // change.
        table.Add(Id::UpdateProfilePersonal, account::UpdatePersonalInfo);
        table.Add(Id::UpdateProfilePaypal, account::UpdatePaypalInfo);
        table.Add(Id::UpdateProfileBitcoin, account::UpdateBitcoinInfo);
        table.Add(Id::UpdateProfileSteam, account::UpdateSteamInfo);
        table.Add(Id::CheckUpdates, account::CheckUpdates);
        table.Add(Id::GetTransactions, account::GetTransactions);
    };
    return module;
}
