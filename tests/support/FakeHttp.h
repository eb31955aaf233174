#pragma once
// Scripted HTTP for unit tests: records every exchange and completes the ones
// a test answers at the next Poll(), as the real client would between frames.

#include <string>
#include <utility>
#include <vector>

#include "net/QueryText.h"
#include "platform/http/Http.h"

class FakeHttp final : public Http {
public:
    struct Exchange {
        RequestId id = 0;
        HttpRequest request;
        Completion done;
        bool cancelled = false;
        bool finished = false;
    };

    RequestId Start(HttpRequest request, Completion done) override {
        exchanges.push_back({++lastId_, std::move(request), std::move(done)});
        return lastId_;
    }
    void Cancel(RequestId id) override {
        for (auto& e : exchanges)
            if (e.id == id) e.cancelled = true;
    }
    void Poll() override {
        auto ready = std::move(ready_);
        ready_.clear();
        for (auto& [index, response] : ready) {
            Exchange& e = exchanges[index];
            if (e.cancelled || e.finished) continue;
            e.finished = true;
            e.done(std::move(response));
        }
    }

    // Completes exchange `index` (start order, from 0) at the next Poll().
    void Respond(std::size_t index, HttpResponse response) { ready_.emplace_back(index, std::move(response)); }
    void Respond(std::size_t index, long status, std::string body) {
        Respond(index, HttpResponse{false, {}, status, std::move(body)});
    }
    void FailNetwork(std::size_t index, std::string error) {
        Respond(index, HttpResponse{true, std::move(error), 0, {}});
    }
    const Exchange& last() const { return exchanges.back(); }

    std::vector<Exchange> exchanges;

private:
    RequestId lastId_ = 0;
    std::vector<std::pair<std::size_t, HttpResponse>> ready_;
};

// The argument list a request carries in its query, decoded as the backend
// reads it, one "key=value" text each; empty when the query does not decode.
inline std::vector<std::string> SentArguments(const HttpRequest& request) {
    const std::size_t mark = request.url.find('?');
    if (mark == std::string::npos) return {};
    auto pairs = QueryText::Decode(std::string_view(request.url).substr(mark + 1));
    std::vector<std::string> args;
    if (!pairs) return args;
    for (auto& p : *pairs) args.push_back(p.key + "=" + p.value);
    return args;
}
