#pragma once
// A real HTTP server on a free port of 127.0.0.1 for tests that exercise the
// libcurl client or talk to the app over the wire. It serves from its own
// thread; handlers may be added at any time, also while it runs. Declare it
// before the clients that use it: a kept-alive connection still open when it
// stops holds its destructor up for about a second.

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/Http.h"

// A port on 127.0.0.1 that nothing listens on (taken and released at once).
int ClosedLoopbackPort();

class TestHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // What arrived, as the server parsed it; `target` is the request target
    // exactly as sent (path and raw query, nothing decoded).
    struct Received {
        std::string method;
        std::string path;
        std::string target;
        httplib::Headers headers;
        std::string body;
    };

    // PEM files of the certificate chain and its private key.
    struct Tls {
        std::string certificateFile;
        std::string privateKeyFile;
    };

    // Starts listening and returns once connections are accepted: plain HTTP,
    // or HTTPS with `tls`. Aborts the test program if it cannot listen.
    TestHttpServer();
    explicit TestHttpServer(const Tls& tls);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // `pattern` is a regular expression matched against the whole path, as in
    // httplib, and the handler finds its groups in `request.matches`. The
    // first matching route wins; unmatched requests get a 404.
    void Get(const std::string& pattern, Handler handler);
    void Post(const std::string& pattern, Handler handler);

    int port() const { return port_; }
    // "http://127.0.0.1:PORT", or "https://..." for a TLS server.
    std::string baseUrl() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

    std::vector<Received> Requests() const;
    std::size_t RequestCount() const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    void Listen();
    void Dispatch(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_ = "http";
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> listenSocket_{-1};
    mutable std::mutex mutex_;
    std::vector<Route> routes_;
    std::vector<Received> received_;
};

// Polls `http` (with a short sleep between calls) until `done` holds or
// `seconds` of real time have passed; true when `done` held.
bool PumpUntil(Http& http, std::function<bool()> done, double seconds = 5);
