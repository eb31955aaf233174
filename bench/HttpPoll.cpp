// The HTTP client's share of a frame: an idle Poll(), and one warm exchange
// with a server on 127.0.0.1 polled until it completes (the frame loop polls
// once a frame, so a warm request costs about one frame of latency there).

#include <benchmark/benchmark.h>

#include "platform/http/CurlHttp.h"
#include "platform/log/Log.h"
#include "support/TestHttpServer.h"

namespace {

void BM_HttpPollIdle(benchmark::State& state) {
    MemoryLog log;
    CurlHttp http(log);
    for (auto _ : state) http.Poll();
}
BENCHMARK(BM_HttpPollIdle);

void BM_HttpPollWith30InFlight(benchmark::State& state) {
    TestHttpServer server;
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        res.set_content("{}", "application/json");
    });
    MemoryLog log;
    CurlHttp http(log);
    int inFlight = 0;
    auto start = [&] {
        ++inFlight;
        http.Start({HttpMethod::Get, server.baseUrl() + "/slow"}, [&](HttpResponse) { --inFlight; });
    };
    for (int i = 0; i < 30; ++i) start();
    for (auto _ : state) {
        http.Poll();
        while (inFlight < 30) start();
    }
    PumpUntil(
        http, [&] { return inFlight == 0; }, 5);
}
BENCHMARK(BM_HttpPollWith30InFlight)->Iterations(20000);

void BM_HttpWarmRoundTrip(benchmark::State& state) {
    TestHttpServer server;
    server.Post("/Authenticate", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"code":"updateCheckedNoTransactions","data":""})", "application/json");
    });
    MemoryLog log;
    CurlHttp http(log);
    const std::string url = server.baseUrl() + "/Authenticate?intent=CheckUpdates&userId=17";
    for (auto _ : state) {
        bool done = false;
        http.Start({HttpMethod::Post, url}, [&](HttpResponse) { done = true; });
        while (!done) http.Poll();
    }
}
BENCHMARK(BM_HttpWarmRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
