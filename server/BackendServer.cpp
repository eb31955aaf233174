/*
 * Assembles the backend and runs it. Create prepares all that needs no port: the database, the
 * connection pool, the context, the intent table, the endpoint and the routes, with the HTTP
 * server last. Bind then takes the port, and Serve blocks in the HTTP loop; Start does both, with
 * the loop on thread_. The log is borrowed, so it must outlive the server.
 */
#include "server/BackendServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <thread>

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "server/db/BackendDatabase.h"

namespace {

// Every worker holds at most one database connection at a time.
constexpr std::size_t kMostWorkers = 64;

HttpServerOptions OptionsOf(const ServerSettings& settings) {
    HttpServerOptions options;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one.
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    options.requestTimeout = std::chrono::milliseconds(settings.request_timeout_ms);
    options.idleTimeout = std::chrono::milliseconds(settings.idle_timeout_ms);
    options.maxConnections = static_cast<std::size_t>(settings.max_connections);
    // Descriptors beyond the limit would make accept() fail for everyone.
    rlimit files{};
    // Holds 128 descriptors back from client connections: a soft limit of 1024 allows at most 896.
    // Limits of 128 or less are left alone, as the unsigned subtraction would give zero or wrap
    // around.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 128)
        options.maxConnections = std::min<std::size_t>(options.maxConnections, files.rlim_cur - 128);
    options.maxConnectionsPerAddress = static_cast<std::size_t>(settings.max_connections_per_address);
    options.ioThreads = settings.io_threads > 0 ? static_cast<std::size_t>(settings.io_threads) : cores;
    // Zero or less means automatic: 8 cores give 16 workers. The cap below applies to a configured
    // number too.
    options.workers = settings.workers > 0 ? static_cast<std::size_t>(settings.workers) : 2 * cores;
    options.workers = std::min(options.workers, kMostWorkers);
    options.maxQueuedRequests = static_cast<std::size_t>(settings.max_queued_requests);
    // Requests carry their arguments in the query.
    options.maxBodyBytes = 64 * 1024;
    return options;
}

std::int64_t UnixNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

BackendServer::BackendServer(const ServerSettings& settings, ServerLog& log)
    : settings_(settings), log_(log), validator_(settings.signing_key) {}

BackendServer::~BackendServer() {
    // Stopping comes first, since the join waits for Serve to return, and destroying a joinable
    // std::thread would end the program. http_ is still null when Create failed early.
    if (http_) http_->Stop();
    if (thread_.joinable()) thread_.join();
}

Result<std::unique_ptr<BackendServer>> BackendServer::Create(const ServerSettings& settings, ServerLog& log) {
    std::unique_ptr<BackendServer> server(new BackendServer(settings, log));
    std::string path = DatabaseOf(settings);
    server->settings_.db = path;
    server->settings_.database_url.clear();
    auto opened = OpenBackendDatabase(path, server->settings_);
    if (!opened) return Failure(opened.error());
    // This connection only prepared the database; it is dropped before the pool opens one
    // connection per worker.
    opened->reset();
    HttpServerOptions options = OptionsOf(server->settings_);
    auto pool = db::Pool::Open(path, options.workers, [&log](bool warning, std::string_view line) {
        if (warning)
            log.Warning(line);
        else
            log.Info(line);
    });
    if (!pool) return Failure(pool.error());
    server->pool_ = std::move(*pool);
    server->context_.reset(
        new ServerContext{server->settings_, *server->pool_, log, server->validator_, settings.public_url, UnixNow});
    // Hooks are optional and the core module sets none; calling an empty std::function would
    // throw.
    for (const ServerModule& module : Modules())
        if (module.registerIntents) module.registerIntents(server->intents_);
    server->endpoint_ = std::make_unique<Endpoint>(*server->context_, server->intents_);

    // Captures the raw pointer because the unique_ptr is handed to the caller; the object itself
    // stays at the same heap address.
    auto endpoint = [raw = server.get()](const RouteRequest& request, RouteResponse& response) {
        raw->endpoint_->Handle(request, response);
    };
    server->routes_.Get("/Authenticate", endpoint);
    server->routes_.Post("/Authenticate", endpoint);
    for (const ServerModule& module : Modules())
        if (module.registerRoutes) module.registerRoutes(server->routes_, *server->context_);
    server->http_ = std::make_unique<HttpServer>(server->routes_, log, options);
    return server;
}

Result<int> BackendServer::Bind() {
    auto port = http_->Bind(settings_.bind, settings_.port);
    if (!port) return port;
    port_ = *port;
    if (context_->publicUrl.empty()) {
        bool v6 = settings_.bind.find(':') != std::string::npos;
        context_->publicUrl = v6 ? fmt::format("http://[{}]:{}", settings_.bind, port_)
                                 : fmt::format("http://{}:{}", settings_.bind, port_);
    }
    return port_;
}

void BackendServer::Serve() {
    http_->Run();
}

Result<int> BackendServer::Start() {
    auto port = Bind();
    if (!port) return port;
    thread_ = std::thread([this] { Serve(); });
    // Polls until the loop reports that it runs. On a timeout the thread is left for the
    // destructor to stop and join.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!http_->running()) {
        if (std::chrono::steady_clock::now() > deadline) return Fail("the server did not start");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return port;
}

void BackendServer::Stop() {
    http_->Stop();
}
