/*
 * Builds a path one prefix at a time and lets mkdir itself report what already exists, while modes
 * are narrowed separately, through a descriptor the caller has opened.
 */
#include "platform/storage/Directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

static Result<void> MakeOne(const std::string& path, mode_t mode) {
    if (mkdir(path.c_str(), mode) == 0) return {};
    // Saved first, because a failing stat overwrites errno and the message must give mkdir's
    // reason.
    int err = errno;
    struct stat st {};
    // EEXIST is the usual case; others (EACCES on a parent that exists) are
    // fine too as long as the directory is there.
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        return Fail(fmt::format("{} exists and is not a directory", path));
    }
    return Fail(fmt::format("cannot create the directory {}: {}", path, std::strerror(err)));
}

Result<void> MakeDirectories(const std::string& path, mode_t mode) {
    if (path.empty()) return Fail("cannot create a directory with an empty path");
    // Starting at 1 skips the root slash, which would give an empty prefix: "/a/b" makes "/a" here
    // and "/a/b" after the loop.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        if (path[pos - 1] == '/') continue;  // "a//b"
        if (auto r = MakeOne(path.substr(0, pos), mode); !r) return r;
    }
    // For "a/b/" the last slash already made "a/b" in the loop.
    if (path.back() == '/') return {};
    return MakeOne(path, mode);
}

Result<void> TightenIfOwned(int fd, mode_t mode, const std::string& path) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return Fail(fmt::format("cannot check the mode of {}: {}", path, std::strerror(errno)));
    if (st.st_uid != geteuid() || (st.st_mode & 07777) == mode) return {};
    if (fchmod(fd, mode) != 0) return Fail(fmt::format("cannot make {} private: {}", path, std::strerror(errno)));
    return {};
}
