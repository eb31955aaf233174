#pragma once
// The store's tables: the listings catalogue, the giveaways and their
// entries, and the orders (store purchases and PayPal payouts alike, which
// the delivery list shows together).

namespace store {

extern const char* const kSchema;

}  // namespace store
