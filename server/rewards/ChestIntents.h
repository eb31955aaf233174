#pragma once
// The prizes of a chest kind and the opening of one chest.

#include "server/Module.h"

namespace rewards {

// "successChestItems" with the kind's prizes as a JSON array.
Result<Reply> GetChestInfo(ServerContext& ctx, const IntentCall& call);

// Takes one chest of the kind, draws a prize and credits its coins:
// "successChestOpen" with winId and winCoins, or "noChestAvailable".
Result<Reply> OpenChest(ServerContext& ctx, const IntentCall& call);

}  // namespace rewards
