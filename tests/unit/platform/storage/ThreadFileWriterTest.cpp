/*
 * Checks a writer that queues file work for another thread and hands the results back on the
 * thread that calls Deliver. The fixture stacks real files in a temporary directory, a gate that
 * records and can stall the work, and the writer on top. A test stalls the first piece of work,
 * queues more behind it, releases the gate, then calls Flush to wait for the disk and Deliver to
 * collect the results. What reached the storage, what lies on disk and what the callbacks heard
 * are compared separately.
 */
#include "platform/storage/ThreadFileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/FileStorage.h"
#include "unit/platform/storage/TempDir.h"

namespace {

// Real files underneath; records what reaches them, in order, and can hold
// the first piece of work in progress, so the test decides what is queued
// behind it.
class GateStorage final : public Storage {
public:
    explicit GateStorage(Storage& inner) : inner_(inner) {}

    bool Exists(std::string_view name) const override { return inner_.Exists(name); }
    Result<std::string> Read(std::string_view name) const override { return inner_.Read(name); }
    Result<void> Write(std::string_view name, std::string_view bytes) override {
        // Comes before the inner call, so a held write has changed nothing on disk yet.
        Enter(std::string(name) + "=" + std::string(bytes));
        return inner_.Write(name, bytes);
    }
    Result<void> Delete(std::string_view name) override {
        Enter(std::string(name) + " deleted");
        return inner_.Delete(name);
    }
    // Neither recorded nor held: only Write and Delete pass through Enter.
    Result<void> Rename(std::string_view from, std::string_view to) override { return inner_.Rename(from, to); }
    std::string PathOf(std::string_view name) const override { return inner_.PathOf(name); }

    // From now on the next piece of work waits in progress until Release().
    void Hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    // Needs Hold() before the work starts: held_ turns true only in Enter while holding_ is set,
    // so without it this would wait forever.
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        // One condition variable serves both directions, Enter telling the test it is held and the
        // test telling Enter to go on, so each side waits on its own flag.
        changed_.notify_all();
    }
    // Returns a copy made under the lock, since the writer's thread may be appending at the same
    // time.
    std::vector<std::string> Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    // Notes the work, then stalls its caller while the gate is held. The wait gives up the mutex,
    // and it is free again before the inner storage is called, so the test can call Release() and
    // Seen() meanwhile.
    void Enter(std::string what) {
        std::unique_lock lock(mutex_);
        seen_.push_back(std::move(what));
        if (!holding_) return;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
        held_ = false;
    }

    Storage& inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool held_ = false;
    std::vector<std::string> seen_;
};

class ThreadFileWriterTest : public testing::Test {
protected:
    void SetUp() override {
        // With an empty path, tmp / "data" would mean "/data", outside any temporary directory; a
        // fatal failure here keeps the test body from running.
        ASSERT_FALSE(tmp.path().empty());
        auto opened = FileStorage::Open(tmp / "data");
        ASSERT_TRUE(opened) << opened.error().message;
        // Built from the bottom up, because the gate keeps a reference to the files and the writer
        // works on the gate.
        files.emplace(std::move(*opened));
        gate.emplace(*files);
        writer.emplace(*gate);
    }

    // A `done` that notes its label and the result, and on which thread it ran.
    FileWriter::Done Note(std::string label) {
        return [this, label](Result<void> r) {
            EXPECT_EQ(std::this_thread::get_id(), testThread) << label;
            results.push_back(label + (r ? " ok" : " failed: " + r.error().message));
        };
    }
    std::string OnDisk(std::string_view name) const {
        // The division binds tighter than the plus, so this is (tmp / "data") + "/" + name. The
        // file is read directly, which leaves nothing in Seen().
        const std::string path = tmp / "data" + "/" + std::string(name);
        return std::filesystem::exists(path) ? ReadWholeFile(path) : "(none)";
    }

    // Declared from the bottom layer up: destruction runs backwards, so the writer ends before the
    // gate and files it uses, and the directory goes last.
    TempDir tmp;
    std::optional<FileStorage> files;
    std::optional<GateStorage> gate;
    std::optional<ThreadFileWriter> writer;
    std::vector<std::string> results;
    std::thread::id testThread = std::this_thread::get_id();
};

TEST_F(ThreadFileWriterTest, ResultsArriveOnlyThroughDeliver) {
    // The leading slash is dropped on the way: the file is looked up as "data.bin" below.
    writer->Write("/data.bin", "state", Note("state"));
    writer->Flush();
    EXPECT_EQ(OnDisk("data.bin"), "state") << "on disk once Flush returns";
    EXPECT_TRUE(results.empty()) << "no result before Deliver";
    writer->Deliver();
    EXPECT_EQ(results, std::vector<std::string>{"state ok"});
    writer->Deliver();
    EXPECT_EQ(results.size(), 1u) << "each result once";
}

// What one file goes through while an earlier piece of work on it is still
// in progress: the work queued behind it collapses into its last piece, keeps
// the place of the first, and every `done` hears the outcome of what replaced it.
struct QueueCase {
    const char* name;
    std::vector<std::string> queued;  // "f=BYTES" writes f, "f-" deletes it; the first one is held
    // In the wording of GateStorage: "a=4" for a write, "a deleted" for a delete.
    std::vector<std::string> reached;
    std::string aAfter, bAfter;
};

void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

class QueueOrder : public ThreadFileWriterTest, public testing::WithParamInterface<QueueCase> {};

TEST_P(QueueOrder, LastOneWinsAndNothingReorders) {
    const QueueCase& c = GetParam();
    gate->Hold();
    for (std::size_t i = 0; i < c.queued.size(); ++i) {
        const std::string& op = c.queued[i];
        // The last character decides, so a case cannot write bytes that end in '-'.
        if (op.ends_with('-')) {
            writer->Delete(op.substr(0, op.size() - 1), Note(op));
        } else {
            const std::size_t eq = op.find('=');
            writer->Write(op.substr(0, eq), op.substr(eq + 1), Note(op));
        }
        // Without this wait the second piece could arrive before the first was started and replace
        // it; "a=1" would then be missing from what reached the storage.
        if (i == 0) gate->WaitUntilHeld();
    }
    // Has to come before Flush, which would otherwise wait for work that is still held.
    gate->Release();
    writer->Flush();
    writer->Deliver();

    EXPECT_EQ(gate->Seen(), c.reached);
    EXPECT_EQ(OnDisk("a"), c.aAfter);
    EXPECT_EQ(OnDisk("b"), c.bAfter);
    // Counts replaced pieces too: with a=1 to a=4 only two writes reach the storage, yet four
    // results come back.
    ASSERT_EQ(results.size(), c.queued.size()) << "every piece of work is answered";
    for (const std::string& r : results) EXPECT_TRUE(r.ends_with(" ok")) << r;
}

// In OtherFilesKeepTheirTurn a=1 is held, a=2 and b=1 line up, a=3 takes the place of a=2 and b=2
// that of b=1, so a=1, a=3, b=2 arrive. DeleteDropsTheWaitingWrites shows the same for a delete:
// it takes the place of a=2 and so runs ahead of b=1.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueOrder,
    testing::Values(
        QueueCase{"NewerSnapshotsReplaceWaitingOnes", {"a=1", "a=2", "a=3", "a=4"}, {"a=1", "a=4"}, "4", "(none)"},
        QueueCase{"OtherFilesKeepTheirTurn", {"a=1", "a=2", "b=1", "a=3", "b=2"}, {"a=1", "a=3", "b=2"}, "3", "2"},
        QueueCase{"DeleteAfterAWriteInProgress", {"a=1", "a-"}, {"a=1", "a deleted"}, "(none)", "(none)"},
        QueueCase{"DeleteDropsTheWaitingWrites",
                  {"a=1", "a=2", "b=1", "a=3", "a-"},
                  {"a=1", "a deleted", "b=1"},
                  "(none)",
                  "1"},
        QueueCase{"WriteAfterDelete", {"b=1", "a-", "a=2"}, {"b=1", "a=2"}, "2", "1"},
        QueueCase{"SlashOrNotIsOneFile", {"a=1", "/a=2"}, {"a=1", "a=2"}, "2", "(none)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThreadFileWriterTest, AFailureReachesItsOwnerAndTheOthersGoOn) {
    // A non-empty directory cannot be replaced by a file, root or not.
    std::filesystem::create_directories(tmp / "data" + "/save/inner");
    writer->Write("save", "x", Note("save"));
    writer->Write("other", "y", Note("other"));
    writer->Flush();
    writer->Deliver();
    ASSERT_EQ(results.size(), 2u);
    // Only the start is compared, as the rest of the message comes after "replacing: " and is left
    // open.
    EXPECT_TRUE(results[0].starts_with("save failed: cannot write " + tmp / "data" + "/save: replacing: "))
        << results[0];
    EXPECT_EQ(results[1], "other ok");
    EXPECT_EQ(OnDisk("other"), "y");
}

TEST_F(ThreadFileWriterTest, DestroyingTheWriterFinishesEverythingQueued) {
    gate->Hold();
    writer->Write("a", "1", {});
    // Makes sure a=1 is in progress, so that a=2 queues behind it rather than replacing it.
    gate->WaitUntilHeld();
    writer->Write("a", "2", {});
    writer->Write("b", "3", {});
    writer->Delete("c", {});
    // The release needs a thread of its own, since the test thread is blocked in reset(). The
    // short sleep gives reset() time to begin while the write is still held.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate->Release();
    });
    writer.reset();  // blocks until the held write and those behind it are done
    // Joined before the checks, and before the thread object goes out of scope, where a joinable
    // thread would end the program.
    release.join();
    EXPECT_EQ(OnDisk("a"), "2");
    EXPECT_EQ(OnDisk("b"), "3");
    EXPECT_EQ(gate->Seen(), (std::vector<std::string>{"a=1", "a=2", "b=3", "c deleted"}));
    // Lists the directory itself, so a leftover under any name shows up, not just a wrong "a" or
    // "b".
    EXPECT_EQ(std::set<std::string>({"a", "b"}), [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp / "data")) names.insert(e.path().filename());
        return names;
    }()) << "no temporary file is left";
}

}  // namespace
