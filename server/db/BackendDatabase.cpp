#include "server/db/BackendDatabase.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "server/Module.h"
#include "server/db/PostgresDialect.h"
#include "server/db/SchemaMigrations.h"

namespace {

Result<void> MakeParentDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string directory = path.substr(0, slash);
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
            return Fail(fmt::format("cannot create the directory {}: {}", directory, std::strerror(errno)));
    }
    return {};
}

constexpr const char* kMetaSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

// SQLite's NOCASE for PostgreSQL: equal when only the case differs, for
// comparisons and unique keys alike.
constexpr const char* kPostgresNocase =
    "CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false)";

// Servers started together on an empty database take turns making it.
constexpr std::int64_t kBootstrapLock = 0x716d2d736368656d;

Result<void> MakeTables(db::Connection& db, bool postgres) {
    if (postgres)
        if (auto made = db.ExecScript(kPostgresNocase); !made) return made;
    if (auto meta = db.ExecScript(kMetaSchema); !meta) return meta;
    // A database made by an earlier build is migrated before the schemas add
    // what it lacks; a new one is made at the latest version.
    auto existing = db.HasColumn("users", "id");
    if (!existing) return Failure(existing.error());
    if (*existing)
        if (auto migrated = schema::Migrate(db); !migrated) return migrated;
    for (const ServerModule& module : Modules())
        if (module.schema)
            if (auto made = db.ExecScript(postgres ? db::PostgresSchema(module.schema) : std::string(module.schema));
                !made)
                return Fail(fmt::format("{} tables: {}", module.name, made.error().message));
    if (!*existing) return schema::StampLatest(db);
    return {};
}

}  // namespace

Result<std::unique_ptr<db::Connection>> OpenBackendDatabase(const std::string& target, const ServerSettings& settings) {
    const bool postgres = db::IsPostgresUrl(target);
    if (!postgres)
        if (auto made = MakeParentDirectories(target); !made) return Failure(made.error());
    auto opened = db::Open(target, true);
    if (!opened) return Failure(opened.error());
    db::Connection& db = **opened;
    // Taken before the transaction, so that its snapshot already sees what
    // the server before made; released when this connection closes.
    if (postgres)
        if (auto locked = db.Execute("SELECT pg_advisory_lock(?1)", {kBootstrapLock}); !locked)
            return Failure(locked.error());
    auto ready = db.InTransaction<bool>([&]() -> Result<bool> {
        if (auto made = MakeTables(db, postgres); !made) return Failure(made.error());
        for (const ServerModule& module : Modules())
            if (module.upgrade)
                if (auto done = module.upgrade(db, settings); !done)
                    return Fail(fmt::format("{} upgrade: {}", module.name, done.error().message));
        auto seeded = db.QueryOne("SELECT value FROM meta WHERE name = 'seeded'");
        if (!seeded) return Failure(seeded.error());
        if (*seeded) return false;
        for (const ServerModule& module : Modules())
            if (module.seed)
                if (auto done = module.seed(db, settings); !done)
                    return Fail(fmt::format("{} demo data: {}", module.name, done.error().message));
        if (auto marked = db.Execute("INSERT INTO meta (name, value) VALUES ('seeded', '1')"); !marked)
            return Failure(marked.error());
        return true;
    });
    if (!ready) return Failure(ready.error());
    if (postgres)
        if (auto unlocked = db.Execute("SELECT pg_advisory_unlock(?1)", {kBootstrapLock}); !unlocked)
            return Failure(unlocked.error());
    return std::move(*opened);
}
