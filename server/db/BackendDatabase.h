#pragma once
// The backend's one database file: created with its parent directory when it
// does not exist, every module's tables made sure of on each start, and the
// demo catalogue seeded once, in the transaction that first creates them.

#include <string>

#include "platform/Error.h"
#include "server/ServerSettings.h"
#include "server/db/Database.h"

// Opens (creating and seeding if needed) and returns a connection.
Result<std::unique_ptr<db::Connection>> OpenBackendDatabase(const std::string& path, const ServerSettings& settings);
