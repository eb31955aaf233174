#pragma once
// Process-wide settings of the SQLite library, made once before its first
// connection opens.

namespace db {

// Turns SQLite's memory statistics off. They put one process-wide mutex
// around every allocation SQLite makes; with twenty requests preparing their
// statements at once, the threads queued on it for milliseconds. Nothing here
// reads the statistics. Later calls do nothing; when another part of the
// process started the library first, the statistics stay as they are.
void ConfigureSqliteLibrary();

}  // namespace db
