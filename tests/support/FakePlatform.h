#pragma once
// A Platform of fakes for unit tests: manual clock, scripted HTTP, in-memory
// storage, pictures completed by hand, a recording ad-mediation SDK and banner SDK, a device that
// records the addresses it was asked to open, a log kept
// in memory, and the real ICU culture of en_US (deterministic: rendered in UTC).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/time/IcuCulture.h"
#include "support/FakeAdMediation.h"
#include "support/FakeAds.h"
#include "support/FakeHttp.h"

class MemoryStorage final : public Storage {
public:
    bool Exists(std::string_view name) const override { return files.contains(Key(name)); }
    Result<std::string> Read(std::string_view name) const override {
        auto it = files.find(Key(name));
        if (it == files.end()) return Fail("no such file: " + Key(name));
        return it->second;
    }
    Result<void> Write(std::string_view name, std::string_view bytes) override {
        files[Key(name)] = std::string(bytes);
        return {};
    }
    Result<void> Delete(std::string_view name) override {
        files.erase(Key(name));
        return {};
    }
    Result<void> Rename(std::string_view from, std::string_view to) override {
        auto it = files.find(Key(from));
        if (it == files.end()) return Fail("no such file: " + Key(from));
        std::string bytes = std::move(it->second);
        files.erase(it);
        files[Key(to)] = std::move(bytes);
        return {};
    }
    std::string PathOf(std::string_view name) const override { return "mem:/" + Key(name); }
    static std::string Key(std::string_view name) {
        if (!name.empty() && name.front() == '/') name.remove_prefix(1);
        return std::string(name);
    }
    std::map<std::string, std::string> files;
};

// Does each write and removal at once, so the files are as they will be, and
// holds its result for the next delivery, as the threaded writer would.
class SyncFileWriter final : public FileWriter {
public:
    explicit SyncFileWriter(Storage& storage) : storage_(storage) {}
    void Write(std::string_view name, std::string bytes, Done done) override {
        Finish(storage_.Write(name, bytes), std::move(done));
    }
    void Delete(std::string_view name, Done done) override { Finish(storage_.Delete(name), std::move(done)); }
    void Deliver() override {
        auto batch = std::move(finished_);
        finished_.clear();
        for (auto& [done, result] : batch) done(result);
    }
    void Flush() override {}

private:
    void Finish(Result<void> result, Done done) {
        if (done) finished_.emplace_back(std::move(done), std::move(result));
    }
    Storage& storage_;
    std::vector<std::pair<Done, Result<void>>> finished_;
};

class FakeDevice final : public Device {
public:
    std::string Locale() const override { return locale; }
    bool OpenUrl(std::string_view url) override {
        opened.emplace_back(url);
        return true;
    }
    std::string AdvertisingId() const override { return {}; }
    std::string locale = "en_US";
    std::vector<std::string> opened;
};

Settings TestSettings();

struct FakePlatform {
    ManualClock clock{1'700'000'000.0, 12};
    MemoryStorage storage;
    SyncFileWriter fileWriter{storage};
    FakeDevice device;
    FakeHttp http;
    FakePictures pictures;
    FakeAdMediation adMediation;
    FakeBannerAds bannerAds;
    MemoryLog log;
    IcuCulture culture{"en_US"};
    Settings settings = TestSettings();
    Platform platform{clock,       http,      pictures, storage, fileWriter, device,
                      adMediation, bannerAds, log,      culture, settings};
};

// Steps an engine the way the frame loop does, advancing the clock 1/60 s a frame.
inline void StepFrames(Engine& engine, ManualClock& clock, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        clock.Advance(1.0 / 60.0);
        engine.RunFrame(1.0f / 60.0f);
    }
}
