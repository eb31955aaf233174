/*
 * Gives every server process the in-process server's settings through a generated TOML file, then
 * fires one request at the processes from many threads and tallies the answers. SetUp must succeed
 * first, since SpreadAtOnce takes the ports from `processes`. TearDown stops the processes before
 * it prints their logs, and a failed start leaves `processes` null.
 */
#include "server/multi/MultiServerFixture.h"

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "net/QueryText.h"
#include "platform/json/JsonRecord.h"

namespace {

// Puts a backslash before quotes and backslashes, so a"b is written as "a\"b". Other characters,
// line breaks included, pass through unchanged.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The values of the in-process server that a request's answer depends on.
std::string SettingsText(const ServerSettings& s) {
    std::string t = "[server]\n";
    t += "bind = \"127.0.0.1\"\n";
    t += "signing_key = " + Quoted(s.signing_key) + "\n";
    t += "admin_access_code = " + Quoted(s.admin_access_code) + "\n";
    t += "password_iterations = " + std::to_string(s.password_iterations) + "\n";
    // A few workers are contention enough, and each holds a database
    // connection of the run's cluster.
    t += "workers = 4\n";
    t += "[providers]\n";
    const ServerSettings::Providers& p = s.providers;
    // The table holds pointers into `s`, which outlives the loop, so the values are not copied.
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, const std::string*>>{{"adgem_app_id", &p.adgem_app_id},
                                                                 {"ayet_placement_id", &p.ayet_placement_id},
                                                                 {"ayet_api_key", &p.ayet_api_key},
                                                                 {"offertoro_pub_id", &p.offertoro_pub_id},
                                                                 {"offertoro_app_id", &p.offertoro_app_id},
                                                                 {"offertoro_secret_key", &p.offertoro_secret_key},
                                                                 {"pollfish_api_key", &p.pollfish_api_key}})
        t += std::string(key) + " = " + Quoted(*value) + "\n";
    return t;
}

}  // namespace

void MultiServerFixture::SetUp() {
    const std::string settingsFile = directory + "/servers.toml";
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file before a process opens it.
    std::ofstream(settingsFile) << SettingsText(settings);
    auto started = ServerProcesses::Start({QM_SERVER_BINARY, settingsFile, Database(), directory}, kProcesses);
    ASSERT_TRUE(started) << started.error().message;
    processes = std::move(*started);
}

void MultiServerFixture::TearDown() {
    if (!processes) return;
    for (std::size_t i = 0; i < processes->size(); ++i) {
        auto stopped = processes->Stop(i);
        // Stop fails for a server that a test has already ended with Kill, and that is no error
        // here; a nonzero exit status is.
        if (stopped && *stopped != 0) ADD_FAILURE() << "server " << i << " exited with status " << *stopped;
    }
    // What the servers said (complete once they have stopped) is the first
    // thing a failure needs.
    if (HasFailure())
        for (std::size_t i = 0; i < processes->size(); ++i)
            std::fprintf(stderr, "server process %zu, last lines:\n%s", i, processes->LogTail(i).c_str());
    processes.reset();
}

std::map<std::string, int> MultiServerFixture::SpreadAtOnce(Intents::Id id, const std::vector<std::string>& arguments,
                                                            int times) const {
    const std::string target = "/Authenticate?" + QueryText::Encode(arguments);
    const bool get = Intents::SpecOf(id).method == HttpMethod::Get;
    std::mutex mutex;
    std::map<std::string, int> counts;
    // Holds the threads back until all have been created; otherwise early requests could finish
    // before later ones start, and nothing would be contended.
    std::atomic<bool> go{false};
    std::vector<std::thread> senders;
    for (int i = 0; i < times; ++i)
        senders.emplace_back([&, i] {
            // With three processes, requests 0, 3 and 6 go to process 0; twenty requests split 7,
            // 7 and 6.
            httplib::Client client("127.0.0.1", processes->port(static_cast<std::size_t>(i) % processes->size()));
            client.set_read_timeout(20);
            while (!go) std::this_thread::yield();
            // The arguments travel in the query string for both methods, so a POST has an empty
            // body.
            auto result = get ? client.Get(target) : client.Post(target, "", "application/x-www-form-urlencoded");
            auto answer = result ? json::ReadObject<NETREK::Response>(result->body) : Fail("no answer");
            // Locked after the answer is in, so the lock does not serialize the requests.
            std::lock_guard lock(mutex);
            ++counts[answer ? answer->code : std::string()];
        });
    go = true;
    for (std::thread& t : senders) t.join();
    return counts;
}
