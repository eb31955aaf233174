#pragma once
// `quillmark-server admin SUBCOMMAND --db PATH ...`: acts on the database
// directly, also while a server runs on it. Each subcommand prints one line
// saying what it did and returns 0, or names the problem and returns 1.

#include <ostream>
#include <string>
#include <vector>

// `arguments` are the words after "admin".
int RunAdminCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
