/*
 * Owns the loops, the worker pool and the connection counts, and brings them up and down in order.
 * Bind() comes before Run(), which starts one thread per loop and then blocks until Stop() sets
 * stopping_. The first loop accepts and hands each admitted socket to a loop in turn, where an
 * HttpConnection takes over; Respond() is what its tasks run on a worker. Stop() only begins the
 * shutdown, by posting StopLoop() to every loop and closing the pool; Run() then waits, joins the
 * threads and drops what is left.
 */
#include "server/http/HttpServer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <thread>

#include <fmt/format.h>

#include "server/http/HttpConnection.h"
#include "server/http/IoLoop.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// How long answers that were posted after the loops had been stopped get to
// reach their clients.
constexpr std::chrono::milliseconds kAnswerFlush{300};

HttpServer::HttpServer(const RouteTable& routes, ServerLog& log, HttpServerOptions options)
    : routes_(routes),
      log_(log),
      options_(options),
      limits_(options.maxConnections, options.maxConnectionsPerAddress),
      pool_(options.workers, options.maxQueuedRequests) {
    // One loop exists even when ioThreads is 0, since Bind(), Accept() and Run() use loops_[0].
    for (std::size_t i = 0; i < std::max<std::size_t>(1, options_.ioThreads); ++i)
        loops_.push_back(std::make_unique<IoLoop>());
}

// Workers are joined before the loops go, because their tasks post to them. limits_ is declared
// after loops_ and would be destroyed first, yet ~HttpConnection() still needs it, hence the
// explicit clear.
HttpServer::~HttpServer() {
    Stop();
    pool_.Join();
    // Connections still queued in a loop give their places back to limits_.
    loops_.clear();
}

Result<int> HttpServer::Bind(const std::string& address, int port) {
    boost::system::error_code ec;
    tcp::resolver resolver(loops_[0]->context);
    auto found =
        resolver.resolve(address, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) return Fail(fmt::format("cannot listen on {}:{}: {}", address, port, ec.message()));
    tcp::endpoint endpoint = found.begin()->endpoint();
    auto& acceptor = loops_[0]->acceptor.emplace(loops_[0]->context);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) {
        tcp::endpoint bound = acceptor.local_endpoint(ec);
        if (!ec) return static_cast<int>(bound.port());
    }
    // Run() starts accepting whenever an acceptor is set, so a failed one must not stay behind.
    loops_[0]->acceptor.reset();
    return Fail(fmt::format("cannot listen on {}:{}: {}", address, port, ec.message()));
}

void HttpServer::Accept() {
    IoLoop& loop = *loops_[0];
    // Sockets are dealt out in turn: with 3 loops they go to 0, 1, 2, 0. The socket belongs to the
    // target's context, while the accept handler runs on the first loop, whose thread alone
    // touches nextLoop_.
    IoLoop& target = *loops_[nextLoop_++ % loops_.size()];
    loop.acceptor->async_accept(target.context, [this, &target](boost::system::error_code ec, tcp::socket socket) {
        if (stopping_ || ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors: wait a little instead of spinning on the error.
            WarnSometimes("accept failed: " + ec.message());
            // The handler's copy of the pointer keeps the timer alive; destroying the timer would
            // cancel its wait.
            auto pause = std::make_shared<asio::steady_timer>(loops_[0]->context, std::chrono::milliseconds(50));
            pause->async_wait([this, pause](boost::system::error_code) {
                if (!stopping_) Accept();
            });
            return;
        }
        boost::system::error_code ignored;
        std::string address = socket.remote_endpoint(ignored).address().to_string();
        ConnectionLimits::Admission admission = limits_.TryAdmit(address);
        if (admission != ConnectionLimits::Admission::Admitted) {
            socket.close(ignored);
            WarnSometimes(admission == ConnectionLimits::Admission::OverTotal
                              ? fmt::format("connection refused: {} connections open", options_.maxConnections)
                              : fmt::format("connection refused: {} connections from one address",
                                            options_.maxConnectionsPerAddress));
        } else {
            socket.set_option(tcp::no_delay(true), ignored);
            // The connection is made on its own loop's thread, since Start() writes to that loop's
            // connections map.
            asio::post(target.context, [this, &target, socket = std::move(socket), address]() mutable {
                std::make_shared<HttpConnection>(*this, target, std::move(socket), std::move(address))->Start();
            });
        }
        Accept();
    });
}

void HttpServer::Run() {
    if (loops_[0]->acceptor)
        asio::post(loops_[0]->context, [this] {
            if (!stopping_) Accept();
        });
    std::vector<std::thread> threads;
    for (auto& loop : loops_) {
        threads.emplace_back([this, &loop] {
            loop->context.run();
            // Counted under stopMutex_ so that the timed wait below cannot miss the last loop
            // ending.
            std::lock_guard lock(stopMutex_);
            ++loopsEnded_;
            stopChanged_.notify_all();
        });
    }
    running_ = true;
    bool ended = false;
    {
        std::unique_lock lock(stopMutex_);
        stopChanged_.wait(lock, [this] { return stopping_.load(); });
        // The loops end by themselves once their connections are gone; what
        // is still open after the grace is dropped.
        ended = stopChanged_.wait_for(lock, options_.stopGrace, [this] { return loopsEnded_ == loops_.size(); });
        if (!ended)
            for (auto& loop : loops_) loop->context.stop();
    }
    // Joined outside the lock, which each ending thread needs to count itself.
    for (std::thread& thread : threads) thread.join();
    // A handler still running finishes its work (its transaction included).
    pool_.Join();
    // When all loops ended by themselves no answer is outstanding: a queued or running task holds
    // a work guard, which keeps its loop running.
    if (!ended) {
        // Handlers that outlasted the grace posted their answers to loops that
        // had been stopped: write those out, briefly, so the client learns how
        // its request ended instead of waiting on a connection nobody serves.
        threads.clear();
        for (auto& loop : loops_)
            threads.emplace_back([&loop] {
                // A stopped context runs nothing until restart(). run_for() returns sooner when no
                // work is left.
                loop->context.restart();
                loop->context.run_for(kAnswerFlush);
            });
        for (std::thread& thread : threads) thread.join();
    }
    running_ = false;
}

void HttpServer::Stop() {
    {
        std::lock_guard lock(stopMutex_);
        // Only the first call goes on. The flag is set under the mutex Run() waits with, so the
        // wake-up cannot fall between its check and its sleep.
        if (stopping_.exchange(true)) return;
        stopChanged_.notify_all();
    }
    // The acceptor and the connections belong to the loops' threads, so closing them is posted.
    // Closing the pool cancels the queued tasks, whose 503 answers are posted to the loops too.
    for (auto& loop : loops_) asio::post(loop->context, [this, raw = loop.get()] { StopLoop(*raw); });
    pool_.Close();
}

void HttpServer::StopLoop(IoLoop& loop) {
    boost::system::error_code ignored;
    if (loop.acceptor) loop.acceptor->close(ignored);
    // Closing erases from the map: collect first.
    std::vector<std::shared_ptr<HttpConnection>> open;
    for (auto& [raw, weak] : loop.connections)
        if (auto connection = weak.lock()) open.push_back(std::move(connection));
    for (auto& connection : open) connection->StopFromLoop();
    loop.work.reset();
}

RouteResponse HttpServer::Respond(RouteRequest& request) const {
    RouteResponse response;
    const RouteHandler* handler = routes_.Find(request);
    if (!handler) {
        log_.Warning(fmt::format("{} {} -> 404", request.method, request.path));
        response.status = 404;
        response.SetContent("not found", "text/plain");
        return response;
    }
    // An exception that left a worker's thread would end the process, so every kind is caught and
    // turned into a fresh 500, without what the handler had filled in.
    try {
        (*handler)(request, response);
    } catch (...) {
        log_.Error(fmt::format("{} {} failed with an exception", request.method, request.path));
        response = RouteResponse{};
        response.status = 500;
        response.SetContent(R"({"code":"serverError","data":""})", "application/json");
    }
    return response;
}

// Of five warnings within one second the first is logged and four are counted; the next one after
// that second adds "(and 4 more warnings)". All callers share this one limit whatever their text,
// and a count is held until another warning comes.
void HttpServer::WarnSometimes(const std::string& line) {
    auto now = std::chrono::steady_clock::now();
    long leftOut = 0;
    {
        std::lock_guard lock(warnMutex_);
        if (now - lastWarning_ < std::chrono::seconds(1)) {
            ++warningsLeftOut_;
            return;
        }
        lastWarning_ = now;
        leftOut = std::exchange(warningsLeftOut_, 0);
    }
    log_.Warning(leftOut == 0 ? line : fmt::format("{} (and {} more warnings)", line, leftOut));
}
