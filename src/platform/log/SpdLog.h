#pragma once
// The shipped Log: every line on the console (stderr, so the headless driver's
// results on stdout stay clean) and in <dir>/debug.log; warnings and errors
// also in <dir>/error.log.

#include <memory>
#include <string>

#include "platform/log/Log.h"

namespace spdlog {
class logger;
}

// $XDG_STATE_HOME/quillmark, else ~/.local/state/quillmark.
std::string DefaultLogDir();

class SpdLog final : public Log {
public:
    // Creates `dir` (0700) when missing; the log files are 0600. A directory
    // or file that exists is narrowed to those modes when it is this user's.
    // If it can't be made or the files can't be opened, logs go to the
    // console only, after a warning saying why.
    explicit SpdLog(const std::string& dir = DefaultLogDir());
    ~SpdLog() override;
    SpdLog(const SpdLog&) = delete;
    SpdLog& operator=(const SpdLog&) = delete;

    void Debug(std::string_view line) override;
    void Warn(std::string_view line) override;
    void Error(std::string_view line) override;

    // Where the files are; empty when logging to the console only.
    const std::string& Dir() const { return dir_; }

private:
    std::shared_ptr<spdlog::logger> logger_;
    std::string dir_;
};
