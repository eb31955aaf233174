/*
 * Brings a database up to the newest schema by running, in array order, the entries of a migration
 * table numbered above the version stored in the meta table. Migrate reads that version, applies
 * what is missing and stamps the latest number once every step has succeeded. A failing step
 * returns before the stamp, so the stored version stays as it was.
 */
#include "server/db/SchemaMigrations.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

namespace schema {
namespace {

struct Migration {
    int version;
    const char* what;
    Result<void> (*apply)(db::Connection&);
};

// Every table with a column naming the account a row belongs to. Its old
// name, "user", is a reserved word in PostgreSQL.
constexpr std::array<const char*, 10> kOwnedTables{
    "sessions",          "transactions", "welcome_rewards",  "referral_codes", "referral_uses",
    "promo_redemptions", "purchases",    "giveaway_entries", "offer_starts",   "video_views",
};

// Tables without the old column are skipped, so running this again over a partly renamed database
// finishes the rest.
Result<void> RenameOwnerColumns(db::Connection& db) {
    for (const char* table : kOwnedTables) {
        auto old = db.HasColumn(table, "user");
        if (!old) return Failure(old.error());
        if (!*old) continue;
        if (auto renamed = db.ExecScript(fmt::format("ALTER TABLE {} RENAME COLUMN user TO account", table)); !renamed)
            return renamed;
    }
    return {};
}

// Keep the versions ascending: LatestVersion() takes the last entry's, and Migrate() applies
// entries as they stand here.
constexpr std::array<Migration, 1> kMigrations{{
    {1, "the owner columns are named account", RenameOwnerColumns},
}};

}  // namespace

int LatestVersion() {
    return kMigrations.back().version;
}

Result<int> CurrentVersion(db::Connection& db) {
    auto row = db.QueryOne("SELECT value FROM meta WHERE name = 'schema_version'");
    if (!row) return Failure(row.error());
    // With no stored version the answer is 0, below the first migration's 1, so all of them run.
    if (!*row) return 0;
    std::string text = (*row)->Text(0);
    int version = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    // from_chars stops at the first character that is no digit: "12x" yields 12 without an error,
    // and only the check of `end` rejects it.
    if (error != std::errc() || end != text.data() + text.size() || version < 0)
        return Fail(fmt::format("the database's schema version '{}' is not a number", text));
    return version;
}

Result<void> StampLatest(db::Connection& db) {
    return db.Execute(
        "INSERT INTO meta (name, value) VALUES ('schema_version', ?1) "
        "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        {std::to_string(LatestVersion())});
}

Result<void> Migrate(db::Connection& db) {
    auto current = CurrentVersion(db);
    if (!current) return Failure(current.error());
    if (*current > LatestVersion())
        return Fail(
            fmt::format("the database is at schema version {}, newer than this build's {}", *current, LatestVersion()));
    for (const Migration& migration : kMigrations) {
        if (migration.version <= *current) continue;
        if (auto done = migration.apply(db); !done)
            return Fail(
                fmt::format("schema migration {} ({}): {}", migration.version, migration.what, done.error().message));
    }
    return StampLatest(db);
}

}  // namespace schema
