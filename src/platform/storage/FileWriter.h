#pragma once
// Replacing and removing files of the private data directory away from the
// frame thread. The frame hands over a snapshot of a file's bytes and goes
// on; the result comes back later, between two frames, through Deliver().

#include <functional>
#include <string>
#include <string_view>

#include "platform/Error.h"

class FileWriter {
public:
    using Done = std::function<void(Result<void>)>;

    virtual ~FileWriter() = default;

    // Queues a replace of `name` by `bytes`, atomic as Storage::Write. The work
    // queued for one name runs in the order it was queued; work not yet started
    // is replaced by newer work on the same name (the last one wins), and its
    // `done` then gets the newer work's result. `done` may be empty.
    virtual void Write(std::string_view name, std::string bytes, Done done) = 0;
    // Queues the removal of `name` (missing is not an error) behind the writes
    // of it queued before, so none of them can bring the file back.
    virtual void Delete(std::string_view name, Done done) = 0;
    // Runs the `done` of the work that has finished, on the calling thread.
    virtual void Deliver() = 0;
    // Blocks until every queued write and removal has reached the disk. The
    // `done`s stay for the next Deliver().
    virtual void Flush() = 0;
};
