#pragma once
// Giveaways: draws entered for a fee in coins, once per account. An ended
// giveaway gets its winner drawn the first time it is listed after its end.

#include "server/Module.h"

namespace store {

// "rGiveawaysReceived" with every giveaway: the open ones, closing soonest
// first, then the ended ones, latest first.
Result<Reply> GetGiveawayListings(ServerContext& ctx, const IntentCall& call);
// "giveawayEntered", "giveawayAlreadyEntered", "insufficientFunds",
// "giveawayEnded" or "giveawayUnavailable".
Result<Reply> EnterGiveaway(ServerContext& ctx, const IntentCall& call);

}  // namespace store
