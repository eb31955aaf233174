#pragma once
// The demo catalogue of every provider feed, written once into a new database.

#include "platform/Error.h"
#include "server/ServerSettings.h"
#include "server/db/Database.h"

namespace offers {

Result<void> Seed(db::Connection& db, const ServerSettings& settings);

}  // namespace offers
