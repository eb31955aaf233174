#include "platform/settings/UserDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

static std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    // No usable $HOME (a service, a stripped environment): ask the user database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::string UserBaseDir(const char* xdgVariable, std::string_view underHome) {
    // The XDG rules say a relative value is invalid and is to be ignored.
    if (const char* value = std::getenv(xdgVariable); value && value[0] == '/') return value;
    std::string home = HomeDir();
    if (home.empty()) return {};
    if (home.back() != '/') home += '/';
    return home + std::string(underHome);
}

std::string UserAppDir(const char* xdgVariable, std::string_view underHome) {
    std::string base = UserBaseDir(xdgVariable, underHome);
    if (base.empty()) return {};
    if (base.back() != '/') base += '/';
    return base + "quillmark";
}
