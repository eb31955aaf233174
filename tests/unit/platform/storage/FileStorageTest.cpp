#include "platform/storage/FileStorage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "unit/platform/storage/TempDir.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::set<std::string> Entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class FileStorageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        auto opened = FileStorage::Open(tmp / "data");
        ASSERT_TRUE(opened) << opened.error().message;
        storage.emplace(std::move(*opened));
    }
    std::string Dir() const { return tmp / "data"; }

    TempDir tmp;
    std::optional<FileStorage> storage;
};

TEST_F(FileStorageTest, WriteReadReplaceDelete) {
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(storage->Write("/data.bin", binary));
    EXPECT_TRUE(storage->Exists("data.bin"));
    EXPECT_EQ(ReadWholeFile(Dir() + "/data.bin"), binary);
    EXPECT_EQ(storage->Read("data.bin").value_or("(error)"), binary);

    ASSERT_TRUE(storage->Write("data.bin", "second"));
    EXPECT_EQ(storage->Read("/data.bin").value_or("(error)"), "second");

    ASSERT_TRUE(storage->Write("data.bin", ""));
    EXPECT_EQ(storage->Read("data.bin").value_or("(error)"), "");

    ASSERT_TRUE(storage->Delete("/data.bin"));
    EXPECT_FALSE(storage->Exists("data.bin"));
    EXPECT_TRUE(storage->Delete("data.bin")) << "deleting a missing file is not an error";
    EXPECT_TRUE(Entries(Dir()).empty());
}

TEST_F(FileStorageTest, LargeFileRoundTrips) {
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
    ASSERT_TRUE(storage->Write("big", big));
    EXPECT_EQ(storage->Read("big").value_or(""), big);
}

TEST_F(FileStorageTest, PrivateModesAndNoLeftovers) {
    EXPECT_EQ(ModeOf(Dir()), 0700u);
    // A file that was readable by others becomes private once replaced.
    WriteWholeFile(Dir() + "/save", "old");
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
    EXPECT_NE(r.error().message.find("Is a directory"), std::string::npos) << r.error().message;
    EXPECT_FALSE(storage->Delete("sub"));
}

class RefusedName : public FileStorageTest, public testing::WithParamInterface<std::string> {};

TEST_P(RefusedName, NeverTouchesTheDisk) {
    const std::string& name = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Cases, RefusedName,
                         testing::Values("", "/", ".", "/.", "..", "/..", "../outside", "/../outside", "//outside",
                                         "a/b", "/a/b", "a/", std::string("data\0.bin", 9)));

TEST_F(FileStorageTest, MovedStorageKeepsWorking) {
    FileStorage moved = std::move(*storage);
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
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto r = storage->Write("save", std::string(64 * 1024, 'n'));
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
    EXPECT_EQ(r->Dir(), tmp / "a/b/c");
    for (const char* sub : {"a", "a/b", "a/b/c"}) EXPECT_EQ(ModeOf(tmp / sub), 0700u) << sub;
    // Opening again leaves an existing directory as it is.
    chmod((tmp / "a/b/c").c_str(), 0750);
    ASSERT_TRUE(FileStorage::Open(tmp / "a/b/c"));
    EXPECT_EQ(ModeOf(tmp / "a/b/c"), 0750u);
}

TEST(FileStorageOpen, RefusesWhatIsNotADirectory) {
    TempDir tmp;
    WriteWholeFile(tmp / "file", "x");
    auto onFile = FileStorage::Open(tmp / "file");
    ASSERT_FALSE(onFile);
    EXPECT_EQ(onFile.error().message, tmp / "file" + " exists and is not a directory");

    auto underFile = FileStorage::Open(tmp / "file/data");
    ASSERT_FALSE(underFile);
    EXPECT_EQ(underFile.error().message, tmp / "file" + " exists and is not a directory");
    EXPECT_EQ(ReadWholeFile(tmp / "file"), "x");

    EXPECT_FALSE(FileStorage::Open(""));
}

}  // namespace
