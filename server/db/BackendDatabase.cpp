#include "server/db/BackendDatabase.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "server/Module.h"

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

}  // namespace

Result<std::unique_ptr<db::Connection>> OpenBackendDatabase(const std::string& path, const ServerSettings& settings) {
    if (auto made = MakeParentDirectories(path); !made) return Failure(made.error());
    auto opened = db::Connection::Open(path, true);
    if (!opened) return Failure(opened.error());
    db::Connection& db = **opened;
    auto ready = db.InTransaction<bool>([&]() -> Result<bool> {
        if (auto meta = db.ExecScript(kMetaSchema); !meta) return Failure(meta.error());
        for (const ServerModule& module : Modules())
            if (module.schema)
                if (auto made = db.ExecScript(module.schema); !made)
                    return Fail(fmt::format("{} tables: {}", module.name, made.error().message));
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
    return std::move(*opened);
}
