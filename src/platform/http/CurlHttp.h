#pragma once
// The HTTP client on libcurl's multi interface, driven by Poll() once a frame.
// TLS peers are always verified (the system's CA store plus an optional extra
// bundle); plain http:// is allowed only to loopback hosts, because every
// request of this app carries the session token, and a redirect never leads
// from https:// to http://. A TLS failure and a refused redirect are warnings
// in the log, naming the address without its query.

#include <memory>
#include <string>

#include "platform/http/Http.h"

class Log;

struct CurlHttpOptions {
    std::string caFile;                // extra CA bundle; empty: the system store only
    long connectTimeoutSeconds = 15;
    long totalTimeoutSeconds = 60;
    long maxRedirects = 5;
    std::size_t maxBodyBytes = 16u << 20;  // larger bodies are a failure
};

class CurlHttp final : public Http {
public:
    CurlHttp(Log& log, CurlHttpOptions options = {});
    ~CurlHttp() override;
    RequestId Start(HttpRequest request, Completion done) override;
    void Cancel(RequestId id) override;
    void Poll() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
