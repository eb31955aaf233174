/*
 * Runs FileStorage against real temporary directories and checks contents, permission bits and the
 * exact set of names left behind. The storage writes through a hidden temporary file and a rename,
 * so many cases list the directory afterwards to show that old content survives a failure and no
 * temporary remains. Opening and deleting also clear abandoned temporaries, which the later tests
 * prepare by hand. Cases that need a file of another user are skipped when not run as root.
 */
#include "platform/storage/FileStorage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "unit/platform/storage/TempDir.h"

namespace {

// Follows links, so for a link this is the mode of its target. The mask drops the file type bits:
// 040700 for a private directory becomes 0700.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Includes hidden names, so a forgotten temporary file shows up. Doesn't descend into
// subdirectories.
std::set<std::string> Entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class FileStorageTest : public testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the bodies can use storage
    // without checking it.
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        auto opened = FileStorage::Open(tmp / "data");
        ASSERT_TRUE(opened) << opened.error().message;
        storage.emplace(std::move(*opened));
    }
    std::string Dir() const { return tmp / "data"; }

    // Declared before storage and so destroyed after it: the directory outlives the object that
    // works in it.
    TempDir tmp;
    std::optional<FileStorage> storage;
};

TEST_F(FileStorageTest, WriteReadReplaceDelete) {
    // The explicit length 5 keeps the bytes after the NUL; without it the string would end at "a".
    // The 0xff byte is not valid UTF-8, so the content has to be treated as plain bytes.
    const std::string binary("a\0b\xff\n", 5);
    // Names are used with and without one leading slash throughout this test, and both must mean
    // the same file.
    ASSERT_TRUE(storage->Write("/data.bin", binary));
    EXPECT_TRUE(storage->Exists("data.bin"));
    EXPECT_EQ(ReadWholeFile(Dir() + "/data.bin"), binary);
    EXPECT_EQ(storage->Read("data.bin").value_or("(error)"), binary);

    ASSERT_TRUE(storage->Write("data.bin", "second"));
    EXPECT_EQ(storage->Read("/data.bin").value_or("(error)"), "second");

    ASSERT_TRUE(storage->Write("data.bin", ""));
    // The fallback text tells an empty file from a failed read, which "" could not.
    EXPECT_EQ(storage->Read("data.bin").value_or("(error)"), "");

    ASSERT_TRUE(storage->Delete("/data.bin"));
    EXPECT_FALSE(storage->Exists("data.bin"));
    EXPECT_TRUE(storage->Delete("data.bin")) << "deleting a missing file is not an error";
    EXPECT_TRUE(Entries(Dir()).empty());
}

TEST_F(FileStorageTest, LargeFileRoundTrips) {
    std::string big(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, a prime, so it doesn't line up with power-of-two
    // buffers, and a lost, repeated or swapped block would change the result. The extra 17 bytes
    // make the last block a partial one.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
    ASSERT_TRUE(storage->Write("big", big));
    EXPECT_EQ(storage->Read("big").value_or(""), big);
}

TEST_F(FileStorageTest, PrivateModesAndNoLeftovers) {
    EXPECT_EQ(ModeOf(Dir()), 0700u);
    // A file that was readable by others becomes private once replaced.
    WriteWholeFile(Dir() + "/save", "old");
    // Set explicitly, as the mode of a new file depends on the umask.
    chmod((Dir() + "/save").c_str(), 0644);
    ASSERT_TRUE(storage->Write("save", "new"));
    ASSERT_TRUE(storage->Write("other", "x"));
    EXPECT_EQ(ModeOf(Dir() + "/save"), 0600u);
    EXPECT_EQ(ModeOf(Dir() + "/other"), 0600u);
    EXPECT_EQ(Entries(Dir()), (std::set<std::string>{"other", "save"}));
}

TEST_F(FileStorageTest, ReadOfAMissingFileNamesItsPath) {
    auto r = storage->Read("none.bin");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "cannot read " + Dir() + "/none.bin: No such file or directory");
    EXPECT_FALSE(storage->Exists("none.bin"));
    EXPECT_EQ(storage->PathOf("/none.bin"), Dir() + "/none.bin");
}

TEST_F(FileStorageTest, SubdirectoryIsNotAFile) {
    std::filesystem::create_directory(Dir() + "/sub");
    EXPECT_FALSE(storage->Exists("sub"));
    auto r = storage->Read("sub");
    ASSERT_FALSE(r);
    // The text is the system's message for EISDIR.
    EXPECT_NE(r.error().message.find("Is a directory"), std::string::npos) << r.error().message;
    EXPECT_FALSE(storage->Delete("sub"));
}

// The parameter is a std::string, not a char pointer, so that a name with a NUL inside arrives
// whole.
class RefusedName : public FileStorageTest, public testing::WithParamInterface<std::string> {};

TEST_P(RefusedName, NeverTouchesTheDisk) {
    const std::string& name = GetParam();
    // With this directory present, "a/b" would be a usable path, so its refusal is due to the name
    // and not to a missing parent. The file outside does the same for the "../outside" names.
    std::filesystem::create_directory(Dir() + "/a");
    WriteWholeFile(tmp / "outside", "keep");
    auto before = Entries(tmp.path());

    auto written = storage->Write(name, "x");
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().message.starts_with("storage: refused the file name")) << written.error().message;
    EXPECT_FALSE(storage->Read(name));
    EXPECT_FALSE(storage->Delete(name));
    EXPECT_FALSE(storage->Exists(name));

    EXPECT_EQ(Entries(tmp.path()), before);
    EXPECT_EQ(Entries(Dir()), std::set<std::string>{"a"});
    EXPECT_TRUE(Entries(Dir() + "/a").empty());
    EXPECT_EQ(ReadWholeFile(tmp / "outside"), "keep");
}

// One leading slash is accepted elsewhere, so "//outside" shows that just one is dropped. "" and
// "/" both leave an empty name. The last name is 9 bytes long; cut at its NUL it would become the
// harmless-looking "data".
INSTANTIATE_TEST_SUITE_P(Cases, RefusedName,
                         testing::Values("", "/", ".", "/.", "..", "/..", "../outside", "/../outside", "//outside",
                                         "a/b", "/a/b", "a/", std::string("data\0.bin", 9)));

TEST_F(FileStorageTest, MovedStorageKeepsWorking) {
    FileStorage moved = std::move(*storage);
    // Destroys the moved-from object first, which must not take away anything the new owner still
    // needs.
    storage.reset();
    ASSERT_TRUE(moved.Write("f", "1"));
    EXPECT_EQ(moved.Read("f").value_or(""), "1");
}

// Tests run as root, where permissions stop no write. A file size limit does
// (RLIMIT_FSIZE binds root too): the write comes up short, then fails with EFBIG.
TEST_F(FileStorageTest, FailedWriteKeepsTheOldContent) {
    ASSERT_TRUE(storage->Write("save", "old content"));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write return EFBIG
    // instead.
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers the soft limit and leaves the hard one, so the old value can be restored without
    // privileges. The 65536 bytes written below are well above 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto r = storage->Write("save", std::string(64 * 1024, 'n'));
    // Restored before any check on the result, because an ASSERT leaves the function and later
    // tests would inherit the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);

    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "cannot write " + Dir() + "/save: writing: File too large");
    EXPECT_EQ(storage->Read("save").value_or(""), "old content");
    EXPECT_EQ(Entries(Dir()), std::set<std::string>{"save"}) << "the temporary file is removed";
}

TEST_F(FileStorageTest, FailedRenameRemovesTheTemporaryFile) {
    // A non-empty directory can't be replaced by a file, root or not.
    std::filesystem::create_directories(Dir() + "/save/inner");
    // Writing the temporary file works here; the failure comes at the last step, which the word
    // "replacing" in the message shows.
    auto r = storage->Write("save", "new");
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("cannot write " + Dir() + "/save: replacing: ")) << r.error().message;
    EXPECT_EQ(Entries(Dir()), std::set<std::string>{"save"});
    EXPECT_TRUE(std::filesystem::is_directory(Dir() + "/save/inner"));
}

TEST(FileStorageOpen, CreatesParentsPrivately) {
    TempDir tmp;
    auto r = FileStorage::Open(tmp / "a/b/c/");
    ASSERT_TRUE(r) << r.error().message;
    // The trailing slash of the argument is gone from Dir(), so paths built from it have no double
    // slash.
    EXPECT_EQ(r->Dir(), tmp / "a/b/c");
    for (const char* sub : {"a", "a/b", "a/b/c"}) EXPECT_EQ(ModeOf(tmp / sub), 0700u) << sub;
}

// Another user's uid for chown; only root may hand a file away.
constexpr uid_t kOtherUid = 54321;

// Fails without root, which callers use as the signal to skip. lchown would change a link itself,
// not its target.
bool GiveAway(const std::string& path) {
    return lchown(path.c_str(), kOtherUid, kOtherUid) == 0;
}

TEST(FileStorageOpen, TightensAnExistingDirectoryOnlyWhenOurs) {
    TempDir tmp;
    std::filesystem::create_directories(tmp / "ours");
    chmod((tmp / "ours").c_str(), 0755);
    ASSERT_TRUE(FileStorage::Open(tmp / "ours"));
    EXPECT_EQ(ModeOf(tmp / "ours"), 0700u);

    // Through a link, the directory it points at keeps its mode.
    std::filesystem::create_directories(tmp / "target");
    chmod((tmp / "target").c_str(), 0755);
    std::filesystem::create_directory_symlink(tmp / "target", tmp / "link");
    auto viaLink = FileStorage::Open(tmp / "link");
    ASSERT_TRUE(viaLink) << viaLink.error().message;
    EXPECT_TRUE(viaLink->Write("f", "x"));
    EXPECT_EQ(ModeOf(tmp / "target"), 0755u);

    std::filesystem::create_directories(tmp / "theirs");
    chmod((tmp / "theirs").c_str(), 0755);
    // Comes last because the skip leaves the test, and the two parts above need no root.
    if (!GiveAway(tmp / "theirs")) GTEST_SKIP() << "needs root to hand a directory to another user";
    ASSERT_TRUE(FileStorage::Open(tmp / "theirs"));
    EXPECT_EQ(ModeOf(tmp / "theirs"), 0755u);
}

// A pid that named a process a moment ago and names none now.
pid_t DeadPid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Sets access and modification time back, on the link itself if the path is one.
void Age(const std::string& path, int seconds) {
    struct timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Leftovers of writes killed before their rename: each is a whole save
// record, token included, so the storage clears what is its own, and only that.
class StaleTemporaries : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        // Created without FileStorage, so that leftovers can be put in place before the first Open
        // looks at them.
        std::filesystem::create_directories(Dir());
        dead = std::to_string(DeadPid());
        self = std::to_string(getpid());
    }
    std::string Dir() const { return tmp / "data"; }
    // Returns the full path. The name is appended as is, so "../outside" lands beside the data
    // directory.
    std::string Put(const std::string& name, std::string_view bytes = "record with token") {
        WriteWholeFile(Dir() + "/" + name, bytes);
        return Dir() + "/" + name;
    }

    TempDir tmp;
    std::string dead, self;
};

TEST_F(StaleTemporaries, OpenRemovesOnlyItsOwnAbandonedFiles) {
    // The form is a dot, the file name, ".tmp-", a pid, a dash and a number. Two of these go
    // because their process is dead, the third because of its age.
    const std::set<std::string> removed{".data.bin.tmp-" + dead + "-0", ".Transactions.json.tmp-" + dead + "-17",
                                        ".data.bin.tmp-" + self + "-900"};
    for (const auto& name : removed) Put(name);
    Age(Dir() + "/.data.bin.tmp-" + self + "-900", 3600);  // our pid, but far older than any write

    // Apart from the two with a live pid, each name breaks the pattern in one place or is another
    // kind of file: no dot in front, no number, a letter in the pid or number, a suffix, or no
    // file name.
    const std::set<std::string> kept{
        "data.bin",
        ".data.bin.tmp-" + self + "-901",  // a write of a live process may still be running
        ".data.bin.tmp-1-2",               // likewise: pid 1 is always alive
        "data.bin.tmp-" + dead + "-0",     // not hidden: not ours
        ".data.bin.tmp-" + dead,
        ".data.bin.tmp-" + dead + "-",
        ".data.bin.tmp-" + dead + "-1x",
        ".data.bin.tmp-x" + dead + "-1",
        ".data.bin.tmp-" + dead + "-1.bak",
        ".tmp-" + dead + "-1",
        ".data.bin.corrupt",
    };
    for (const auto& name : kept) Put(name);

    // A link of the same pattern goes unfollowed and stays; so does its target.
    Put("../outside", "keep");
    std::filesystem::create_symlink(tmp / "outside", Dir() + "/.link.tmp-" + dead + "-3");
    // Matches the pattern too, but is a directory and must stay.
    std::filesystem::create_directory(Dir() + "/.dir.tmp-" + dead + "-4");
    const std::set<std::string> others{".link.tmp-" + dead + "-3", ".dir.tmp-" + dead + "-4"};
    // The same pattern outside the directory is none of its business.
    WriteWholeFile(tmp / (".data.bin.tmp-" + dead + "-5"), "x");

    auto storage = FileStorage::Open(Dir());
    ASSERT_TRUE(storage) << storage.error().message;

    // Nothing from removed is in this set, so one comparison shows both what was deleted and what
    // was kept.
    std::set<std::string> expected = kept;
    expected.insert(others.begin(), others.end());
    EXPECT_EQ(Entries(Dir()), expected);
    EXPECT_EQ(ReadWholeFile(tmp / "outside"), "keep");
    EXPECT_TRUE(std::filesystem::exists(tmp / (".data.bin.tmp-" + dead + "-5")));
}

TEST_F(StaleTemporaries, AnotherUsersFileStays) {
    const std::string theirs = Put(".data.bin.tmp-" + dead + "-0");
    // Root could delete this file, so once this succeeds it is the owner check that keeps it, not
    // a lack of permission.
    if (!GiveAway(theirs)) GTEST_SKIP() << "needs root to hand a file to another user";
    ASSERT_TRUE(FileStorage::Open(Dir()));
    EXPECT_TRUE(std::filesystem::exists(theirs));
}

TEST_F(StaleTemporaries, DeleteTakesTheFilesTemporariesWithIt) {
    auto storage = FileStorage::Open(Dir());
    ASSERT_TRUE(storage) << storage.error().message;
    ASSERT_TRUE(storage->Write("data.bin", "current"));
    // Left by processes that may still run: log-out removes them all the same.
    Put(".data.bin.tmp-" + self + "-900");
    Put(".data.bin.tmp-1-2");
    Put(".Giveaways.txt.tmp-1-2");
    // Starts with ".data.bin" but belongs to a file named "data.bin.x", so a plain prefix match
    // would delete too much.
    Put(".data.bin.x.tmp-1-2");

    ASSERT_TRUE(storage->Delete("/data.bin"));
    EXPECT_EQ(Entries(Dir()), (std::set<std::string>{".Giveaways.txt.tmp-1-2", ".data.bin.x.tmp-1-2"}));
    // Also when the file itself is gone already.
    Put(".data.bin.tmp-1-3");
    ASSERT_TRUE(storage->Delete("data.bin"));
    EXPECT_EQ(Entries(Dir()), (std::set<std::string>{".Giveaways.txt.tmp-1-2", ".data.bin.x.tmp-1-2"}));
}

TEST(FileStorageOpen, RefusesWhatIsNotADirectory) {
    TempDir tmp;
    WriteWholeFile(tmp / "file", "x");
    auto onFile = FileStorage::Open(tmp / "file");
    ASSERT_FALSE(onFile);
    EXPECT_EQ(onFile.error().message, tmp / "file" + " exists and is not a directory");

    // The message names the file that blocks the way, not the longer path that was asked for.
    auto underFile = FileStorage::Open(tmp / "file/data");
    ASSERT_FALSE(underFile);
    EXPECT_EQ(underFile.error().message, tmp / "file" + " exists and is not a directory");
    EXPECT_EQ(ReadWholeFile(tmp / "file"), "x");

    EXPECT_FALSE(FileStorage::Open(""));
}

}  // namespace
