#pragma once
// The server's HTTP/1.1 layer on Boost.Beast: one I/O loop per core that
// only moves bytes, and a bounded worker pool that runs the routes. Every
// connection has a deadline for a whole request (head and body, from its
// first byte) and for its idle time between requests; pipelined requests are
// read one after the other from the same buffer, so they are answered in
// order. The number of connections is limited in total and per client
// address; a connection over a limit is closed at once, before a byte is read.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "server/ServerLog.h"
#include "server/http/ConnectionLimits.h"
#include "server/http/RouteTable.h"
#include "server/http/WorkerPool.h"

class IoLoop;

struct HttpServerOptions {
    std::chrono::milliseconds requestTimeout{10000};
    std::chrono::milliseconds idleTimeout{5000};
    std::size_t maxConnections = 10000;
    std::size_t maxConnectionsPerAddress = 2000;
    std::size_t ioThreads = 1;
    std::size_t workers = 4;
    std::size_t maxQueuedRequests = 4096;
    std::size_t maxHeadBytes = 8192;
    std::size_t maxBodyBytes = 64 * 1024;
    // How long a stop waits for answers in flight before it drops the rest.
    std::chrono::milliseconds stopGrace{1200};
};

class HttpServer {
public:
    HttpServer(const RouteTable& routes, ServerLog& log, HttpServerOptions options);
    ~HttpServer();

    // Listens on address:port (0: a free port); returns the port.
    Result<int> Bind(const std::string& address, int port);
    // Serves until Stop(); returns once every loop and worker has ended.
    void Run();
    // From any thread: stops accepting, closes the connections that wait for
    // a request, lets the requests being handled finish and answers the
    // queued ones 503. Run() returns within the stop grace.
    void Stop();
    bool running() const { return running_; }

    // For the connections.
    const HttpServerOptions& options() const { return options_; }
    bool stopping() const { return stopping_; }
    WorkerPool& pool() { return pool_; }
    ConnectionLimits& limits() { return limits_; }
    ServerLog& log() { return log_; }
    // Runs the route for the request (on a worker thread).
    RouteResponse Respond(RouteRequest& request) const;
    // Logs `line` as a warning at most once a second, with how many were left out.
    void WarnSometimes(const std::string& line);

private:
    void Accept();
    void StopLoop(IoLoop& loop);

    const RouteTable& routes_;
    ServerLog& log_;
    HttpServerOptions options_;
    std::vector<std::unique_ptr<IoLoop>> loops_;
    std::size_t nextLoop_ = 0;
    ConnectionLimits limits_;
    WorkerPool pool_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::mutex stopMutex_;
    std::condition_variable stopChanged_;
    std::size_t loopsEnded_ = 0;
    std::mutex warnMutex_;
    std::chrono::steady_clock::time_point lastWarning_{};
    long warningsLeftOut_ = 0;
};
