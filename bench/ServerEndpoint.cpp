// The local backend's own cost per request, without HTTP: the endpoint's
// decode, match, signature and token checks and the handler's SQLite work,
// for the update check every app run sends and for a purchase (a write
// transaction with a debit and two rows), alone and from 20 threads at once.

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "net/Intents.h"
#include "net/QueryText.h"
#include "server/BackendServer.h"
#include "server/core/Accounts.h"
#include "server/core/Ledger.h"

namespace {

class Backend {
public:
    Backend() : log(true), sv(Key()) {
        directory = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        if (!::mkdtemp(directory.data())) std::abort();
        ServerSettings settings;
        settings.signing_key = Key();
        settings.port = 0;
        settings.db = directory + "/backend.db";
        server = std::move(BackendServer::Create(settings, log).value());
        auto db = db::Open(settings.db, false);
        // Created now: a session idle since 1970 is refused.
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        auto session = accounts::Create(**db, "bench@example.org", sv.SHA256("password"), now, 1000).value();
        userId = session.user.userId;
        token = session.token;
        (void)(*db)->InTransaction<std::string>([&] {
            return ledger::Credit(**db, session.user.row,
                                  ledger::Entry{"Seed", "Bench", "", "seed", 2'000'000'000, "1", 1});
        });
    }
    ~Backend() {
        server.reset();
        std::filesystem::remove_all(directory);
    }
    static std::string Key() { return "benchKey000000000000000000000000000000001"; }
    Reply Answer(const std::vector<std::string>& arguments, HttpMethod method) {
        return server->endpoint().Answer(QueryText::Encode(arguments), method, "127.0.0.1");
    }

    ServerLog log;
    StringValidator sv;
    std::string directory;
    std::unique_ptr<BackendServer> server;
    std::string userId, token;
};

void BM_ServerCheckUpdates(benchmark::State& state) {
    Backend backend;
    auto arguments = Intents::CheckUpdates(backend.sv, backend.userId, backend.token);
    // The account's one history row (the seed credit) comes with every check.
    for (auto _ : state) {
        Reply reply = backend.Answer(arguments, HttpMethod::Post);
        if (reply.code != "updateCheckedTransactions") state.SkipWithError(reply.code.c_str());
    }
}
BENCHMARK(BM_ServerCheckUpdates)->Unit(benchmark::kMicrosecond);

void BM_ServerPurchase(benchmark::State& state) {
    Backend backend;
    auto arguments =
        Intents::Purchase(backend.sv, backend.userId, "bench@example.org", backend.token, 1, "Germany", "DE");
    for (auto _ : state) {
        Reply reply = backend.Answer(arguments, HttpMethod::Post);
        if (reply.code != "successPurchase") state.SkipWithError(reply.code.c_str());
    }
}
BENCHMARK(BM_ServerPurchase)->Unit(benchmark::kMicrosecond);

// Purchases from many threads at once: the write transactions queue for the
// one writer turn, so the wall time per purchase is what the turn costs.
void BM_ServerPurchaseContended(benchmark::State& state) {
    static Backend backend;
    static const auto arguments =
        Intents::Purchase(backend.sv, backend.userId, "bench@example.org", backend.token, 1, "Germany", "DE");
    for (auto _ : state) {
        Reply reply = backend.Answer(arguments, HttpMethod::Post);
        if (reply.code != "successPurchase") state.SkipWithError(reply.code.c_str());
    }
}
BENCHMARK(BM_ServerPurchaseContended)->Threads(20)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
