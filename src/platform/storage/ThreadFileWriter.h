#pragma once
// The FileWriter we ship: one thread that works through the queued writes and
// removals over a Storage (a FileStorage: temporary file, fsync, rename,
// directory fsync). One file has at most one piece of work waiting, so a burst
// of saves of the same file costs one write, not one per save.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/storage/FileWriter.h"
#include "platform/storage/Storage.h"

class ThreadFileWriter final : public FileWriter {
public:
    // `storage` must allow its Write and Delete on the writer thread while the
    // frame thread reads other files, and outlive the writer.
    explicit ThreadFileWriter(Storage& storage);
    ThreadFileWriter(const ThreadFileWriter&) = delete;
    ThreadFileWriter& operator=(const ThreadFileWriter&) = delete;
    // Finishes every queued piece of work first: nothing handed over is lost
    // on the way out.
    ~ThreadFileWriter() override;

    void Write(std::string_view name, std::string bytes, Done done) override;
    void Delete(std::string_view name, Done done) override;
    void Deliver() override;
    void Flush() override;

private:
    struct Work {
        bool remove = false;
        std::string bytes;
        std::vector<Done> dones;
    };
    struct Finished {
        std::vector<Done> dones;
        Result<void> result;
    };

    void Queue(std::string_view name, bool remove, std::string bytes, Done done);
    void Run();

    Storage& storage_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::string, Work, std::less<>> waiting_;  // by file, at most one each
    std::deque<std::string> order_;                     // files of waiting_, oldest first
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<Finished> finished_;
    std::thread thread_;
};
