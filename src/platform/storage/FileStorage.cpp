#include "platform/storage/FileStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "platform/settings/UserDirs.h"
#include "platform/storage/Directories.h"

namespace {

std::string_view StripSlash(std::string_view name) {
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return name;
}

// One file directly in the directory, or an error; nothing here touches the disk.
Result<std::string> CheckName(std::string_view name) {
    std::string_view bare = StripSlash(name);
    if (bare.empty() || bare == "." || bare == ".." || bare.find('/') != std::string_view::npos ||
        bare.find('\0') != std::string_view::npos)
        return Fail(fmt::format("storage: refused the file name {:?}", name));
    return std::string(bare);
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Hidden, unique within this process and across processes (pid); O_EXCL
// catches anything left over from a crash.
std::string TempName(std::string_view target) {
    static std::atomic<unsigned> counter{0};
    // Keep the whole name under NAME_MAX whatever the target's length.
    std::string_view stem = target.substr(0, 200);
    return fmt::format(".{}.tmp-{}-{}", stem, getpid(), counter.fetch_add(1));
}

}  // namespace

Result<FileStorage> FileStorage::Open(std::string dir) {
    if (dir.empty()) return Fail("data directory: empty path");
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    if (ec) return Fail(fmt::format("data directory {}: {}", dir, ec.message()));
    dir = absolute.lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

    if (auto made = MakeDirectories(dir, 0700); !made) return std::unexpected(made.error());
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(fmt::format("cannot open the data directory {}: {}", dir, ErrnoText(errno)));
    return FileStorage(std::move(dir), fd);
}

FileStorage::FileStorage(FileStorage&& other) noexcept
    : dir_(std::move(other.dir_)), dirFd_(std::exchange(other.dirFd_, -1)) {}

FileStorage& FileStorage::operator=(FileStorage&& other) noexcept {
    if (this != &other) {
        if (dirFd_ >= 0) close(dirFd_);
        dir_ = std::move(other.dir_);
        dirFd_ = std::exchange(other.dirFd_, -1);
    }
    return *this;
}

FileStorage::~FileStorage() {
    if (dirFd_ >= 0) close(dirFd_);
}

std::string FileStorage::PathOf(std::string_view name) const {
    return fmt::format("{}/{}", dir_ == "/" ? "" : dir_, StripSlash(name));
}

bool FileStorage::Exists(std::string_view name) const {
    auto bare = CheckName(name);
    if (!bare) return false;
    struct stat st {};
    return fstatat(dirFd_, bare->c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

Result<std::string> FileStorage::Read(std::string_view name) const {
    auto bare = CheckName(name);
    if (!bare) return std::unexpected(bare.error());
    int fd = openat(dirFd_, bare->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(fmt::format("cannot read {}: {}", PathOf(*bare), ErrnoText(errno)));
    auto fail = [&](int err) {
        close(fd);
        return Fail(fmt::format("cannot read {}: {}", PathOf(*bare), ErrnoText(err)));
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) return fail(errno);
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

Result<void> FileStorage::Write(std::string_view name, std::string_view bytes) {
    auto bare = CheckName(name);
    if (!bare) return std::unexpected(bare.error());
    const std::string& target = *bare;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = TempName(target);
        fd = openat(dirFd_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0)
        return Fail(fmt::format("cannot write {}: creating a temporary file: {}", PathOf(target), ErrnoText(errno)));

    auto fail = [&](const char* step, int err) {
        if (fd >= 0) close(fd);
        unlinkat(dirFd_, temp.c_str(), 0);
        return Fail(fmt::format("cannot write {}: {}: {}", PathOf(target), step, ErrnoText(err)));
    };

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, std::min<size_t>(left, SSIZE_MAX));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("writing", errno);
        if (n == 0) return fail("writing", EIO);
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) return fail("syncing", errno);
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail("closing", errno);
    if (renameat(dirFd_, temp.c_str(), dirFd_, target.c_str()) != 0) return fail("replacing", errno);
    // The rename is durable only once the directory entry is on disk.
    if (fsync(dirFd_) != 0)
        return Fail(fmt::format("cannot write {}: syncing the directory: {}", PathOf(target), ErrnoText(errno)));
    return {};
}

Result<void> FileStorage::Delete(std::string_view name) {
    auto bare = CheckName(name);
    if (!bare) return std::unexpected(bare.error());
    if (unlinkat(dirFd_, bare->c_str(), 0) != 0) {
        if (errno == ENOENT) return {};
        return Fail(fmt::format("cannot delete {}: {}", PathOf(*bare), ErrnoText(errno)));
    }
    fsync(dirFd_);  // best effort: the file is gone either way
    return {};
}

Result<void> FileStorage::Rename(std::string_view from, std::string_view to) {
    auto source = CheckName(from);
    if (!source) return std::unexpected(source.error());
    auto target = CheckName(to);
    if (!target) return std::unexpected(target.error());
    if (renameat(dirFd_, source->c_str(), dirFd_, target->c_str()) != 0)
        return Fail(fmt::format("cannot rename {} to {}: {}", PathOf(*source), PathOf(*target), ErrnoText(errno)));
    if (fsync(dirFd_) != 0)
        return Fail(fmt::format("cannot rename {}: syncing the directory: {}", PathOf(*source), ErrnoText(errno)));
    return {};
}

std::string DefaultDataDir() { return UserAppDir("XDG_DATA_HOME", ".local/share"); }
