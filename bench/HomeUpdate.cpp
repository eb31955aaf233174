// The frame in which the home page takes in an update-check answer: 1,000
// new transactions merged into a history of 10,000, the state and the
// history file written, the three cards drawn again.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "core/SaveController.h"
#include "home/HomeCanvas.h"
#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "support/FakePlatform.h"

namespace {

OfferClass::Transaction Record(int i) {
    return {"Offer title number " + std::to_string(i), "AdGateMedia", "tx-" + std::to_string(i),
            std::to_string(100000 + i), 120 + i, "1", 1'700'000'000 + i};
}

std::string UpdateAnswerData(int first, int count) {
    std::vector<OfferClass::Transaction> received;
    for (int i = first; i < first + count; ++i) received.push_back(Record(i));
    HomeCanvas::Root root;
    root.main.coins = "123456";
    root.main.coinsEarned = "234567";
    root.main.coinValue = "1000";
    root.main.coinBuyValue = "1000";
    root.transactions = json::WriteArray(received);
    return json::WriteObject(root);
}

void BM_HomeUpdateAnswer(benchmark::State& state) {
    FakePlatform fake;
    fake.storage.files["data.bin"] = SaveController().Encode();
    Engine engine(fake.platform);
    Controller& controller = CreateApplication(engine, MakeApplicationTemplates());
    StepFrames(engine, fake.clock, 3);
    Node* page = controller.objectPage.get();
    HomeCanvas* home = page ? page->GetComponent<HomeCanvas>() : nullptr;
    if (!home) return state.SkipWithError("no home page");

    std::vector<OfferClass::Transaction> history;
    for (int i = 0; i < 10'000; ++i) history.push_back(Record(i));
    const std::string body =
        json::WriteObject(NETREK::Response{"updateCheckedTransactions", UpdateAnswerData(10'000, 1'000)});

    for (auto _ : state) {
        state.PauseTiming();
        controller.transactions = history;
        // The answer arrives as it would between two frames; the runner's own
        // parse of the body is not what is measured.
        home->GetUpdates();
        fake.http.Respond(fake.http.exchanges.size() - 1, 200, body);
        engine.DeliverCompletions();
        state.ResumeTiming();
        home->Update();
    }
    if (controller.transactions.size() != 11'000) state.SkipWithError("the records were not merged");
}
BENCHMARK(BM_HomeUpdateAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
