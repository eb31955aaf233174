#pragma once
// The economy and provider switches in force: the settings file's values,
// each overridden by a value `quillmark-server admin set` stored in the
// database. Read on every request, so a change applies at once, also to a
// server that is running.

#include "platform/Error.h"
#include "server/ServerSettings.h"
#include "server/db/Database.h"

namespace economy {

extern const char* const kSchema;

Result<EconomySettings> Current(db::Connection& db, const EconomySettings& defaults);
// Stores an override; fails for a name that is not an economy value.
Result<void> Set(db::Connection& db, std::string_view name, std::int64_t value);

}  // namespace economy
