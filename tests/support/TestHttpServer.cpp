/*
 * Runs a real HTTP or HTTPS server on a loopback port, so that a client can be tested over actual
 * sockets. The constructor returns only once the accept loop runs on its own thread. From then on
 * httplib's workers bring requests to Dispatch, which records them and picks a handler, while the
 * test thread adds routes and reads the record; one mutex guards both lists. PumpUntil drives the
 * client side meanwhile, and ClosedLoopbackPort supplies a port for connection failures.
 */
#include "support/TestHttpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
// httplib is built with a listen backlog of 5 and a few workers: bursts of
// parallel connects would wait for SYN retries, keep-alive would end after 5
// requests and an idle keep-alive connection would hold a worker for 5 s.
constexpr int kBacklog = 128;
constexpr std::size_t kWorkers = 32;
}  // namespace

TestHttpServer::TestHttpServer() : server_(std::make_unique<httplib::Server>()) {
    Listen();
}

TestHttpServer::TestHttpServer(const Tls& tls)
    : server_(std::make_unique<httplib::SSLServer>(tls.certificateFile.c_str(), tls.privateKeyFile.c_str())),
      scheme_("https") {
    // httplib reports a bad certificate or key through is_valid rather than by throwing, so it is
    // checked before anything listens.
    if (!server_->is_valid()) {
        std::fprintf(stderr, "TestHttpServer: cannot load the certificate or its key\n");
        std::abort();
    }
    Listen();
}

void TestHttpServer::Listen() {
    // httplib takes ownership of the pool returned here.
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(1000);
    server_->set_keep_alive_timeout(1);
    // httplib calls this while creating the socket, inside the bind below, so it must be set
    // before then. It is also where the descriptor is captured for the second listen call.
    server_->set_socket_options([this](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = sock;
    });
    auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
        Dispatch(request, response);
    };
    // Catch-all routes: httplib only sorts by method, and Dispatch matches the path itself, so
    // routes can be added while the server runs.
    server_->Get(".*", dispatch);
    server_->Post(".*", dispatch);
    server_->Put(".*", dispatch);
    server_->Delete(".*", dispatch);
    server_->Patch(".*", dispatch);

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        std::fprintf(stderr, "TestHttpServer: cannot bind a port on 127.0.0.1\n");
        std::abort();
    }
    // Listening again on a listening socket only raises its backlog.
    if (listenSocket_ >= 0) ::listen(listenSocket_, kBacklog);
    // The port is already bound and listening, so port_ is final before the thread starts.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "TestHttpServer: the server did not start\n");
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Stopping makes the accept loop return, and the join then waits for it, so no worker touches the
// routes or the mutex while they are destroyed. A handler that never returns would hang here.
TestHttpServer::~TestHttpServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

// Routes are tried in the order they were added, so a later one with an overlapping pattern does
// not replace an earlier one.
void TestHttpServer::Get(const std::string& pattern, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_.push_back({"GET", std::regex(pattern), std::move(handler)});
}

void TestHttpServer::Post(const std::string& pattern, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_.push_back({"POST", std::regex(pattern), std::move(handler)});
}

// Returns a copy, which stays valid while workers go on appending.
std::vector<TestHttpServer::Received> TestHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t TestHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

void TestHttpServer::Dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    // A copy whose `matches` holds the groups of the route's own pattern.
    httplib::Request routed = request;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler is looked up, so requests answered with 404 count too, and a
        // handler already sees its own request in the list.
        received_.push_back({request.method, request.path, request.target, request.headers, request.body});
        for (auto& route : routes_) {
            // The pattern must match the whole path, without the query: "/ip" takes "/ip?x=1" but
            // not "/ip/x". The groups point into routed.path, so routed must outlive the handler
            // call.
            if (route.method == request.method && std::regex_match(routed.path, routed.matches, route.pattern)) {
                // Copied, since a route added later may move the vector's elements.
                handler = route.handler;
                break;
            }
        }
    }
    // Run outside the lock: a handler may block or register further routes.
    if (handler) {
        handler(routed, response);
    } else {
        response.status = 404;
        response.set_content("no handler", "text/plain");
    }
}

// Completions run on the calling thread, inside Poll. The condition is tested after a poll and
// before the deadline, so even zero seconds gives it one chance.
bool PumpUntil(Http& http, std::function<bool()> done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        http.Poll();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int ClosedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system for a free one, and getsockname reads back which it chose.
    // Closing the socket leaves nothing listening there.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order and returned in the host's.
    return ntohs(address.sin_port);
}
