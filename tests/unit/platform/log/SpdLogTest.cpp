#include "platform/log/SpdLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(SpdLog, FallsBackToTheConsoleWhenTheDirectoryCantBeMade) {
    TempDir tmp;
    WriteWholeFile(tmp / "file", "x");
    SpdLog log(tmp / "file/logs");
    EXPECT_EQ(log.Dir(), "");
    log.Error("still accepted");
    EXPECT_EQ(ReadWholeFile(tmp / "file"), "x");

    SpdLog none("");
    EXPECT_EQ(none.Dir(), "");
}

}  // namespace
