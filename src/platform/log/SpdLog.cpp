#include "platform/log/SpdLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <vector>

#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "platform/settings/UserDirs.h"
#include "platform/storage/Directories.h"

namespace {

// Bounded on disk: a long session rotates instead of filling the disk.
constexpr std::size_t kMaxFileBytes = 5 * 1024 * 1024;
constexpr std::size_t kKeptFiles = 2;

// The logs name the files and pages a user went through: this user's only.
// Runs before every open, rotations included, so a new file is born 0600 and
// an old one is narrowed; a link in the file's place is left alone.
void MakePrivate(const spdlog::filename_t& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)TightenIfOwned(fd, 0600, path);
    close(fd);
}

// The directory too, when it is ours and not a link.
void MakeDirectoryPrivate(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    (void)TightenIfOwned(fd, 0700, dir);
    close(fd);
}

// Lines are logged as they are, never used as format strings.
spdlog::string_view_t View(std::string_view line) { return {line.data(), line.size()}; }

}  // namespace

SpdLog::SpdLog(const std::string& dir) {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_pattern("[%H:%M:%S.%e] [%l] %v");
    std::vector<spdlog::sink_ptr> sinks{console};

    std::string problem;
    if (dir.empty()) {
        problem = "no log directory";
    } else if (auto made = MakeDirectories(dir, 0700); !made) {
        problem = made.error().message;
    } else {
        MakeDirectoryPrivate(dir);
        spdlog::file_event_handlers handlers;
        handlers.before_open = MakePrivate;
        try {
            auto debugFile = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(dir + "/debug.log", kMaxFileBytes,
                                                                                    kKeptFiles, false, handlers);
            auto errorFile = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(dir + "/error.log", kMaxFileBytes,
                                                                                    kKeptFiles, false, handlers);
            errorFile->set_level(spdlog::level::warn);
            for (auto& file : {debugFile, errorFile}) {
                file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
                sinks.push_back(file);
            }
            dir_ = dir;
        } catch (const std::exception& e) {
            problem = fmt::format("cannot open the log files in {}: {}", dir, e.what());
        }
    }

    logger_ = std::make_shared<spdlog::logger>("quillmark", sinks.begin(), sinks.end());
    logger_->set_level(spdlog::level::debug);
    // Every line reaches the files at once: the last lines before a crash matter most.
    logger_->flush_on(spdlog::level::debug);
    if (!problem.empty()) Warn(fmt::format("logging to the console only: {}", problem));
}

SpdLog::~SpdLog() = default;

void SpdLog::Debug(std::string_view line) { logger_->log(spdlog::level::debug, View(line)); }
void SpdLog::Warn(std::string_view line) { logger_->log(spdlog::level::warn, View(line)); }
void SpdLog::Error(std::string_view line) { logger_->log(spdlog::level::err, View(line)); }

std::string DefaultLogDir() { return UserAppDir("XDG_STATE_HOME", ".local/state"); }
