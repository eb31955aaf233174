#pragma once
// The few places where the SQL both engines run is not the same text.

#include <string>
#include <string_view>

namespace db {

// A statement with its parameter marks as PostgreSQL writes them: ?1 becomes
// $1, and a bare ? takes the next number. Marks inside quoted texts and
// names, and in comments, stay as they are.
std::string PostgresStatement(std::string_view sql);

// A schema script (CREATE TABLE / INDEX) for PostgreSQL: an `id INTEGER
// PRIMARY KEY` (SQLite's row id) becomes an identity column, and every other
// INTEGER a 64-bit bigint, as SQLite's integers are. COLLATE NOCASE stays:
// the database gets a case-insensitive collation of that name.
std::string PostgresSchema(std::string_view sql);

}  // namespace db
