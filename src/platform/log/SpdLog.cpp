#include "platform/log/SpdLog.h"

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
        try {
            auto debugFile =
                std::make_shared<spdlog::sinks::rotating_file_sink_mt>(dir + "/debug.log", kMaxFileBytes, kKeptFiles);
            auto errorFile =
                std::make_shared<spdlog::sinks::rotating_file_sink_mt>(dir + "/error.log", kMaxFileBytes, kKeptFiles);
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
