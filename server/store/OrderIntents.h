#pragma once
// The account's orders: the delivery list and the PayPal payout, which is an
// order like a store purchase.

#include "server/Module.h"

namespace store {

// "successGetPurchases" with the account's orders, newest first.
Result<Reply> GetPurchases(ServerContext& ctx, const IntentCall& call);
// Pays out the whole balance once it reaches minimumPaypalTreshold:
// "successPayPalWithdraw", "insufficientFunds" (below the minimum) or
// "noPaypalEmail".
Result<Reply> PaypalWithdraw(ServerContext& ctx, const IntentCall& call);

}  // namespace store
