#pragma once
// Whole files in the app's private data directory. Names are single file
// names, written with or without a leading "/" ("/data.bin"); anything that
// would leave the directory is refused.

#include <string>
#include <string_view>

#include "platform/Error.h"

class Storage {
public:
    virtual ~Storage() = default;
    virtual bool Exists(std::string_view name) const = 0;
    virtual Result<std::string> Read(std::string_view name) const = 0;
    // Replaces the file atomically: a crash leaves the old or the new content.
    virtual Result<void> Write(std::string_view name, std::string_view bytes) = 0;
    // Deleting a file that does not exist is not an error. What an unfinished
    // replace of the file left behind goes with it.
    virtual Result<void> Delete(std::string_view name) = 0;
    // Moves a file to another name atomically, replacing what that name held.
    virtual Result<void> Rename(std::string_view from, std::string_view to) = 0;
    // For log lines: where a name lives.
    virtual std::string PathOf(std::string_view name) const = 0;
};
