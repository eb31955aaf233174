// Saving and loading the state with a long history: the save file, 10,000
// transactions and 1,000 My Offers records, in memory and on disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "platform/storage/FileStorage.h"
#include "support/FakePlatform.h"

namespace {

// A running app whose storage is `storage` (the fake one when null). Its
// writes are done at once on this thread, so a save costs here what it costs
// the writer thread in the app.
struct App {
    // Storage and writer must get the same target: with `storage` given, both point at it, so what
    // SaveAll writes is what Load reads back.
    explicit App(Storage* storage = nullptr)
        : writer(storage ? *storage : fake.storage), platform{fake.clock,       fake.http,
                                                              fake.pictures,    storage ? *storage : fake.storage,
                                                              writer,           fake.device,
                                                              fake.adMediation, fake.bannerAds,
                                                              fake.log,         fake.culture,
                                                              fake.settings} {
        controller = &CreateApplication(engine, MakeApplicationTemplates());
        // The start-up frames run on the still empty state; Fill comes after them, so the history
        // is not there while the app starts.
        StepFrames(engine, fake.clock, 3);
        Fill(*controller);
    }

    // Fill appends to the lists, so it is meant for one call per controller: a second one would
    // double them and fail the size check in RunLoad.
    static void Fill(Controller& c) {
        c.token = "0123456789abcdef0123456789abcdef";
        c.userId = "41";
        c.email = "someone@example.org";
        c.coins = 123456;
        // Every third transaction, from i = 0, gets "0" as its sixth field: 3,334 of the 10,000.
        for (int i = 0; i < 10'000; ++i)
            c.transactions.push_back({"Offer title number " + std::to_string(i), "AdGateMedia",
                                      "tx-" + std::to_string(i), std::to_string(100000 + i), 120 + i, i % 3 ? "1" : "0",
                                      1'700'000'000 + i});
        for (int i = 0; i < 1'000; ++i) {
            OfferClass::Offer o;
            // Set before the two URLs below, which are built from it. The ids 100000 to 100999
            // also occur as the fourth field of the first 1,000 transactions.
            o.id = std::to_string(100000 + i);
            o.title = "Play the game to level " + std::to_string(i % 40);
            o.provider = "AdGateMedia";
            o.reward = "0.53";
            o.requirements = "Install and reach the level within 14 days. New users only.";
            o.clickUrl = "https://offers.example/click?o=" + o.id + "&u=41&s=abcdef";
            o.photoUrl = "https://offers.example/img/" + o.id + ".png";
            o.status = i % 4 ? "1" : "0";
            c.myOffers.push_back(std::move(o));
        }
        for (int i = 0; i < 50; ++i) c.participatingGiveaways.push_back(std::to_string(i));
    }

    void SaveAll() {
        controller->Save();
        controller->SaveMyOffers();
        controller->SaveTransactions();
        controller->SaveGiveaways();
    }

    // Members are built in this order: writer reads fake, platform reads both, and engine reads
    // platform. Moving one above what it reads would use it unbuilt.
    FakePlatform fake;
    SyncFileWriter writer;
    Platform platform;
    Engine engine{platform};
    Controller* controller = nullptr;
};

void RunSave(benchmark::State& state, App& app) {
    for (auto _ : state) {
        app.SaveAll();
        // Inside the timed loop, so handing over the completions counts as part of a save.
        app.engine.DeliverCompletions();
    }
}

void RunLoad(benchmark::State& state, App& app) {
    // Untimed: it gives the loop something to read.
    app.SaveAll();
    for (auto _ : state) {
        // Without the clear, the 50 ids would be 100 after the first load and 150 after the
        // second, and each round would carry a longer list.
        app.controller->participatingGiveaways.clear();  // Load appends the ids
        benchmark::DoNotOptimize(app.controller->Load());
    }
    // Exact sizes, checked after the last round: a list that came back short, or that grew with
    // each load, fails the run.
    if (app.controller->transactions.size() != 10'000 || app.controller->myOffers.size() != 1'000)
        state.SkipWithError("the lists did not come back");
}

void BM_SaveState_Memory(benchmark::State& state) {
    App app;
    RunSave(state, app);
}
BENCHMARK(BM_SaveState_Memory)->Unit(benchmark::kMillisecond);

void BM_LoadState_Memory(benchmark::State& state) {
    App app;
    RunLoad(state, app);
}
BENCHMARK(BM_LoadState_Memory)->Unit(benchmark::kMillisecond);

// On disk each file is a temporary file, an fsync and a rename.
struct TempDir {
    // The process id keeps two runs at the same time apart. Only the path is formed here.
    TempDir() : path(std::filesystem::temp_directory_path() / ("quillmark-bench-" + std::to_string(getpid()))) {}
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void BM_SaveState_Disk(benchmark::State& state) {
    // Declared first so that it is destroyed last: the app and the storage are gone before the
    // directory is removed, also on the early return.
    TempDir dir;
    auto storage = FileStorage::Open(dir.path.string());
    if (!storage) return state.SkipWithError(storage.error().message.c_str());
    App app(&*storage);
    RunSave(state, app);
}
BENCHMARK(BM_SaveState_Disk)->Unit(benchmark::kMillisecond);

void BM_LoadState_Disk(benchmark::State& state) {
    TempDir dir;
    auto storage = FileStorage::Open(dir.path.string());
    if (!storage) return state.SkipWithError(storage.error().message.c_str());
    App app(&*storage);
    RunLoad(state, app);
}
BENCHMARK(BM_LoadState_Disk)->Unit(benchmark::kMillisecond);

}  // namespace
