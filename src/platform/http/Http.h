#pragma once
// Text exchanges over HTTP. An exchange is started, runs in the background and
// completes later: its completion runs from Poll(), which the engine calls
// once per frame between two frames, so completions never interrupt a
// component's step. Nothing here blocks the frame.

#include <cstdint>
#include <functional>
#include <string>

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    // The whole address, query string included. A POST carries an empty body
    // with the content type "application/x-www-form-urlencoded".
    std::string url;
};

struct HttpResponse {
    // True when no HTTP response arrived at all (refused, unresolved, timed
    // out, TLS failure, a refused address, an oversized body); `error` then
    // says why and `status` and `body` are empty.
    bool networkFailure = false;
    std::string error;
    long status = 0;   // the HTTP status code, 2xx, 4xx and 5xx alike
    std::string body;  // the body as received (UTF-8 text)
};

class Http {
public:
    using RequestId = std::uint64_t;
    using Completion = std::function<void(HttpResponse)>;

    virtual ~Http() = default;
    // Starts an exchange and returns at once; `done` runs exactly once from a
    // later Poll(), never from inside Start(), unless the exchange is cancelled.
    virtual RequestId Start(HttpRequest request, Completion done) = 0;
    // Abandons an exchange: its completion never runs. Unknown and finished
    // ids are ignored.
    virtual void Cancel(RequestId id) = 0;
    // Drives the transfers without waiting and runs the completions of the
    // exchanges that have ended.
    virtual void Poll() = 0;
};
