/*
 * Keeps whole files in one directory, reaching each by a checked bare name relative to a
 * descriptor held for the object's lifetime. Open prepares the directory, takes that descriptor
 * and sweeps leftovers before handing the object out. A replace goes through a temporary file
 * whose name carries the target and the process id. The sweep and Delete parse such names back to
 * decide which leftovers go, so TempName and ParseTempName have to change together.
 */
#include "platform/storage/FileStorage.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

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
    // One leading slash is dropped, so "/data.bin" passes and "//data.bin" is refused. A NUL is
    // refused because the system calls would end the name there and act on a different file.
    std::string_view bare = StripSlash(name);
    if (bare.empty() || bare == "." || bare == ".." || bare.find('/') != std::string_view::npos ||
        bare.find('\0') != std::string_view::npos)
        return Fail(fmt::format("storage: refused the file name {:?}", name));
    return std::string(bare);
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Keeps a temporary name under NAME_MAX whatever the target's length.
std::string_view TempStem(std::string_view target) { return target.substr(0, 200); }

// Hidden, unique within this process and across processes (pid); O_EXCL
// catches anything left over from a crash.
std::string TempName(std::string_view target) {
    // Shared by all instances in the process, and atomic so that two threads replacing the same
    // file still get different names.
    static std::atomic<unsigned> counter{0};
    // The first name made for "data.bin" in process 812 is ".data.bin.tmp-812-0".
    return fmt::format(".{}.tmp-{}-{}", TempStem(target), getpid(), counter.fetch_add(1));
}

// stem is a view into the parsed name and lasts no longer than that buffer; TempFiles hands it to
// pick before the next readdir.
struct TempParts {
    std::string_view stem;
    pid_t pid = 0;
};

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The parts of a name TempName could have made, or nothing for any other name.
std::optional<TempParts> ParseTempName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    // The last ".tmp-" is the one TempName added, since a target's own name may contain another.
    // An index below 2 would mean an empty stem.
    std::size_t tmp = name.rfind(".tmp-");
    if (tmp == std::string_view::npos || tmp < 2) return std::nullopt;
    std::string_view numbers = name.substr(tmp + 5);
    std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    std::string_view pidText = numbers.substr(0, dash);
    // Checked before from_chars, which would accept "-5" and stop quietly at the x of "12x".
    if (!AllDigits(pidText) || !AllDigits(numbers.substr(dash + 1))) return std::nullopt;
    // In ".data.bin.tmp-812-0" tmp is 9, so the stem is the 8 characters from index 1 and the
    // numbers start at 14.
    TempParts parts{name.substr(1, tmp - 1)};
    auto [end, ec] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), parts.pid);
    // A number too large for pid_t ends here, and so does 0, which kill takes as the caller's own
    // process group and would report as alive.
    if (ec != std::errc() || parts.pid <= 0) return std::nullopt;
    return parts;
}

// Signal 0 delivers nothing and just tests for existence. EPERM means the process exists but may
// not be signalled by this user.
bool ProcessAlive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// No write takes this long; a temporary file this old is abandoned even when
// its pid now names a live process (pids are reused).
constexpr std::time_t kAbandonedAfterSeconds = 10 * 60;

// The temporary files in `dirFd` that `pick` chooses among this user's
// regular files; links and anything else are never touched.
template <class Pick>
std::vector<std::string> TempFiles(int dirFd, Pick pick) {
    std::vector<std::string> names;
    // closedir also closes the descriptor given to fdopendir, so the listing gets a duplicate and
    // dirFd stays open.
    int listFd = dup(dirFd);
    if (listFd < 0) return names;
    DIR* dir = fdopendir(listFd);
    if (dir == nullptr) {
        close(listFd);
        return names;
    }
    rewinddir(dir);  // the duplicate shares its offset with earlier listings
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        auto parts = ParseTempName(name);
        if (!parts) continue;
        struct stat st {};
        // A file can vanish between the listing and this call, for instance when its writer
        // renames it; it is then skipped.
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        if (pick(*parts, st)) names.emplace_back(name);
    }
    closedir(dir);
    return names;
}

// Names that cannot be removed are left out of the count, and the directory is synced just when
// something went.
int UnlinkAll(int dirFd, const std::vector<std::string>& names) {
    int removed = 0;
    for (const std::string& name : names)
        if (unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
    if (removed > 0) fsync(dirFd);
    return removed;
}

}  // namespace

Result<FileStorage> FileStorage::Open(std::string dir) {
    if (dir.empty()) return Fail("data directory: empty path");
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    if (ec) return Fail(fmt::format("data directory {}: {}", dir, ec.message()));
    // "/home/ann/x/../store/" becomes "/home/ann/store". The trailing slash has to go as well:
    // with it, lstat below would follow a link instead of seeing it.
    dir = absolute.lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

    if (auto made = MakeDirectories(dir, 0700); !made) return std::unexpected(made.error());
    // Only the directory itself is made private: through a link, the mode of
    // whatever it points at is not ours to change.
    struct stat st {};
    const bool link = lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    // If a link takes the directory's place after lstat, O_NOFOLLOW makes the open fail, so the
    // mode of the link's target is not changed below.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
    if (fd < 0) return Fail(fmt::format("cannot open the data directory {}: {}", dir, ErrnoText(errno)));
    if (!link) {
        if (auto tightened = TightenIfOwned(fd, 0700, dir); !tightened) {
            // No object owns fd yet, so this exit closes it by hand; from the constructor call on,
            // the destructor does.
            close(fd);
            return std::unexpected(tightened.error());
        }
    }
    FileStorage storage(std::move(dir), fd);
    storage.RemoveStaleTemporaries();
    return storage;
}

int FileStorage::RemoveStaleTemporaries() {
    const std::time_t now = std::time(nullptr);
    return UnlinkAll(dirFd_, TempFiles(dirFd_, [now](const TempParts& parts, const struct stat& st) {
                         // A live process keeps its file at an age of 600 seconds and loses it at
                         // 601; a dead one loses it at once.
                         return !ProcessAlive(parts.pid) || now - st.st_mtime > kAbandonedAfterSeconds;
                     }));
}

// The source is left with -1, so its destructor closes nothing. Open depends on this when its
// local object moves into the Result.
FileStorage::FileStorage(FileStorage&& other) noexcept
    : dir_(std::move(other.dir_)), dirFd_(std::exchange(other.dirFd_, -1)) {}

FileStorage& FileStorage::operator=(FileStorage&& other) noexcept {
    // Without this test a self-move would close the descriptor and go on holding its number.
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
    // With "/" as the directory, "a" gives "/a" rather than "//a". Names that CheckName refuses
    // are formatted too.
    return fmt::format("{}/{}", dir_ == "/" ? "" : dir_, StripSlash(name));
}

bool FileStorage::Exists(std::string_view name) const {
    auto bare = CheckName(name);
    if (!bare) return false;
    struct stat st {};
    // Flag 0 follows links, so a link to a regular file counts. A refused name or a failed check
    // reads as absent.
    return fstatat(dirFd_, bare->c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

Result<std::string> FileStorage::Read(std::string_view name) const {
    auto bare = CheckName(name);
    if (!bare) return std::unexpected(bare.error());
    int fd = openat(dirFd_, bare->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(fmt::format("cannot read {}: {}", PathOf(*bare), ErrnoText(errno)));
    // The error number is passed in by value, so close cannot change it before the message is
    // built.
    auto fail = [&](int err) {
        close(fd);
        return Fail(fmt::format("cannot read {}: {}", PathOf(*bare), ErrnoText(err)));
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) return fail(errno);
    // Opening a directory read-only succeeds, so the type is checked on the descriptor before
    // reading.
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    std::string bytes;
    // The size is just a hint for the allocation; the loop reads until end of file, even if the
    // file grows meanwhile.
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
    // A name already taken leads to another try with the next counter value, up to 16 in all;
    // other errors end the loop at once with errno intact for the message.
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
        // write may take fewer bytes than asked, so p and left advance by what it accepted.
        ssize_t n = write(fd, p, std::min<size_t>(left, SSIZE_MAX));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("writing", errno);
        // No progress without an error would otherwise loop forever.
        if (n == 0) return fail("writing", EIO);
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The content has to reach the disk before the rename, or a crash could leave the target's
    // name on an incomplete file.
    if (fsync(fd) != 0) return fail("syncing", errno);
    int closed = close(fd);
    // Tells fail that the descriptor is gone. A second close could hit one that another thread has
    // just been given under the same number.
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
    // Compared in shortened form because that is what a temporary name carries: for a 230-byte
    // target, its first 200 bytes.
    const std::string_view stem = TempStem(*bare);
    UnlinkAll(dirFd_,
              TempFiles(dirFd_, [stem](const TempParts& parts, const struct stat&) { return parts.stem == stem; }));
    if (unlinkat(dirFd_, bare->c_str(), 0) != 0) {
        // The leftovers have been dealt with by now, so a missing target still counts as a
        // finished delete.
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
    // The move has already happened here; an error means it may not survive a crash.
    if (fsync(dirFd_) != 0)
        return Fail(fmt::format("cannot rename {}: syncing the directory: {}", PathOf(*source), ErrnoText(errno)));
    return {};
}

// Empty when no base directory is known, which Open then refuses.
std::string DefaultDataDir() { return UserAppDir("XDG_DATA_HOME", ".local/share"); }
