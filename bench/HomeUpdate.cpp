// The frame in which the home page takes in an update-check answer: 1,000
// new transactions merged into a history of 10,000, the state and the
// history file saved, the three cards drawn again; in memory, and as the
// longest of the frames that run until the saves are on a real disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "core/SaveController.h"
#include "home/HomeCanvas.h"
#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/FileStorage.h"
#include "platform/storage/ThreadFileWriter.h"
#include "support/FakePlatform.h"

namespace {

OfferClass::Transaction Record(int i) {
    return {"Offer title number " + std::to_string(i),
            "AdGateMedia",
            "tx-" + std::to_string(i),
            std::to_string(100000 + i),
            120 + i,
            "1",
            1'700'000'000 + i};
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

// The home page on the app that was just created, or null.
HomeCanvas* HomeOf(Engine& engine, ManualClock& clock, Controller& controller) {
    StepFrames(engine, clock, 3);
    Node* page = controller.objectPage.get();
    return page ? page->GetComponent<HomeCanvas>() : nullptr;
}

// 10,000 held records and the answer that brings 1,000 more.
std::vector<OfferClass::Transaction> HeldHistory() {
    std::vector<OfferClass::Transaction> history;
    for (int i = 0; i < 10'000; ++i) history.push_back(Record(i));
    return history;
}
std::string UpdateAnswerBody() {
    return json::WriteObject(NETREK::Response{"updateCheckedTransactions", UpdateAnswerData(10'000, 1'000)});
}

// Puts the held history back and lets the answer arrive, as it would between
// two frames; the runner's own parse of the body is not what is measured.
void ArriveAnswer(Controller& controller, HomeCanvas& home, FakeHttp& http, Engine& engine,
                  const std::vector<OfferClass::Transaction>& history, const std::string& body) {
    controller.transactions = history;
    home.GetUpdates();
    http.Respond(http.exchanges.size() - 1, 200, body);
    engine.DeliverCompletions();
}

void BM_HomeUpdateAnswer(benchmark::State& state) {
    FakePlatform fake;
    fake.storage.files["data.bin"] = SaveController().Encode();
    Engine engine(fake.platform);
    Controller& controller = CreateApplication(engine, MakeApplicationTemplates());
    HomeCanvas* home = HomeOf(engine, fake.clock, controller);
    if (!home) return state.SkipWithError("no home page");
    const std::vector<OfferClass::Transaction> history = HeldHistory();
    const std::string body = UpdateAnswerBody();

    for (auto _ : state) {
        state.PauseTiming();
        ArriveAnswer(controller, *home, fake.http, engine, history, body);
        state.ResumeTiming();
        home->Update();
    }
    if (controller.transactions.size() != 11'000) state.SkipWithError("the records were not merged");
}
BENCHMARK(BM_HomeUpdateAnswer)->Unit(benchmark::kMillisecond);

// Counts the work handed over and not yet answered, so the frames can run
// until every save has come back.
class CountingWriter final : public FileWriter {
public:
    explicit CountingWriter(FileWriter& inner) : inner_(inner) {}
    void Write(std::string_view name, std::string bytes, Done done) override {
        ++waiting;
        inner_.Write(name, std::move(bytes), Counted(std::move(done)));
    }
    void Delete(std::string_view name, Done done) override {
        ++waiting;
        inner_.Delete(name, Counted(std::move(done)));
    }
    void Deliver() override { inner_.Deliver(); }
    void Flush() override { inner_.Flush(); }
    int waiting = 0;

private:
    Done Counted(Done done) {
        return [this, done = std::move(done)](Result<void> r) {
            --waiting;
            if (done) done(std::move(r));
        };
    }
    FileWriter& inner_;
};

// The same answer with the saves going to files in a temporary directory
// (TMPDIR, else /tmp: on this machine the root disk) through the writer
// thread, or with arg 1 written on the frame thread as before. Reports the
// longest frame seen from the answer's frame until the writes are answered.
void BM_HomeUpdateAnswerFrames_Disk(benchmark::State& state) {
    const bool onFrameThread = state.range(0) == 1;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quillmark-bench-home-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    auto storage = FileStorage::Open(dir.string());
    if (!storage) return state.SkipWithError(storage.error().message.c_str());
    if (!storage->Write("/data.bin", SaveController().Encode())) return state.SkipWithError("cannot write");
    double longest = 0;
    int frames = 0;
    {
        FakePlatform fake;
        ThreadFileWriter thread(*storage);
        SyncFileWriter inline_(*storage);
        CountingWriter writer(onFrameThread ? static_cast<FileWriter&>(inline_) : thread);
        Platform platform{fake.clock,       fake.http,      fake.pictures, *storage,     writer,       fake.device,
                          fake.adMediation, fake.bannerAds, fake.log,      fake.culture, fake.settings};
        Engine engine(platform);
        Controller& controller = CreateApplication(engine, MakeApplicationTemplates());
        HomeCanvas* home = HomeOf(engine, fake.clock, controller);
        if (!home) return state.SkipWithError("no home page");
        const std::vector<OfferClass::Transaction> history = HeldHistory();
        const std::string body = UpdateAnswerBody();

        for (auto _ : state) {
            state.PauseTiming();
            ArriveAnswer(controller, *home, fake.http, engine, history, body);
            state.ResumeTiming();
            // The answer's frame, then frames until the saves are answered.
            do {
                const auto start = std::chrono::steady_clock::now();
                StepFrames(engine, fake.clock, 1);
                const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                longest = std::max(longest, took.count());
                ++frames;
            } while (writer.waiting > 0);
        }
        if (controller.transactions.size() != 11'000) state.SkipWithError("the records were not merged");
    }
    std::filesystem::remove_all(dir);
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HomeUpdateAnswerFrames_Disk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
