#include "net/NETREK.h"

#include <algorithm>

#include "net/ConnectionState.h"
#include "net/Intents.h"
#include "net/QueryText.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

namespace {

// The trace shows where a request went, never what it carried: a URL that
// brings its own query is cut before it.
std::string_view WithoutQuery(std::string_view url) {
    return url.substr(0, url.find('?'));
}

std::string EncodeJoined(std::string_view joined) {
    std::vector<std::string> pieces;
    if (!joined.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = joined.find('&', start);
            pieces.emplace_back(joined.substr(start, end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    return QueryText::Encode(pieces);
}

}  // namespace

NETREK::~NETREK() {
    if (!http_) return;
    for (auto& [ticket, requestId] : inFlight_) http_->Cancel(requestId);
}

void NETREK::FormQueryArgs(const std::vector<std::string>& _args) {
    std::string joined;
    for (std::size_t i = 0; i < _args.size(); ++i) {
        if (i > 0) joined += '&';
        joined += _args[i];
    }
    args = std::move(joined);
    query_ = QueryText::Encode(_args);
    queryFor_ = args;
}

std::optional<NETREK::Captured> NETREK::Take() {
    if (fetch.empty()) return std::nullopt;
    Captured captured{std::move(fetch), std::move(r)};
    fetch.clear();
    r = Response{};
    return captured;
}

void NETREK::POST(const std::string& _url, const std::vector<std::string>& _args) {
    url = _url;
    FormQueryArgs(_args);
    Send(HttpMethod::Post);
}

void NETREK::POST(const std::string& _url) {
    url = _url;
    Send(HttpMethod::Post);
}

void NETREK::GET(const std::string& _url, const std::vector<std::string>& _args) {
    url = _url;
    FormQueryArgs(_args);
    Send(HttpMethod::Get);
}

void NETREK::GET(const std::string& _url) {
    url = _url;
    Send(HttpMethod::Get);
}

void NETREK::Send(HttpMethod method) {
    Engine& engine = this->engine();
    Platform& platform = engine.platform();
    http_ = &platform.http;

    std::string trace = method == HttpMethod::Post ? "POST || " : "GET || ";
    trace += WithoutQuery(url);
    platform.log.Debug(trace);

    if (args != queryFor_) {
        query_ = EncodeJoined(args);
        queryFor_ = args;
    }

    const std::uint64_t ticket = ++lastTicket_;
    const ObjectId owner = id();
    // Completions never run inside Start(), so the ticket is registered in
    // time, and never after Cancel(), so the runner is alive when one runs.
    // Delivery still goes through the engine by id: it lands between frames,
    // and not at all if the runner dies before then.
    const Http::RequestId requestId =
        http_->Start(HttpRequest{method, url + "?" + query_}, [this, &engine, owner, ticket](HttpResponse response) {
            std::erase_if(inFlight_, [&](const auto& entry) { return entry.first == ticket; });
            engine.Post(owner, [this, response = std::move(response)]() mutable { Complete(std::move(response)); });
        });
    inFlight_.emplace_back(ticket, requestId);
}

void NETREK::Complete(HttpResponse response) {
    Platform& platform = engine().platform();
    Log& log = platform.log;
    // Only the backend's exchanges say whether the backend is reachable; a
    // provider feed or the address lookup lives elsewhere.
    ConnectionState* connection =
        url == Intents::EndpointUrl(platform.settings) ? ConnectionState::Find(engine()) : nullptr;
    if (response.networkFailure) {
        if (connection) connection->ReportFailure();
        log.Debug(response.error);
        return;
    }
    if (connection) connection->ReportSuccess();
    fetch = std::move(response.body);
    if (fetch.empty()) {
        r = Response{};
        return;
    }
    if (customResponseHandling) return;
    auto parsed = json::ReadObject<Response>(fetch);
    if (!parsed) {
        // The reason names the fault, never the body's text.
        log.Debug("Response is not a response record: " + parsed.error().message);
        return;
    }
    r = std::move(*parsed);
}
