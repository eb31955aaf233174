/*
 * Drives the controller's save, load and start-up paths with files planted in an in-memory
 * storage, then checks the loaded fields, the files left behind and the log. The fixture adds
 * helpers for planting a save file and searching the log. Launching reads the files, so a test
 * plants them before the launch and changes controller fields after it. Parameterised suites run
 * the same checks over damaged save files and damaged side files. Two plain tests build their own
 * platform instead, one over a storage whose writes fail and one over a real directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/SaveData.h"
#include "core/TransactionController.h"
#include "platform/nrbf/NrbfWriter.h"
#include "platform/storage/FileStorage.h"
#include "support/AppFixture.h"

namespace {

// Every saved field at its own value, so a mixed-up copy shows: the sample
// account, with chests and the picture switch away from their defaults too.
SaveController DistinctRecord() {
    SaveController s = SampleAccount();
    // The five chest counts run from 16 to 20 without a repeat, so two chest fields swapped while
    // encoding or decoding make the record comparison fail.
    s.woodChests = 16;
    s.ironChests = 17;
    s.bronzeChests = 18;
    s.silverChests = 19;
    s.goldChests = 20;
    s.downloadOfferImages = false;
    return s;
}

// Builds an offer with its text members filled, except handlerUrl, which stays at its default and
// is expected as "" in the written file. The picture is left unset too.
OfferClass::Offer MyOffer(std::string id, std::string status) {
    OfferClass::Offer o;
    o.id = std::move(id);
    // Reads o.id and not the parameter, which has been moved from by now. For the id "17" the
    // title is "Play 17".
    o.title = "Play " + o.id;
    o.provider = "AdGateMedia";
    o.reward = "0.53";
    o.requirements = "Reach level 5";
    o.clickUrl = "https://offers.example/c?u=1";
    o.photoUrl = "https://offers.example/p.png";
    o.status = std::move(status);
    return o;
}

// Fills the members by position, in the order name, provider, transactionId, offerId, payout,
// status, date. Tx("3", 300, 9) gives "Offer 3", "t3", "o3", 300, the status "1" and 9, so
// reordering the record's members breaks this helper.
OfferClass::Transaction Tx(std::string id, std::int32_t payout, std::int32_t date) {
    return {"Offer " + id, "AdGateMedia", "t" + id, "o" + id, payout, "1", date};
}

class Persistence : public AppFixture {
protected:
    // Gives the live map behind the fake storage, keyed without the leading slash that log
    // messages show ("data.bin" against "mem:/data.bin"). Indexing a missing name adds an empty
    // entry, so absence is tested with contains().
    std::map<std::string, std::string>& files() { return fake.storage.files; }
    // Starts the app as for a returning user. The save file has to be in place before Launch, and
    // a test that needs side files plants those before calling this.
    void LaunchReturning(const SaveController& record = DistinctRecord()) {
        files()["data.bin"] = record.Encode();
        Launch();
    }
    // Needs the level and the text on the same log line; a matching text at another level does not
    // count.
    bool Logged(char level, std::string_view text) const {
        for (auto& line : fake.log.lines)
            if (line.level == level && line.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Passes no level on, which suits the checks that a token or a ".corrupt" name turns up
    // nowhere in the log.
    bool LogMentions(std::string_view text) const { return fake.log.Contains(text); }
};

TEST_F(Persistence, LaunchLoadsEverySavedFieldAndCountsTheRun) {
    LaunchReturning();
    EXPECT_EQ(controller->page, "home");
    EXPECT_FALSE(controller->firstStart);
    EXPECT_TRUE(controller->menuCanvas->visible);
    SaveController expected = DistinctRecord();
    // The launch itself counts as a run, so the session number is expected one above the saved
    // value while the other fields stay equal.
    ++expected.sessionNumber;
    // Makes a save record out of the controller, which limits the comparison to the fields that
    // are saved.
    EXPECT_EQ(SaveController(*controller), expected);
    // Fields outside the record keep their defaults.
    EXPECT_EQ(controller->enableAdgem, 1);
    EXPECT_EQ(controller->referralCode, "-4");
    // The data directory goes to the debug log; the token goes nowhere.
    EXPECT_TRUE(Logged('D', "mem:"));
    EXPECT_FALSE(LogMentions(expected.token));
}

TEST_F(Persistence, SaveWritesTheControllersFieldsAndOnlyTheSaveFile) {
    Launch();
    // Drops whatever the launch left in storage, so the count of one file below speaks for Save
    // alone.
    files().clear();
    controller->coins = 500;
    controller->token = "tok";
    controller->downloadOfferImages = false;
    // The run counter goes up at launch, not on saving: 7 has to come back as 7, however often a
    // run saves.
    controller->sessionNumber = 7;
    controller->Save();
    ASSERT_EQ(files().size(), 1u);
    auto read = SaveController::Decode(files()["data.bin"]);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, SaveController(*controller));
    EXPECT_EQ(read->coins, 500);
    EXPECT_EQ(read->sessionNumber, 7) << "Save stores the run counter as it is";
}

TEST_F(Persistence, LoadWithoutASaveFileLogsWhereItLooked) {
    // Calls the loader directly, with no launch and no data.bin. A missing file is an ordinary
    // false result, with the directory logged at debug level and the full path at error level.
    EXPECT_FALSE(SaveData::Load(fake.storage, fake.log));
    EXPECT_TRUE(Logged('D', "mem:"));
    EXPECT_TRUE(Logged('E', "File not found in: mem:/data.bin"));
}

TEST_F(Persistence, SessionNumberWrapsInsteadOfOverflowing) {
    SaveController record;
    // The launch adds one to 2147483647 and has to arrive at -2147483648. A plain signed increment
    // would be undefined behaviour here, so the counting must wrap explicitly.
    record.sessionNumber = INT32_MAX;
    LaunchReturning(record);
    EXPECT_EQ(controller->sessionNumber, INT32_MIN);
}

TEST_F(Persistence, MyOffersReplaceTheListAndCountTheOpenOnes) {
    // Of the four records, "1" and "2" have the status "0", "3" has "1" and "4" has none, which
    // gives the expected count of two. The second record also checks mixed-case names and an
    // embedded sprite object.
    files()["AdGateMedia_MyOffers.json"] =
        R"([{"id":"1","status":"0"},{"ID":"2","Status":"0","sprite":{}},{"id":"3","status":"1"},{"id":"4"}])";
    LaunchReturning();
    ASSERT_EQ(controller->myOffers.size(), 4u);
    EXPECT_EQ(controller->myOffers[1].id, "2") << "names match without regard to case";
    EXPECT_EQ(controller->myOffers[3].status, "") << "a missing member keeps its default";
    EXPECT_EQ(controller->nonCompletedOffersAmount, 2) << "only the status \"0\" counts";
}

TEST_F(Persistence, EmptyMyOffersCountsNothing) {
    // An empty array is valid content, unlike an empty file, which the damaged side file cases
    // below treat as unreadable.
    files()["AdGateMedia_MyOffers.json"] = "[]";
    LaunchReturning();
    EXPECT_TRUE(controller->myOffers.empty());
    EXPECT_EQ(controller->nonCompletedOffersAmount, 0);
}

TEST_F(Persistence, MissingSideFilesLeaveTheListsAlone) {
    LaunchReturning();
    EXPECT_TRUE(controller->myOffers.empty());
    EXPECT_TRUE(controller->transactions.empty());
    EXPECT_TRUE(controller->participatingGiveaways.empty());
    // A side file that is absent is not a damaged one, so nothing may be set aside or reported as
    // such.
    EXPECT_FALSE(LogMentions(".corrupt"));
}

TEST_F(Persistence, TransactionsAreWrittenAsOneCompactArray) {
    Launch();
    // The dates descend and one payout is negative, to show that the list is written in its own
    // order and that payouts and dates are bare numbers while the status is quoted.
    controller->transactions = {Tx("3", 300, 1'700'000'003), Tx("2", -200, 1'700'000'002), Tx("1", 100, 1)};
    controller->SaveTransactions();
    EXPECT_EQ(files()["Transactions.json"],
              R"([{"name":"Offer 3","provider":"AdGateMedia","transactionId":"t3","offerId":"o3","payout":300,)"
              R"("status":"1","date":1700000003},)"
              R"({"name":"Offer 2","provider":"AdGateMedia","transactionId":"t2","offerId":"o2","payout":-200,)"
              R"("status":"1","date":1700000002},)"
              R"({"name":"Offer 1","provider":"AdGateMedia","transactionId":"t1","offerId":"o1","payout":100,)"
              R"("status":"1","date":1}])");
    // Saving an emptied list must overwrite the earlier text with "[]"; skipping the write would
    // bring the old transactions back on the next load.
    controller->transactions.clear();
    controller->SaveTransactions();
    EXPECT_EQ(files()["Transactions.json"], "[]");
}

TEST_F(Persistence, MyOffersAreWrittenWithoutThePicture) {
    Launch();
    controller->myOffers = {MyOffer("17", "0")};
    auto picture = std::make_shared<Image>();
    // One pixel of RGBA needs four bytes, which the next line supplies.
    picture->width = picture->height = 1;
    picture->rgba.assign(4, 0xff);
    controller->myOffers[0].sprite.Set(picture);
    controller->SaveMyOffers();
    EXPECT_EQ(files()["AdGateMedia_MyOffers.json"],
              R"([{"id":"17","title":"Play 17","provider":"AdGateMedia","reward":"0.53",)"
              R"("requirements":"Reach level 5","clickUrl":"https://offers.example/c?u=1","handlerUrl":"",)"
              R"("photoUrl":"https://offers.example/p.png","status":"0"}])");
}

TEST_F(Persistence, SideFilesComeBackAsTheyWereWritten) {
    Launch();
    controller->myOffers = {MyOffer("b", "0"), MyOffer("a", "2")};
    controller->transactions = {Tx("9", 5, 9), Tx("8", -5, 8)};
    controller->participatingGiveaways = {"5", "9"};
    controller->SaveMyOffers();
    controller->SaveTransactions();
    controller->SaveGiveaways();
    EXPECT_EQ(files()["Giveaways.txt"], "5,9");
    // Copies taken before the lists are cleared, to compare with what is read back.
    auto myOffers = controller->myOffers;
    auto transactions = controller->transactions;
    // Emptying the lists proves that the values come from the files. It matters most for the
    // giveaways, whose loaded pieces are added to those already held: without it "5,9" would end
    // up as four entries.
    controller->myOffers.clear();
    controller->transactions.clear();
    controller->participatingGiveaways.clear();
    // A default record gives Load a save file it can decode, so the rest of the test depends on
    // the side files alone.
    files()["data.bin"] = SaveController().Encode();
    ASSERT_TRUE(controller->Load());
    ASSERT_EQ(controller->myOffers.size(), 2u);
    EXPECT_EQ(controller->myOffers[1].id, "a");
    EXPECT_EQ(controller->myOffers[1].clickUrl, myOffers[1].clickUrl);
    // The statuses are "0" and "2", so one offer is still open.
    EXPECT_EQ(controller->nonCompletedOffersAmount, 1);
    ASSERT_EQ(controller->transactions.size(), 2u);
    EXPECT_EQ(controller->transactions[1].payout, -5);
    EXPECT_EQ(controller->transactions[0].transactionId, transactions[0].transactionId);
    EXPECT_EQ(controller->participatingGiveaways, (std::vector<std::string>{"5", "9"}));
}

TEST_F(Persistence, GiveawayPiecesAreAppendedEmptyOnesIncluded) {
    Launch();
    controller->SaveGiveaways();
    EXPECT_EQ(files()["Giveaways.txt"], "") << "an empty list is an empty file";

    // Splitting at commas keeps empty pieces: "" is one empty piece, and ",7," is an empty one,
    // "7" and another empty one. "old" in front shows that loading adds to the list.
    struct Case {
        const char* file;
        std::vector<std::string> ids;
    } cases[] = {{"", {"old", ""}}, {"5,9", {"old", "5", "9"}}, {",7,", {"old", "", "7", ""}}};
    files()["data.bin"] = SaveController().Encode();
    for (const Case& c : cases) {
        // Reset for each case, because the pieces appended by the case before would otherwise
        // still be there.
        controller->participatingGiveaways = {"old"};
        files()["Giveaways.txt"] = c.file;
        ASSERT_TRUE(controller->Load());
        EXPECT_EQ(controller->participatingGiveaways, c.ids) << '"' << c.file << '"';
    }
}

// A save file that exists but cannot be decoded: kept aside, the run starts
// like a first one, and the next save writes a good file.
class CorruptSaveFile : public Persistence, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorruptSaveFile, StartsOnTheWelcomePageAndKeepsTheFileAside) {
    files()["data.bin"] = GetParam();
    files()["Transactions.json"] = "[]";
    Launch();
    EXPECT_EQ(controller->page, "welcome");
    EXPECT_EQ(ShownPage(), "welcome");
    EXPECT_TRUE(controller->firstStart);
    EXPECT_FALSE(controller->menuCanvas->visible);
    // The damaged file is moved, not copied: the old name is gone and the bytes under the new name
    // are unchanged.
    EXPECT_FALSE(files().contains("data.bin"));
    EXPECT_EQ(files()["data.bin.corrupt"], GetParam());
    EXPECT_TRUE(Logged('E', "mem:/data.bin cannot be read: "));
    EXPECT_TRUE(Logged('E', "kept as mem:/data.bin.corrupt"));
    // Some of the damaged files still carry an account's fields, so the logged reason must not
    // quote what the file holds.
    EXPECT_FALSE(LogMentions(DistinctRecord().token));
    EXPECT_EQ(controller->coins, 0);

    controller->coins = 40;
    controller->Save();
    auto read = SaveController::Decode(files()["data.bin"]);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->coins, 40);
    EXPECT_EQ(files()["data.bin.corrupt"], GetParam()) << "the kept copy stays";
}

// A valid beginning with the last nine bytes cut off, as after a write that stopped early.
std::string Truncated() {
    std::string bytes = DistinctRecord().Encode();
    return bytes.substr(0, bytes.size() - 9);
}

// A well-formed stream with the right members under another class name, so the refusal has to come
// from checking the class and not from a parse error.
std::string OtherClass() {
    nrbf::ClassRecord record = DistinctRecord().ToRecord();
    record.className = "Settings";
    return nrbf::Write(record);
}

// Picks the test name by position. The names follow the order of the values in the instantiation
// below, so a value added there needs a name here at the same index.
std::string CorruptCaseName(const ::testing::TestParamInfo<std::string>& info) {
    static const char* const names[] = {"Truncated", "Empty", "Text", "OtherClass"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptSaveFile,
                         ::testing::Values(Truncated(), std::string(), std::string("not a save file"), OtherClass()),
                         CorruptCaseName);

// The name becomes part of the test name and must therefore be letters, digits or underscores. The
// file is a storage key without a slash.
struct SideCase {
    const char* name;
    const char* file;
    const char* text;
};

// Found by gtest through the argument's namespace; it prints the case name in place of the
// struct's raw bytes.
void PrintTo(const SideCase& c, std::ostream* os) {
    *os << c.name;
}

class CorruptSideFile : public Persistence, public ::testing::WithParamInterface<SideCase> {};

TEST_P(CorruptSideFile, LeavesTheListAsItWasAndGoesOn) {
    const SideCase& c = GetParam();
    files()[c.file] = c.text;
    LaunchReturning();
    EXPECT_EQ(controller->page, "home") << "the launch goes on";
    EXPECT_EQ(controller->coins, DistinctRecord().coins);
    EXPECT_TRUE(controller->myOffers.empty());
    EXPECT_TRUE(controller->transactions.empty());
    EXPECT_FALSE(files().contains(c.file));
    // The damaged text is kept byte for byte under the old name plus ".corrupt", even when it is
    // empty.
    EXPECT_EQ(files()[std::string(c.file) + ".corrupt"], c.text);
    EXPECT_TRUE(Logged('E', std::string("mem:/") + c.file + " cannot be read: "));
}

// A list is taken whole or not at all: "MyOffersTruncated" has one good offer before the break,
// yet the list must stay empty. The other cases are an object in place of an array, no text at
// all, numbers in place of records, and a payout text that is no number.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSideFile,
    ::testing::Values(SideCase{"MyOffersObject", "AdGateMedia_MyOffers.json", R"({"id":"1","status":"0"})"},
                      SideCase{"MyOffersTruncated", "AdGateMedia_MyOffers.json", R"([{"id":"1","status":"0"},{"id")"},
                      SideCase{"MyOffersEmptyFile", "AdGateMedia_MyOffers.json", ""},
                      SideCase{"TransactionsNotRecords", "Transactions.json", "[1,2,3]"},
                      SideCase{"TransactionsPayoutText", "Transactions.json", R"([{"payout":"lots"}])"}),
    [](const auto& info) { return std::string(info.param.name); });

// A storage whose writes fail, to see that a failed save is reported and
// nothing stops.
class ReadOnlyStorage final : public Storage {
public:
    bool Exists(std::string_view) const override { return false; }
    Result<std::string> Read(std::string_view) const override { return Fail("no such file"); }
    // The name arrives with its leading slash, so saving "/data.bin" gives "cannot write
    // ro:/data.bin: No space left on device", which the test below expects inside the log line.
    Result<void> Write(std::string_view name, std::string_view) override {
        return Fail("cannot write ro:" + std::string(name) + ": No space left on device");
    }
    Result<void> Delete(std::string_view) override { return {}; }
    Result<void> Rename(std::string_view, std::string_view) override { return Fail("read-only"); }
    std::string PathOf(std::string_view name) const override { return "ro:" + std::string(name); }
};

TEST(PersistenceWriteFailure, IsLoggedWithTheReasonAndTheAppGoesOn) {
    FakePlatform fake;
    ReadOnlyStorage storage;
    // The writer must wrap the same storage that the platform gets, or the saves would go
    // somewhere other than where the app reads.
    SyncFileWriter fileWriter{storage};
    Platform platform{fake.clock,       fake.http,      fake.pictures, storage,      fileWriter,   fake.device,
                      fake.adMediation, fake.bannerAds, fake.log,      fake.culture, fake.settings};
    Engine engine{platform};
    Controller& controller = CreateApplication(engine, MakeApplicationTemplates());
    StepFrames(engine, fake.clock, 3);
    controller.token = "secret-token";
    controller.Save();
    controller.SaveMyOffers();
    controller.SaveTransactions();
    controller.SaveGiveaways();
    // One more frame runs before the log is checked, so a failure reported during that frame
    // counts as well.
    StepFrames(engine, fake.clock, 1);
    EXPECT_TRUE(fake.log.Contains("Saving the state failed: cannot write ro:/data.bin: No space left on device"));
    EXPECT_TRUE(fake.log.Contains("Saving /AdGateMedia_MyOffers.json failed: "));
    EXPECT_TRUE(fake.log.Contains("Saving /Transactions.json failed: "));
    EXPECT_TRUE(fake.log.Contains("Saving /Giveaways.txt failed: "));
    EXPECT_FALSE(fake.log.Contains("secret-token"));
    StepFrames(engine, fake.clock, 2);
    EXPECT_EQ(controller.page, "welcome");
}

// The same rules on the real file system: the corrupt copy is a rename in
// the data directory, and the next save replaces the file.
TEST(PersistenceOnDisk, CorruptSaveFileIsRenamedAndReplaced) {
    // The process id keeps test processes that run side by side out of each other's directory, and
    // the removal below clears what an earlier process with the same id left.
    std::string dir = testing::TempDir() + "persistence-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    auto storage = FileStorage::Open(dir);
    ASSERT_TRUE(storage) << storage.error().message;
    ASSERT_TRUE(storage->Write("/data.bin", "\x00\x01\x00"));
    FakePlatform fake;
    SyncFileWriter fileWriter{*storage};
    Platform platform{fake.clock,       fake.http,      fake.pictures, *storage,     fileWriter,   fake.device,
                      fake.adMediation, fake.bannerAds, fake.log,      fake.culture, fake.settings};
    Engine engine{platform};
    Controller& controller = CreateApplication(engine, MakeApplicationTemplates());
    StepFrames(engine, fake.clock, 3);
    EXPECT_EQ(controller.page, "welcome");
    EXPECT_TRUE(storage->Exists("/data.bin.corrupt"));
    EXPECT_FALSE(storage->Exists("/data.bin"));
    // The message names the real path under the chosen directory, where the in-memory tests see
    // "mem:".
    EXPECT_TRUE(fake.log.Contains(dir + "/data.bin cannot be read: "));

    controller.coins = 9;
    controller.Save();
    auto bytes = storage->Read("/data.bin");
    ASSERT_TRUE(bytes);
    auto read = SaveController::Decode(*bytes);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->coins, 9);
    std::filesystem::remove_all(dir);
}

TEST_F(Persistence, LegacyTransactionLogWritesObjectsJoinedByHash) {
    Launch();
    // The application object carries the legacy log.
    auto* legacy = &ComponentOf<TransactionController>(controller->node());
    EXPECT_TRUE(legacy->transactions.empty());
    // New entries go to the front, so "second" comes first both in the list and in the written
    // text.
    legacy->AddTransaction("first", 1, "5");
    legacy->AddTransaction("second", 2, "-10");
    ASSERT_EQ(legacy->transactions.at(0).title, "second");
    legacy->Save();
    EXPECT_EQ(files()["transactions.txt"],
              R"({"unix":2,"title":"second","coins":"-10"}#{"unix":1,"title":"first","coins":"5"})");

    // The file then holds four pieces split at "#": second, first, text that is no JSON, and
    // third. Loading keeps the entry already in memory, appends the three readable pieces and
    // skips the bad one, which makes four. The warning counts from one, hence "piece 3".
    legacy->transactions = {{7, "kept", "1"}};
    files()["transactions.txt"] += R"(#not json#{"unix":3,"title":"third","coins":7})";
    legacy->Load();
    EXPECT_TRUE(Logged('D', "Loading Transactions from: mem:/transactions.txt"));
    ASSERT_EQ(legacy->transactions.size(), 4u);
    EXPECT_EQ(legacy->transactions[0].title, "kept");
    EXPECT_EQ(legacy->transactions[1].title, "second");
    EXPECT_EQ(legacy->transactions[2].title, "first");
    EXPECT_EQ(legacy->transactions[3].coins, "7") << "a number for a text keeps its text";
    EXPECT_TRUE(Logged('W', "Skipped piece 3 of /transactions.txt"));

    // An empty list is written as an empty text, and reading that back yields no entry and not one
    // empty piece.
    legacy->transactions.clear();
    legacy->Save();
    EXPECT_EQ(files()["transactions.txt"], "");
    legacy->Load();
    EXPECT_TRUE(legacy->transactions.empty()) << "an empty file is an empty list";
}

}  // namespace
