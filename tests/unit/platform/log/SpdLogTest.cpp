/*
 * Runs SpdLog on real paths under a temporary directory and judges it by what it leaves on disk:
 * file contents, permission bits and the directory Dir() reports. Where contents or modes matter,
 * the log lives in an inner block, so it is destroyed before the test reads its files back. The
 * last test covers paths that can't hold a log directory.
 */
#include "platform/log/SpdLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "unit/platform/storage/TempDir.h"

namespace {

TEST(SpdLog, DebugLogGetsEverythingErrorLogWarningsAndErrors) {
    TempDir tmp;
    const std::string dir = tmp / "state/quillmark";
    {
        SpdLog log(dir);
        EXPECT_EQ(log.Dir(), dir);
        log.Debug("debug line");
        log.Warn("warn line");
        log.Error("error line {} {:d}");  // a line is never a format string
    }
    std::string debug = ReadWholeFile(dir + "/debug.log");
    std::string error = ReadWholeFile(dir + "/error.log");
    for (const char* line : {"debug line", "warn line", "error line {} {:d}"})
        EXPECT_NE(debug.find(line), std::string::npos) << line;
    EXPECT_EQ(error.find("debug line"), std::string::npos);
    EXPECT_NE(error.find("warn line"), std::string::npos);
    EXPECT_NE(error.find("error line {} {:d}"), std::string::npos);

    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // lstat looks at the path itself and doesn't follow a link. The mask 07777 also keeps the
    // set-id and sticky bits, so an expected 0600 means that none of them is set.
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The logs are this user's alone, whatever the umask, also when they existed.
TEST(SpdLog, FilesArePrivate) {
    TempDir tmp;
    const std::string fresh = tmp / "fresh";
    // The umask belongs to the whole process, hence the restore below. With it at 0 the system
    // strips no permission bits, so 0600 can't come from the environment.
    const mode_t oldMask = umask(0);
    {
        SpdLog log(fresh);
        log.Error("line");
    }
    umask(oldMask);
    for (const char* file : {"/debug.log", "/error.log"}) EXPECT_EQ(ModeOf(fresh + file), 0600u) << file;

    const std::string old = tmp / "old";
    std::filesystem::create_directories(old);
    chmod(old.c_str(), 0755);
    for (const char* file : {"/debug.log", "/error.log"}) {
        WriteWholeFile(old + file, "earlier line\n");
        chmod((old + file).c_str(), 0644);
    }
    {
        SpdLog log(old);
        log.Error("line");
    }
    EXPECT_EQ(ModeOf(old), 0700u);
    for (const char* file : {"/debug.log", "/error.log"}) {
        EXPECT_EQ(ModeOf(old + file), 0600u) << file;
        EXPECT_NE(ReadWholeFile(old + file).find("earlier line"), std::string::npos) << "appended, not replaced";
    }
}

TEST(SpdLog, FallsBackToTheConsoleWhenTheDirectoryCantBeMade) {
    TempDir tmp;
    // A regular file stands where a parent directory is needed, so creating the directory fails
    // even for root, which a permission bit wouldn't ensure.
    WriteWholeFile(tmp / "file", "x");
    SpdLog log(tmp / "file/logs");
    EXPECT_EQ(log.Dir(), "");
    log.Error("still accepted");
    EXPECT_EQ(ReadWholeFile(tmp / "file"), "x");

    SpdLog none("");
    EXPECT_EQ(none.Dir(), "");
}

}  // namespace
