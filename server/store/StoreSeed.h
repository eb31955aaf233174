#pragma once
// The demo catalogue a new database starts with.

#include "platform/Error.h"
#include "server/ServerSettings.h"
#include "server/db/Database.h"

namespace store {

// Listings of the four types and giveaways, some open (closing weeks after
// the database was created) and some already ended with their winners.
Result<void> Seed(db::Connection& db, const ServerSettings& settings);

}  // namespace store
