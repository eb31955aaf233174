// Saves that the device refuses: the user hears of it once per run of
// failures, and the first save that works again brings every file up to date.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "core/GeneralMessageBanner.h"
#include "core/PlaceholderCanvas.h"
#include "core/SaveController.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Widget.h"
#include "support/FakePlatform.h"

namespace {

// The fake's files behind a switch: a full disk refuses every write, a file
// named in `refused` (say, made read-only) refuses only its own.
class FlakyStorage final : public Storage {
public:
    explicit FlakyStorage(MemoryStorage& inner) : inner_(inner) {}

    bool Exists(std::string_view name) const override { return inner_.Exists(name); }
    Result<std::string> Read(std::string_view name) const override { return inner_.Read(name); }
    Result<void> Write(std::string_view name, std::string_view bytes) override {
        std::string key = MemoryStorage::Key(name);
        if (full || refused.contains(key))
            return Fail("cannot write mem:/" + key + ": writing: No space left on device");
        return inner_.Write(name, bytes);
    }
    Result<void> Delete(std::string_view name) override { return inner_.Delete(name); }
    Result<void> Rename(std::string_view from, std::string_view to) override { return inner_.Rename(from, to); }
    std::string PathOf(std::string_view name) const override { return inner_.PathOf(name); }

    bool full = false;
    std::set<std::string> refused;

private:
    MemoryStorage& inner_;
};

class SaveFailure : public ::testing::Test {
protected:
    void SetUp() override {
        // A returning user on a home page that sends nothing.
        templates.pages[PageId::home] = [] { return PlaceholderCanvas::Template("home", "Home"); };
        files()["data.bin"] = SaveController().Encode();
        controller = &CreateApplication(engine, templates);
        StepFrames(engine, fake.clock, 3);
        ASSERT_EQ(controller->page, "home");
        ASSERT_EQ(StorageMessages(), 0);
    }

    std::map<std::string, std::string>& files() { return fake.storage.files; }
    // The results of the writes come back between two frames.
    void Frame() { StepFrames(engine, fake.clock, 1); }

    // How many storage-problem popups are open, each checked for its text.
    int StorageMessages() const {
        int count = 0;
        for (Node* popup : engine.Roots(Layer::Popup)) {
            auto* banner = popup->GetComponent<GeneralMessageBanner>();
            if (!banner || !banner->textTitle || banner->textTitle->text != Controller::kStorageProblemTitle) continue;
            EXPECT_EQ(banner->textMessage->text, Controller::kStorageProblemMessage);
            ++count;
        }
        return count;
    }

    // Every file the controller writes, as the current state would write it.
    void ExpectEveryFileCurrent() {
        auto saved = SaveController::Decode(files()["data.bin"]);
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_EQ(*saved, SaveController(*controller));
        EXPECT_EQ(files()["Transactions.json"], json::WriteArray(controller->transactions));
        EXPECT_EQ(files()["AdGateMedia_MyOffers.json"], json::WriteArray(controller->myOffers));
        std::string giveaways;
        for (const std::string& id : controller->participatingGiveaways)
            giveaways += (giveaways.empty() ? "" : ",") + id;
        EXPECT_EQ(files()["Giveaways.txt"], giveaways);
    }

    // Changes every part of the state and saves each file once.
    void ChangeAndSaveEverything(int round) {
        controller->coins = 100 * round;
        controller->Save();
        controller->AddTransaction({"Offer " + std::to_string(round), "AdGateMedia", "t" + std::to_string(round),
                                    "o" + std::to_string(round), 10 * round, "1", 1'700'000'000 + round});
        controller->SaveTransactions();
        OfferClass::Offer offer;
        offer.id = "offer-" + std::to_string(round);
        offer.status = "0";
        controller->myOffers.insert(controller->myOffers.begin(), offer);
        controller->SaveMyOffers();
        controller->participatingGiveaways.push_back("g" + std::to_string(round));
        controller->SaveGiveaways();
    }

    FakePlatform fake;
    FlakyStorage storage{fake.storage};
    SyncFileWriter fileWriter{storage};
    Platform platform{fake.clock,       fake.http,      fake.pictures, storage,      fileWriter,   fake.device,
                      fake.adMediation, fake.bannerAds, fake.log,      fake.culture, fake.settings};
    ApplicationTemplates templates = MakeApplicationTemplates();
    Engine engine{platform};
    Controller* controller = nullptr;
};

TEST_F(SaveFailure, OneMessagePerRunOfFailures) {
    storage.full = true;
    ChangeAndSaveEverything(1);
    ChangeAndSaveEverything(2);
    StepFrames(engine, fake.clock, 2);
    EXPECT_EQ(StorageMessages(), 1) << "eight failed saves in a row, one message";
    EXPECT_TRUE(fake.log.Contains("Saving the state failed: cannot write mem:/data.bin"));
    EXPECT_TRUE(fake.log.Contains("Saving /Transactions.json failed"));

    // A save that works ends the run; the next failure starts another.
    storage.full = false;
    controller->Save();
    Frame();
    EXPECT_EQ(StorageMessages(), 1);
    storage.full = true;
    controller->SaveGiveaways();
    EXPECT_EQ(StorageMessages(), 1) << "the result is not back yet";
    Frame();
    EXPECT_EQ(StorageMessages(), 2);
}

// A save made while the failures of an earlier one are still on their way
// writes only its own file; the run of failures stays open until a later save
// has written the files that missed their change.
TEST_F(SaveFailure, FailuresReportedAfterALaterSaveAreRetriedByTheNextOne) {
    storage.full = true;
    ChangeAndSaveEverything(1);
    storage.full = false;
    controller->coins = 5;
    controller->Save();
    EXPECT_FALSE(files().contains("Transactions.json"));
    Frame();
    EXPECT_EQ(StorageMessages(), 1);
    EXPECT_FALSE(fake.log.Contains("Saving works again"));

    controller->Save();
    Frame();
    ExpectEveryFileCurrent();
    EXPECT_TRUE(fake.log.Contains("Saving works again"));
    storage.full = true;
    controller->Save();
    Frame();
    EXPECT_EQ(StorageMessages(), 2) << "the run had ended";
}

TEST_F(SaveFailure, NoMessageWhileSavesWork) {
    ChangeAndSaveEverything(1);
    Frame();
    EXPECT_EQ(StorageMessages(), 0);
    ExpectEveryFileCurrent();
}

// Whichever save comes first once the disk has room again, every file that
// missed a change holds the current state afterwards.
struct RecoveryCase {
    const char* name;
    void (*save)(Controller&);
};

void PrintTo(const RecoveryCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveRecovery : public SaveFailure, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(SaveRecovery, TheNextGoodSaveWritesEveryMissedFile) {
    ChangeAndSaveEverything(1);
    const auto before = files();
    storage.full = true;
    ChangeAndSaveEverything(2);
    ChangeAndSaveEverything(3);
    Frame();
    EXPECT_EQ(files(), before) << "nothing reached the disk";

    storage.full = false;
    GetParam().save(*controller);
    Frame();
    ExpectEveryFileCurrent();
    EXPECT_EQ(SaveController::Decode(files()["data.bin"])->coins, 300);
    EXPECT_TRUE(fake.log.Contains("Saving works again"));

    // Caught up: a later save writes its own file only.
    files().clear();
    GetParam().save(*controller);
    Frame();
    EXPECT_EQ(files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveRecovery,
                         ::testing::Values(RecoveryCase{"Save", [](Controller& c) { c.Save(); }},
                                           RecoveryCase{"SaveTransactions",
                                                        [](Controller& c) { c.SaveTransactions(); }},
                                           RecoveryCase{"SaveMyOffers", [](Controller& c) { c.SaveMyOffers(); }},
                                           RecoveryCase{"SaveGiveaways", [](Controller& c) { c.SaveGiveaways(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// One file the device keeps refusing: the others go on being written, and the
// run of failures (one message) lasts until that file is written too.
TEST_F(SaveFailure, OneRefusedFileKeepsTheRunOpenUntilItIsWritten) {
    storage.refused = {"Transactions.json"};
    ChangeAndSaveEverything(1);
    Frame();
    EXPECT_EQ(StorageMessages(), 1);
    EXPECT_EQ(SaveController::Decode(files()["data.bin"])->coins, 100) << "the state file is written all the same";
    EXPECT_FALSE(files().contains("Transactions.json"));

    ChangeAndSaveEverything(2);
    Frame();
    EXPECT_EQ(StorageMessages(), 1) << "still the same run";

    storage.refused.clear();
    controller->coins = 777;
    controller->Save();
    Frame();
    ExpectEveryFileCurrent();
    EXPECT_EQ(controller->transactions.size(), 2u);
    storage.full = true;
    controller->Save();
    Frame();
    EXPECT_EQ(StorageMessages(), 2) << "a new run after everything was written";
}

}  // namespace
