#pragma once
// The welcome page's three intents: whether an address has an account,
// registration and login.

#include "server/Module.h"

namespace account {

Result<Reply> CheckEmailExists(ServerContext& ctx, const IntentCall& call);
Result<Reply> CreateAccount(ServerContext& ctx, const IntentCall& call);
Result<Reply> LoginAccount(ServerContext& ctx, const IntentCall& call);

}  // namespace account
