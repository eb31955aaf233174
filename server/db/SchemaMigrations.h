#pragma once
// The schema's version, kept in the meta table, and the forward migrations
// that bring a database made by an earlier build up to it. A new database is
// made at the latest version directly by the modules' schemas.

#include "platform/Error.h"
#include "server/db/Database.h"

namespace schema {

// The version the modules' schemas describe.
int LatestVersion();

// The version `db` is at: 0 for a database made before versions were kept.
Result<int> CurrentVersion(db::Connection& db);

// Runs every migration above the database's version, in order, and stamps
// the latest version. Inside the caller's transaction.
Result<void> Migrate(db::Connection& db);

// Stamps a database just made at the latest version.
Result<void> StampLatest(db::Connection& db);

}  // namespace schema
