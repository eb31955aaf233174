#pragma once
// The one free Wood chest of a new account.

#include "server/Module.h"

namespace rewards {

// "successRewardReceived" the first time per account, then
// "successRewardAlreadyReceived".
Result<Reply> WelcomeReward(ServerContext& ctx, const IntentCall& call);

}  // namespace rewards
