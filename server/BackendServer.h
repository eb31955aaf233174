#pragma once
// The local backend as an object: the database pool, the intent table, the
// endpoint and every module's paths on one HTTP server. main() runs one; the
// tests run one in-process on a free loopback port.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/StringValidator.h"
#include "platform/Error.h"
#include "server/Endpoint.h"
#include "server/Module.h"
#include "server/ServerLog.h"
#include "server/ServerSettings.h"
#include "server/db/Database.h"
#include "server/http/HttpServer.h"
#include "server/http/RouteTable.h"

class BackendServer {
public:
    // Opens (creating and seeding) the database at `settings.db`.
    static Result<std::unique_ptr<BackendServer>> Create(const ServerSettings& settings, ServerLog& log);
    ~BackendServer();

    // Binds settings.bind:settings.port (0: a free port) and returns the port.
    Result<int> Bind();
    // Serves until Stop(); returns when the server has stopped.
    void Serve();
    // Bind() and serve on a thread of its own; returns once connections are accepted.
    Result<int> Start();
    // Ends Serve() from any thread (also a signal-waiting one).
    void Stop();

    int port() const { return port_; }
    ServerContext& context() { return *context_; }
    const Endpoint& endpoint() const { return *endpoint_; }

private:
    BackendServer(const ServerSettings& settings, ServerLog& log);

    ServerSettings settings_;
    ServerLog& log_;
    StringValidator validator_;
    std::unique_ptr<db::Pool> pool_;
    std::unique_ptr<ServerContext> context_;
    IntentTable intents_;
    std::unique_ptr<Endpoint> endpoint_;
    RouteTable routes_;
    std::unique_ptr<HttpServer> http_;
    std::thread thread_;
    int port_ = -1;
};
