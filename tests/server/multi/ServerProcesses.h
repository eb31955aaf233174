#pragma once
// Several quillmark-server processes on one database, each on a free port of
// 127.0.0.1, started from the built binary. Each one's standard output and
// error go to files of its own in a directory, so a failing test can show
// what a server said. The destructor stops those still running with SIGTERM.

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Error.h"

class ServerProcesses {
public:
    struct Options {
        std::string binary;        // quillmark-server
        std::string settingsFile;  // passed as --settings
        std::string database;      // passed as --db: a file path or a PostgreSQL URL
        std::string directory;     // where the output files go
    };

    // Starts `count` servers and waits until each says it listens.
    static Result<std::unique_ptr<ServerProcesses>> Start(const Options& options, std::size_t count);
    ~ServerProcesses();
    ServerProcesses(const ServerProcesses&) = delete;
    ServerProcesses& operator=(const ServerProcesses&) = delete;

    std::size_t size() const { return servers_.size(); }
    int port(std::size_t i) const { return servers_[i].port; }
    // Ends server `i` with SIGKILL, as a crash would, and reaps it.
    void Kill(std::size_t i);
    // Stops server `i` with SIGTERM; its exit status (0 on a clean stop).
    Result<int> Stop(std::size_t i);
    // The last lines of server i's standard error.
    std::string LogTail(std::size_t i) const;

private:
    struct Server {
        pid_t pid = -1;
        int port = 0;
        std::string out, err;
    };
    explicit ServerProcesses(Options options) : options_(std::move(options)) {}
    Result<void> Launch(std::size_t index);

    Options options_;
    std::vector<Server> servers_;
};
