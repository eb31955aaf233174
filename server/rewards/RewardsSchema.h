#pragma once
// The rewards tables (welcome reward claims, chest prizes, referral codes and
// their uses, promo codes and their redemptions) and the demo catalogue.

#include "platform/Error.h"
#include "server/ServerSettings.h"
#include "server/db/Database.h"

namespace rewards {

extern const char* const kSchema;

// The prizes of every chest kind and a few promo codes.
Result<void> Seed(db::Connection& db, const ServerSettings& settings);

}  // namespace rewards
