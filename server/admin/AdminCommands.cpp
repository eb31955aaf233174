#include "server/admin/AdminCommands.h"

int RunAdminCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "admin: not available yet\n";
    return 1;
}
