#pragma once
// The request runner: every page or popup that talks to a server carries one
// on a node of its template and dies with it. The owner hands it a URL and an
// ordered argument list, then calls Take() every frame: it hands over a
// response that has arrived, once, and clears `fetch` and `r` so the next
// response starts from an empty record.
//
// The runner knows nothing of intents or signatures. Completions arrive
// between two frames, routed through the engine by the runner's id, so a
// response for a runner that has been destroyed is dropped unseen; the
// destructor also cancels the exchanges still in flight.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/http/Http.h"
#include "platform/json/JsonRecord.h"

class NETREK final : public Component {
    QM_COMPONENT(NETREK)
public:
    // The backend's answer to every intent: a status word and its payload.
    struct Response {
        std::string code;
        std::string data;
    };

    // A response as it arrived: the body and the record parsed from it (an
    // empty record when the body was not one, or with customResponseHandling).
    struct Captured {
        std::string text;
        Response record;
    };

    NETREK() = default;
    ~NETREK() override;

    void POST(const std::string& _url, const std::vector<std::string>& _args);
    // Sends the last argument list again, to a new URL.
    void POST(const std::string& _url);
    void GET(const std::string& _url, const std::vector<std::string>& _args);
    void GET(const std::string& _url);
    // Joins the list with "&" into `args` and prepares its wire form.
    void FormQueryArgs(const std::vector<std::string>& _args);

    // The response waiting, if any, handed over once: `fetch` and `r` are
    // cleared, so every response is acted on exactly once and a later body
    // that is not a record never replays this one's status word.
    std::optional<Captured> Take();

    Response r;                           // parsed from the last body that was a response record
    bool customResponseHandling = false;  // true: bodies are not parsed, the owner reads `fetch`
    std::string url;                      // of the last request started
    std::string args;                     // the last list as given, joined by "&"; never percent-encoded
    std::string fetch;                    // the last body; the owner clears it once handled

private:
    void Send(HttpMethod method);
    void Complete(HttpResponse response);

    // `args` as it travels: each key and value percent-encoded. `queryFor_`
    // is the `args` text it was made from, so an owner that rewrites `args`
    // by hand still sends what it wrote.
    std::string query_;
    std::string queryFor_;
    Http* http_ = nullptr;
    std::uint64_t lastTicket_ = 0;
    std::vector<std::pair<std::uint64_t, Http::RequestId>> inFlight_;
};

QM_JSON_RECORD(NETREK::Response, code, data)
