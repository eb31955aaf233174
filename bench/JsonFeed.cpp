// Mapping a 10,000-offer feed into records against a bare simdjson DOM parse
// of the same bytes: the mapping should cost at most 1.5 times the bare parse.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace feedbench {

// The members a page reads; the feed carries about as many that it does not.
struct Offer {
    // The member names are also the feed's keys, as the text built in Feed() shows, so renaming
    // one means changing the other.
    std::int32_t id = 0;
    std::string name;
    std::string icon;
    std::string tracking_link;
    std::string conversion_instructions_short;
    std::string payout_usd;  // a number kept as its text
    double epc = 0;
};

// The top level of the feed. The benchmarks check the length of offers, or just that mapping
// succeeded, and do not compare num_offers with it.
struct Root {
    std::string status;
    std::int32_t num_offers = 0;
    std::vector<Offer> offers;
};

}  // namespace feedbench

// Lists the members to be mapped; a member added to the struct has to be added here too.
QM_JSON_RECORD(feedbench::Offer, id, name, icon, tracking_link, conversion_instructions_short, payout_usd, epc)
QM_JSON_RECORD(feedbench::Root, status, num_offers, offers)

namespace {

std::string Feed(int offers) {
    std::string text = R"({"status":"success","num_offers":)" + std::to_string(offers) + R"(,"offers":[)";
    for (int i = 0; i < offers; ++i) {
        std::string n = std::to_string(i);
        // A comma goes before each offer but the first, so the array has no trailing comma, which
        // JSON forbids.
        if (i) text += ',';
        text += R"({"id":)" + n + R"(,"store_id":"com.example.game)" + n +
                R"(","landing_page":"https://play.example.com/store/apps/details?id=com.example.game)" + n +
                R"(","icon":"https://cdn.example.com/icons/)" + n + R"(.png","name":"Offer number )" + n +
                R"( \u2013 reach level 10","description":"Install the game, play it and reach level 10 within )"
                R"(seven days of installing it.","tags":{"tab":"games"},"platforms":["android"],)"
                R"("conversion_instructions_short":"Reach level 10","payout_usd":)" +
                std::to_string(i % 50) + "." + std::to_string(10 + i % 90) + R"(,"epc":0.)" + std::to_string(i % 97) +
                R"(,"tracking_link":"https://track.example.com/click?offer=)" + n +
                R"(&sub={subid}","created":"2024-01-02 03:04:05","require_reservation":false})";
    }
    text += "]}";
    return text;
}

// Built on the first call and then shared. Callers fetch it before their timed loops, so
// generating it is not measured.
const std::string& FeedText() {
    static const std::string text = Feed(10000);
    return text;
}

void BareDomParse(benchmark::State& state) {
    const std::string& text = FeedText();
    // simdjson may read past the end of its input and needs padding there. The padded copy is made
    // before the loop, so the bare figure leaves it out.
    simdjson::padded_string padded(text);
    // One parser serves all iterations and can reuse its buffers, so their first allocation weighs
    // little in the average.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BareDomParse)->Unit(benchmark::kMillisecond);

void ReadObjectRoot(benchmark::State& state) {
    const std::string& text = FeedText();
    for (auto _ : state) {
        // Comparing the count as well catches a mapping that succeeds but loses offers.
        auto root = json::ReadObject<feedbench::Root>(text);
        if (!root || root->offers.size() != 10000) state.SkipWithError("mapping failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadObjectRoot)->Unit(benchmark::kMillisecond);

// Both in turn, each iteration: on a shared machine the two timings of one
// iteration see the same load, so their ratio is steadier than two runs'.
void MappingOverBareParse(benchmark::State& state) {
    const std::string& text = FeedText();
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    std::vector<double> ratios;
    double bare = 0, mapped = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
        auto t1 = std::chrono::steady_clock::now();
        {
            auto records = json::ReadObject<feedbench::Root>(text);
            if (!records) state.SkipWithError("mapping failed");
            benchmark::DoNotOptimize(records);
        }
        // Taken after the block closes, so the mapped time includes freeing the 10,000 records as
        // well as filling them.
        auto t2 = std::chrono::steady_clock::now();
        double a = std::chrono::duration<double, std::milli>(t1 - t0).count();
        double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
        bare += a;
        mapped += b;
        // The ratio is formed per iteration: 4 ms bare and 6 ms mapped would give 1.5.
        ratios.push_back(b / a);
    }
    std::sort(ratios.begin(), ratios.end());
    // The means show absolute cost, but a single slow iteration can shift them, which the median
    // below resists.
    state.counters["bare_ms"] = bare / static_cast<double>(state.iterations());
    state.counters["mapped_ms"] = mapped / static_cast<double>(state.iterations());
    // With 200 sorted ratios this reads index 100, the upper of the two middle values. The empty
    // case is caught before indexing.
    state.counters["median_ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
// A fixed count gives the median the same number of samples in each run.
BENCHMARK(MappingOverBareParse)->Unit(benchmark::kMillisecond)->Iterations(200);

// Measures the opposite direction. The records are read once before the loop, so only writing
// them, and freeing the text, is timed.
void WriteArrayOffers(benchmark::State& state) {
    auto root = json::ReadObject<feedbench::Root>(FeedText());
    if (!root) {
        state.SkipWithError("mapping failed");
        // Leaves before the loop, because root holds no records to write.
        return;
    }
    for (auto _ : state) {
        std::string text = json::WriteArray(root->offers);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(WriteArrayOffers)->Unit(benchmark::kMillisecond);

}  // namespace
