#pragma once
// A quillmark-server in-process on a free port of 127.0.0.1 with a fresh
// database in a temporary directory, and the client's own request runner
// (NETREK over libcurl, stepped by a real engine) to talk to it.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/Intents.h"
#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Engine.h"
#include "platform/http/CurlHttp.h"
#include "server/BackendServer.h"
#include "server/ServerLog.h"
#include "server/core/Accounts.h"
#include "server/support/TestDatabase.h"
#include "support/FakePlatform.h"

// The values every server test runs with (the client's test signing key).
ServerSettings TestServerSettings();

class ServerFixture : public ::testing::Test {
protected:
    ServerFixture();
    explicit ServerFixture(ServerSettings settings);
    ~ServerFixture() override;

    // What the client's runner captured.
    struct Answer {
        bool arrived = false;  // false: nothing within the time limit
        std::string fetch;     // the raw body
        NETREK::Response r;    // parsed {code, data}
    };

    // Sends `arguments` with the catalogue's method for `id` (to the endpoint,
    // or to `url` when given) and runs frames until the answer arrives.
    Answer Send(Intents::Id id, const std::vector<std::string>& arguments, const std::string& url = "");

    // The same exchange without the client, from any thread: the arguments
    // percent-encoded as the client does, the method of the catalogue.
    httplib::Result SendRaw(Intents::Id id, const std::vector<std::string>& arguments) const;
    // The same request sent `times` times at once, from as many threads:
    // how many answers carried each status word ("" for no answer or a body
    // that is not a response record).
    std::map<std::string, int> SendAtOnce(Intents::Id id, const std::vector<std::string>& arguments, int times) const;
    // One answer of many sent at once, and how long it took.
    struct Timed {
        std::string code;
        double ms = 0;
    };
    // `threads` threads started together, each sending `each` requests of
    // `id` one after another straight to the endpoint (no HTTP), as if from
    // `clientAddress`; the arguments of thread t, request i are arguments(t, i).
    std::vector<Timed> AnswerAtOnce(int threads, int each, Intents::Id id,
                                    const std::function<std::vector<std::string>(int, int)>& arguments,
                                    const std::string& clientAddress = "127.0.0.1") const;
    // Tests that assert a latency figure run alone (ctest's server.timing),
    // never beside the rest of the suite, whose load would decide them:
    //     if (!TimingRun()) GTEST_SKIP() << kTimingSkip;
    static bool TimingRun() { return std::getenv("QM_TIMING_TESTS") != nullptr; }
    static constexpr const char* kTimingSkip = "a latency figure: run alone by the server.timing test";
    // The p-th percentile (0 to 100) of the latencies.
    static double Percentile(const std::vector<Timed>& answers, double p);
    // A plain GET of a path and query on the server (provider feeds, pictures).
    httplib::Result Get(const std::string& pathAndQuery) const;

    struct Account {
        std::string email;
        std::string password;        // as typed
        std::string passwordDigest;  // what the client sends
        std::string userId;
        std::string token;
    };
    // Registers a new account through CreateAccount (a fresh address unless
    // one is given) and reads userId and token from the answer.
    Account Register(const std::string& email = "");
    // Gives an account coins directly in the database (a credited transaction).
    void GiveCoins(const Account& account, std::int64_t coins);
    accounts::User UserOf(const Account& account);

    // A connection of its own to the server's database.
    db::Connection& Db();

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(server->port()); }
    std::string EndpointUrl() const { return BaseUrl() + "/Authenticate"; }
    std::vector<std::string> LogLines() const { return log.LinesForTesting(); }

    ServerSettings settings;
    StringValidator sv;
    std::string directory;
    // Outlives the server, whose connections go before its schema does.
    std::unique_ptr<TestDatabase> database;
    ServerLog log{true, true};
    std::unique_ptr<BackendServer> server;

private:
    FakePlatform fake;
    CurlHttp curl{fake.log};
    Platform platform{fake.clock,       curl,           fake.pictures, fake.storage, fake.fileWriter, fake.device,
                      fake.adMediation, fake.bannerAds, fake.log,      fake.culture, fake.settings};
    Engine engine{platform};
    NETREK* runner = nullptr;
    std::unique_ptr<db::Connection> db_;
    int accounts_ = 0;
};
