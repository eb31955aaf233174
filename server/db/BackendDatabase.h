#pragma once
// The backend's database (a SQLite file, created with its parent directory
// when it does not exist, or a PostgreSQL database): migrated from an older
// schema, every module's tables made sure of on each start, and the demo
// catalogue seeded once, in the transaction that first creates them.

#include <string>

#include "platform/Error.h"
#include "server/ServerSettings.h"
#include "server/db/Database.h"

// Opens (creating and seeding if needed) and returns a connection.
Result<std::unique_ptr<db::Connection>> OpenBackendDatabase(const std::string& target, const ServerSettings& settings);
