#pragma once
// The store catalogue and its purchase.

#include "server/Module.h"

namespace store {

// "rListingsReceived" with the available listings of one type, in catalogue order.
Result<Reply> GetStoreListings(ServerContext& ctx, const IntentCall& call);
// Buys a listing for its cost in coins: "successPurchase" (for a mystery box
// the drawn prize as `data`), "insufficientFunds", "listingUnavailable".
Result<Reply> Purchase(ServerContext& ctx, const IntentCall& call);

}  // namespace store
