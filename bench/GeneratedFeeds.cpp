// The local backend's provider feeds with 10,000 generated offers each,
// without HTTP: a request once the feed's text is kept (every request after
// the first), and the first request for a count, which makes and writes the
// offers. Goal: a kept feed answered in well under 100 ms.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "net/Intents.h"
#include "net/QueryText.h"
#include "server/BackendServer.h"
#include "server/ServerLog.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/GeneratedOffers.h"

namespace {

// Used both as the server's setting and as the first count in the first-request benchmark.
constexpr int kOffers = 10'000;

// A backend with a database in a temporary directory of its own. Each benchmark function makes a
// new one, so no feed kept by an earlier run is carried over.
class Backend {
public:
    // The validator gets the same key as the server settings, so the server can verify what the
    // benchmark signs.
    Backend() : log(true), sv(Key()) {
        directory = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so directory holds the real path from
        // here on and the database path must be built after it.
        if (!::mkdtemp(directory.data())) std::abort();
        ServerSettings settings;
        settings.signing_key = Key();
        settings.port = 0;
        settings.db = directory + "/backend.db";
        settings.generated_offers = kOffers;
        // These ids come back in the paths and arguments of kFeeds; change both together.
        settings.providers.adgem_app_id = "bench-adgem";
        settings.providers.ayet_placement_id = "bench-placement";
        settings.providers.ayet_api_key = "bench-ayet";
        settings.providers.offertoro_pub_id = "bench-pub";
        settings.providers.offertoro_app_id = "1";
        settings.providers.offertoro_secret_key = "bench-secret";
        settings.providers.pollfish_api_key = "bench-pollfish";
        server = std::move(BackendServer::Create(settings, log).value());
        // A second connection to the server's database file, through which a benchmark changes the
        // offer count without going through a request.
        db = std::move(db::Open(settings.db, false).value());
    }
    ~Backend() {
        // Members are destroyed only after this body, so without the reset the server would still
        // exist while its directory is removed.
        server.reset();
        std::filesystem::remove_all(directory);
    }
    static std::string Key() { return "benchKey000000000000000000000000000000001"; }

    ServerLog log;
    StringValidator sv;
    std::string directory;
    std::unique_ptr<BackendServer> server;
    std::unique_ptr<db::Connection> db;
};

// One provider request: the handler to call directly, and the path and name=value arguments, not
// yet encoded, that Answer makes the target from.
struct FeedRequest {
    const char* name;
    void (*serve)(ServerContext&, const RouteRequest&, RouteResponse&);
    const char* path;
    std::vector<std::string> arguments;
};

// The benchmarks pick an entry by index, 0 to 3, so an added feed also needs a wider DenseRange at
// both registrations.
const FeedRequest kFeeds[] = {
    {"AdGem",
     offers::ServeAdgem,
     "/v1/wall/json",
     {"playerid=0123456789abcdef0123456789abcdef", "appid=bench-adgem", "platform=android"}},
    {"ayeT", offers::ServeAyet, "/offers/live/get/bench-placement", {"apiKey=bench-ayet", "ip=203.0.113.7"}},
    {"OfferToro",
     offers::ServeOfferToro,
     "/api/",
     {"pubid=bench-pub", "appid=1", "secretkey=bench-secret", "country=US", "platform=mobile"}},
    {"Pollfish",
     offers::ServePollfish,
     "/v2/device/register/true",
     {R"(json={"api_key":"bench-pollfish","request_uuid":"0123456789abcdef0123456789abcdef","locale":"US"})"}},
};

// Returns the size of the body, or 0 for a status other than 200, which callers treat as failure.
// For ayeT the target starts "/offers/live/get/bench-placement?apiKey=".
std::size_t Answer(Backend& backend, const FeedRequest& feed) {
    RouteRequest request;
    request.method = "GET";
    request.path = feed.path;
    request.target = std::string(feed.path) + "?" + QueryText::Encode(feed.arguments);
    request.clientAddress = "127.0.0.1";
    RouteResponse response;
    feed.serve(backend.server->context(), request, response);
    return response.status == 200 ? response.body.size() : 0;
}

void BM_GeneratedFeedKept(benchmark::State& state) {
    Backend backend;
    const FeedRequest& feed = kFeeds[state.range(0)];
    state.SetLabel(feed.name);
    // This untimed request makes the feed, so the loop below meets only the kept text.
    if (Answer(backend, feed) == 0) state.SkipWithError("no feed");
    std::size_t bytes = 0;
    for (auto _ : state) bytes = Answer(backend, feed);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GeneratedFeedKept)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// AdGate Media through the endpoint: the relay the app asks for its list.
void BM_GeneratedAdgatemediaKept(benchmark::State& state) {
    Backend backend;
    // Signed and encoded once, so the loop times the endpoint's answer and not the making of the
    // query.
    std::string query = QueryText::Encode(Intents::GetAdgatemediaOffers(backend.sv, "US"));
    for (auto _ : state) {
        Reply reply = backend.server->endpoint().Answer(query, HttpMethod::Post, "127.0.0.1");
        if (reply.code != "rAdgatemediaOffersReceived") state.SkipWithError(reply.code.c_str());
    }
}
BENCHMARK(BM_GeneratedAdgatemediaKept)->Unit(benchmark::kMillisecond);

// A new count each time, so every request makes its feed.
void BM_GeneratedFeedFirstRequest(benchmark::State& state) {
    Backend backend;
    const FeedRequest& feed = kFeeds[state.range(0)];
    state.SetLabel(feed.name);
    std::int64_t count = kOffers;
    for (auto _ : state) {
        // Storing the new count is kept out of the timing. The counts run 10,000, 9,999, 9,998 and
        // so on: none repeats within a run, yet the feed's size hardly changes.
        state.PauseTiming();
        (void)offers::SetGeneratedCount(*backend.db, count--);
        state.ResumeTiming();
        // The timed request, including this check, is the first one for its count.
        if (Answer(backend, feed) == 0) state.SkipWithError("no feed");
    }
}
BENCHMARK(BM_GeneratedFeedFirstRequest)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
