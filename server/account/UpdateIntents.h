#pragma once
// The home page's intents: the update check (balance, chests, the economy
// and switches, and the transactions the client has not been sent yet) and
// the transaction fetch after a purchase.

#include "server/Module.h"

namespace account {

Result<Reply> CheckUpdates(ServerContext& ctx, const IntentCall& call);
Result<Reply> GetTransactions(ServerContext& ctx, const IntentCall& call);

}  // namespace account
