#pragma once
// Storage in one directory of the file system, the app's private data
// directory. All access goes through a descriptor of that directory, so a name
// can never reach past it and a renamed parent does not redirect writes.

#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/storage/Storage.h"

class FileStorage final : public Storage {
public:
    // Creates the directory and missing parents (mode 0700); refuses a path
    // that exists but is not a directory. A directory that exists is set to
    // 0700 when it is this user's own and not reached through a link. Then
    // removes the stale temporary files of writes that never finished.
    static Result<FileStorage> Open(std::string dir);

    FileStorage(FileStorage&& other) noexcept;
    FileStorage& operator=(FileStorage&& other) noexcept;
    FileStorage(const FileStorage&) = delete;
    FileStorage& operator=(const FileStorage&) = delete;
    ~FileStorage() override;

    bool Exists(std::string_view name) const override;
    Result<std::string> Read(std::string_view name) const override;
    // Temporary file (0600) in the same directory, fsync, rename over the
    // target, fsync of the directory. On failure the target keeps its content.
    Result<void> Write(std::string_view name, std::string_view bytes) override;
    // Also removes the temporary files an unfinished replace of `name` left,
    // whatever process wrote them: a deleted file leaves no copy behind.
    Result<void> Delete(std::string_view name) override;
    Result<void> Rename(std::string_view from, std::string_view to) override;
    std::string PathOf(std::string_view name) const override;

    const std::string& Dir() const { return dir_; }

    // Removes the temporary files (".NAME.tmp-PID-N", regular, this user's)
    // of writes that can no longer finish: their process is gone, or they are
    // older than any write takes. Returns how many went.
    int RemoveStaleTemporaries();

private:
    FileStorage(std::string dir, int dirFd) : dir_(std::move(dir)), dirFd_(dirFd) {}

    std::string dir_;
    int dirFd_ = -1;
};

// $XDG_DATA_HOME/quillmark, else ~/.local/share/quillmark.
std::string DefaultDataDir();
