/*
 * Overlays the stored rows on a copy of the caller's defaults at each read, and accepts a write
 * only for a name that EconomyMember resolves, the same lookup the read goes through.
 */
#include "server/core/Economy.h"

namespace economy {

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS economy (
    name TEXT PRIMARY KEY,
    value INTEGER NOT NULL
);
)sql";

Result<EconomySettings> Current(db::Connection& db, const EconomySettings& defaults) {
    EconomySettings current = defaults;
    auto rows = db.QueryAll("SELECT name, value FROM economy");
    if (!rows) return Failure(rows.error());
    // A row whose name resolves to no member is passed over and does not fail the read.
    for (const db::Row& row : *rows)
        if (std::int64_t* member = EconomyMember(current, row.Text(0))) *member = row.Int(1);
    return current;
}

Result<void> Set(db::Connection& db, std::string_view name, std::int64_t value) {
    // A throwaway object: the lookup needs one to point into.
    EconomySettings probe;
    if (!EconomyMember(probe, name)) return Fail("not an economy value or provider switch");
    return db.Execute(
        "INSERT INTO economy (name, value) VALUES (?1, ?2) "
        "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
        {std::string(name), value});
}

}  // namespace economy
