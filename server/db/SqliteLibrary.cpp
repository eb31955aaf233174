#include "server/db/SqliteLibrary.h"

#include <sqlite3.h>

namespace db {

void ConfigureSqliteLibrary() {
    // sqlite3_config is refused (SQLITE_MISUSE) once the library has
    // started, which leaves it working as before.
    [[maybe_unused]] static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

}  // namespace db
