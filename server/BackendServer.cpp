#include "server/BackendServer.h"

#include <sys/socket.h>

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "server/db/BackendDatabase.h"

namespace {

// cpp-httplib's defaults would distort every figure: Nagle on, keep-alive
// ending after 5 requests, a listen backlog of 5, a worker pool smaller than
// the clients a load test opens.
constexpr int kBacklog = 512;
constexpr std::size_t kWorkers = 64;
constexpr std::size_t kPoolConnections = kWorkers;  // no worker ever waits for one
constexpr std::size_t kMaxBody = 64 * 1024;         // requests carry their arguments in the query

std::int64_t UnixNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

BackendServer::BackendServer(const ServerSettings& settings, ServerLog& log)
    : settings_(settings), log_(log), validator_(settings.signing_key) {}

BackendServer::~BackendServer() {
    Stop();
    if (thread_.joinable()) thread_.join();
}

Result<std::unique_ptr<BackendServer>> BackendServer::Create(const ServerSettings& settings, ServerLog& log) {
    std::unique_ptr<BackendServer> server(new BackendServer(settings, log));
    std::string path = settings.db.empty() ? DefaultDatabasePath() : settings.db;
    server->settings_.db = path;
    auto opened = OpenBackendDatabase(path, server->settings_);
    if (!opened) return Failure(opened.error());
    opened->reset();
    auto pool = db::Pool::Open(path, kPoolConnections);
    if (!pool) return Failure(pool.error());
    server->pool_ = std::move(*pool);
    server->context_.reset(
        new ServerContext{server->settings_, *server->pool_, log, server->validator_, settings.public_url, UnixNow});
    for (const ServerModule& module : Modules())
        if (module.registerIntents) module.registerIntents(server->intents_);
    server->endpoint_ = std::make_unique<Endpoint>(*server->context_, server->intents_);

    httplib::Server& http = server->http_;
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100000);
    // An idle kept-alive connection holds its worker, and a stop waits for
    // it, up to this long.
    http.set_keep_alive_timeout(1);
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    http.set_payload_max_length(kMaxBody);
    http.set_socket_options([raw = server.get()](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        raw->listenSocket_ = sock;
    });
    auto endpoint = [raw = server.get()](const httplib::Request& request, httplib::Response& response) {
        raw->endpoint_->Handle(request, response);
    };
    http.Get("/Authenticate", endpoint);
    http.Post("/Authenticate", endpoint);
    for (const ServerModule& module : Modules())
        if (module.registerRoutes) module.registerRoutes(http, *server->context_);
    http.set_exception_handler(
        [&log](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
            log.Error(fmt::format("{} {} failed with an exception", request.method, request.path));
            response.status = 500;
            response.set_content(R"({"code":"serverError","data":""})", "application/json");
        });
    http.set_error_handler([&log](const httplib::Request& request, httplib::Response& response) {
        if (response.status == 404) {
            log.Warning(fmt::format("{} {} -> 404", request.method, request.path));
            response.set_content("not found", "text/plain");
        }
    });
    return server;
}

Result<int> BackendServer::Bind() {
    int port = settings_.port == 0 ? http_.bind_to_any_port(settings_.bind)
                                   : (http_.bind_to_port(settings_.bind, settings_.port) ? settings_.port : -1);
    if (port <= 0) return Fail(fmt::format("cannot listen on {}:{}", settings_.bind, settings_.port));
    // Listening again on a listening socket only raises its backlog.
    if (listenSocket_ >= 0) ::listen(listenSocket_, kBacklog);
    port_ = port;
    if (context_->publicUrl.empty()) {
        bool v6 = settings_.bind.find(':') != std::string::npos;
        context_->publicUrl = v6 ? fmt::format("http://[{}]:{}", settings_.bind, port)
                                 : fmt::format("http://{}:{}", settings_.bind, port);
    }
    return port;
}

void BackendServer::Serve() {
    http_.listen_after_bind();
}

Result<int> BackendServer::Start() {
    auto port = Bind();
    if (!port) return port;
    thread_ = std::thread([this] { Serve(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!http_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) return Fail("the server did not start");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return port;
}

void BackendServer::Stop() {
    http_.stop();
}
