// Mapping a 10,000-offer feed into records against a bare simdjson DOM parse
// of the same bytes: the mapping should cost at most twice the bare parse.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace feedbench {

// The members a page reads; the feed carries about as many that it does not.
struct Offer {
    std::int32_t id = 0;
    std::string name;
    std::string icon;
    std::string tracking_link;
    std::string conversion_instructions_short;
    std::string payout_usd;  // a number kept as its text
    double epc = 0;
};

struct Root {
    std::string status;
    std::int32_t num_offers = 0;
    std::vector<Offer> offers;
};

}  // namespace feedbench

QM_JSON_RECORD(feedbench::Offer, id, name, icon, tracking_link, conversion_instructions_short, payout_usd, epc)
QM_JSON_RECORD(feedbench::Root, status, num_offers, offers)

namespace {

std::string Feed(int offers) {
    std::string text = R"({"status":"success","num_offers":)" + std::to_string(offers) + R"(,"offers":[)";
    for (int i = 0; i < offers; ++i) {
        std::string n = std::to_string(i);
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

const std::string& FeedText() {
    static const std::string text = Feed(10000);
    return text;
}

void BareDomParse(benchmark::State& state) {
    const std::string& text = FeedText();
    simdjson::padded_string padded(text);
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
        auto root = json::ReadObject<feedbench::Root>(text);
        if (!root || root->offers.size() != 10000) state.SkipWithError("mapping failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadObjectRoot)->Unit(benchmark::kMillisecond);

void WriteArrayOffers(benchmark::State& state) {
    auto root = json::ReadObject<feedbench::Root>(FeedText());
    if (!root) {
        state.SkipWithError("mapping failed");
        return;
    }
    for (auto _ : state) {
        std::string text = json::WriteArray(root->offers);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(WriteArrayOffers)->Unit(benchmark::kMillisecond);

}  // namespace
