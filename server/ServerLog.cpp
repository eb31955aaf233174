/*
 * Stamps each message with the UTC time and its level, then writes it to stderr, keeps it in
 * memory, or both.
 */
#include "server/ServerLog.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>

void ServerLog::Write(Level level, std::string_view line) {
    const char* tag = level == Level::Info ? "info" : level == Level::Warning ? "warning" : "error";
    std::string text =
        fmt::format("{:%Y-%m-%d %H:%M:%S} [{}] {}\n",
                    std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()), tag, line);
    // Formatting is done before locking, so threads wait only for the append and the write.
    std::lock_guard lock(mutex_);
    if (keep_) kept_.push_back(text);
    if (!quiet_) {
        std::fputs(text.c_str(), stderr);
    }
}

std::vector<std::string> ServerLog::LinesForTesting() const {
    std::lock_guard lock(mutex_);
    return kept_;
}
