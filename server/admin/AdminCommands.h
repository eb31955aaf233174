#pragma once
// `quillmark-server admin SUBCOMMAND [--db PATH] [--settings FILE] ...`: acts
// on the database directly, also while a server runs on it. Each subcommand
// prints one line saying what it did and returns 0, or names the problem and
// returns 1.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Error.h"

// Without --db the commands act on the database the server itself would use:
// the locator reads the server's settings (the file of --settings, empty when
// none was given) and returns that database's path.
using DatabaseLocator = std::function<Result<std::string>(const std::string& settingsPath)>;

// `arguments` are the words after "admin".
int RunAdminCommand(const std::vector<std::string>& arguments, const DatabaseLocator& locateDatabase,
                    std::ostream& out, std::ostream& err);
