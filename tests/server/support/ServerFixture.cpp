/*
 * Runs a real server inside the test process and reaches it by three routes. Send goes through the
 * client's runner and steps the engine on the calling thread; SendRaw and Get open an HTTP client
 * of their own for each call; AnswerAtOnce calls the endpoint directly. The constructor prepares
 * the directory, the database and the server in that order, because each needs the one before.
 * Db() opens a separate connection to the same database, through which GiveCoins and UserOf work
 * without a request.
 */
#include "server/support/ServerFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "net/QueryText.h"
#include "platform/engine/Node.h"
#include "platform/json/JsonRecord.h"
#include "server/core/Ledger.h"

ServerSettings TestServerSettings() {
    ServerSettings s;
    s.bind = "127.0.0.1";
    // Port 0 lets the system pick a free port, so test processes can run side by side; the port in
    // use is read from server->port().
    s.port = 0;
    s.signing_key = TestSettings().backend.signing_key;
    s.admin_access_code = "test-admin-code";
    // Keeps registrations fast; the production cost is a setting too.
    s.password_iterations = 1000;
    s.providers.adgem_app_id = "test-adgem-app";
    s.providers.ayet_placement_id = "test-ayet-placement";
    s.providers.ayet_api_key = "test-ayet-key";
    s.providers.offertoro_pub_id = "test-offertoro-pub";
    s.providers.offertoro_app_id = "test-offertoro-app";
    s.providers.offertoro_secret_key = "test-offertoro-secret";
    s.providers.pollfish_api_key = "test-pollfish-key";
    return s;
}

ServerFixture::ServerFixture() : ServerFixture(TestServerSettings()) {}

// settings is declared before sv, so it is initialised first and sv can take the signing key from
// it; by then s has been moved from.
ServerFixture::ServerFixture(ServerSettings s) : settings(std::move(s)), sv(settings.signing_key) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-server-XXXXXX").string();
    // mkdtemp replaces the X characters in the string's own buffer, so pattern holds the real
    // directory name only after this call.
    if (!::mkdtemp(pattern.data())) std::abort();
    directory = pattern;
    database = std::make_unique<TestDatabase>(directory);
    // Has to be set before Create receives the settings; Db() later opens the same target.
    settings.db = database->target();
    auto created = BackendServer::Create(settings, log);
    if (!created) {
        ADD_FAILURE() << "server: " << created.error().message;
        std::abort();
    }
    server = std::move(*created);
    if (auto started = server->Start(); !started) {
        ADD_FAILURE() << "server: " << started.error().message;
        std::abort();
    }
    auto root = std::make_unique<Node>("page");
    runner = &root->AddComponent<NETREK>();
    engine.Instantiate(std::move(root), Layer::Page);
}

ServerFixture::~ServerFixture() {
    // The members after `server` (the client and its kept-alive connection)
    // go first, so the server's workers are free when it stops.
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

// A non-empty fetch is the only sign that an answer came, so the old one is cleared before
// sending. An empty body therefore looks like no answer: the loop runs to its 20-second limit and
// arrived stays false.
ServerFixture::Answer ServerFixture::Send(Intents::Id id, const std::vector<std::string>& arguments,
                                          const std::string& url) {
    runner->fetch.clear();
    runner->r = {};
    Intents::Send(*runner, url.empty() ? EndpointUrl() : url, id, arguments);
    Answer answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Each pass gives the engine a sixtieth of a second but sleeps only half a millisecond, so
        // engine time can run ahead of the deadline, which follows the real clock.
        engine.RunFrame(1.0f / 60.0f);
        if (!runner->fetch.empty()) {
            answer.arrived = true;
            answer.fetch = runner->fetch;
            answer.r = runner->r;
            runner->fetch.clear();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return answer;
}

// Touches neither the runner nor the engine, which lets SendAtOnce call it from many threads.
httplib::Result ServerFixture::SendRaw(Intents::Id id, const std::vector<std::string>& arguments) const {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(20);
    std::string target = "/Authenticate?" + QueryText::Encode(arguments);
    if (Intents::SpecOf(id).method == HttpMethod::Get) return client.Get(target);
    // A POST carries its arguments in the query string as well and leaves the body empty.
    return client.Post(target, "", "application/x-www-form-urlencoded");
}

std::map<std::string, int> ServerFixture::SendAtOnce(Intents::Id id, const std::vector<std::string>& arguments,
                                                     int times) const {
    std::mutex mutex;
    std::map<std::string, int> counts;
    std::atomic<bool> go{false};
    std::vector<std::thread> senders;
    for (int i = 0; i < times; ++i)
        senders.emplace_back([&] {
            while (!go) std::this_thread::yield();
            auto result = SendRaw(id, arguments);
            auto answer = result ? json::ReadObject<NETREK::Response>(result->body) : Fail("no answer");
            // Taken only for counting; held during SendRaw, it would make the requests run one
            // after another.
            std::lock_guard lock(mutex);
            ++counts[answer ? answer->code : std::string()];
        });
    // The threads spin until this is set, so the time spent creating them does not spread the
    // requests out.
    go = true;
    for (std::thread& t : senders) t.join();
    return counts;
}

std::vector<ServerFixture::Timed> ServerFixture::AnswerAtOnce(
    int threads, int each, Intents::Id id, const std::function<std::vector<std::string>(int, int)>& arguments,
    const std::string& clientAddress) const {
    // Sized before any thread starts: each thread appends only to its own element, so no lock is
    // needed.
    std::vector<std::vector<Timed>> perThread(threads);
    std::atomic<bool> go{false};
    std::vector<std::thread> senders;
    const HttpMethod method = Intents::SpecOf(id).method;
    for (int t = 0; t < threads; ++t)
        senders.emplace_back([&, t] {
            std::vector<std::string> queries;
            // Queries are built before the start signal to keep that work out of the measured
            // times. Several threads call arguments at once, so it must not change shared state
            // unguarded.
            for (int i = 0; i < each; ++i) queries.push_back(QueryText::Encode(arguments(t, i)));
            while (!go) std::this_thread::yield();
            for (const std::string& query : queries) {
                auto started = std::chrono::steady_clock::now();
                Reply reply = server->endpoint().Answer(query, method, clientAddress);
                std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
                perThread[t].push_back({reply.code, took.count()});
            }
        });
    go = true;
    for (std::thread& t : senders) t.join();
    std::vector<Timed> all;
    // The result is grouped by thread, not ordered by time.
    for (auto& answers : perThread) all.insert(all.end(), answers.begin(), answers.end());
    return all;
}

double ServerFixture::Percentile(const std::vector<Timed>& answers, double p) {
    if (answers.empty()) return 0;
    std::vector<double> ms;
    for (const Timed& a : answers) ms.push_back(a.ms);
    std::sort(ms.begin(), ms.end());
    // Adding 0.5 before the cast rounds to the nearest index. With 10 answers, p = 95 gives 0.95 *
    // 9 + 0.5 = 9.05, so index 9, the slowest.
    auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(ms.size() - 1) + 0.5);
    return ms[std::min(index, ms.size() - 1)];
}

httplib::Result ServerFixture::Get(const std::string& pathAndQuery) const {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(20);
    return client.Get(pathAndQuery);
}

ServerFixture::Account ServerFixture::Register(const std::string& email) {
    Account account;
    // The counter advances only for generated addresses, so an account with a given address reuses
    // the current number in its password.
    account.email = email.empty() ? "user" + std::to_string(++accounts_) + "@example.org" : email;
    account.password = "correct horse " + std::to_string(accounts_);
    account.passwordDigest = sv.SHA256(account.password);
    Answer answer = Send(Intents::Id::CreateAccount, Intents::CreateAccount(sv, account.email, account.passwordDigest));
    // Does not stop the function when it fails, so the caller may get an account whose userId and
    // token were read from a refusal.
    EXPECT_EQ(answer.r.code, "accountCreated") << answer.fetch;
    account.userId = sv.DecodeVar(answer.r.data, "userId");
    account.token = sv.DecodeVar(answer.r.data, "token");
    return account;
}

void ServerFixture::GiveCoins(const Account& account, std::int64_t coins) {
    accounts::User user = UserOf(account);
    // The credit runs inside a transaction on the test's own connection, and a failed one ends
    // this function with a recorded failure.
    auto credited = Db().InTransaction<std::string>([&] {
        return ledger::Credit(Db(), user.row, ledger::Entry{"Test credit", "Test", "", "test", coins, "1", 0});
    });
    ASSERT_TRUE(credited) << credited.error().message;
}

accounts::User ServerFixture::UserOf(const Account& account) {
    auto user = accounts::FindByUserId(Db(), account.userId);
    // The outer check covers a failed query, the inner one a missing account; both yield a default
    // User and the test continues.
    if (!user || !*user) {
        ADD_FAILURE() << "no account " << account.userId;
        return {};
    }
    return **user;
}

db::Connection& ServerFixture::Db() {
    // Opened on first use and then kept, without a lock, so first calls must not come from several
    // threads at once.
    if (!db_) {
        auto opened = db::Open(settings.db, false);
        if (!opened) {
            ADD_FAILURE() << opened.error().message;
            std::abort();
        }
        db_ = std::move(*opened);
    }
    return *db_;
}
