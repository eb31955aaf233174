#pragma once
// The server's log: one line per request (intent or path and outcome) and
// per problem. Never a query string, token, password digest or body.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class ServerLog {
public:
    enum class Level { Info, Warning, Error };
    // Lines go to stderr unless `quiet`; every line is also kept when `keep`
    // is set, for tests that check what was (not) logged.
    explicit ServerLog(bool quiet = false, bool keep = false) : quiet_(quiet), keep_(keep) {}

    void Info(std::string_view line) { Write(Level::Info, line); }
    void Warning(std::string_view line) { Write(Level::Warning, line); }
    void Error(std::string_view line) { Write(Level::Error, line); }

    std::vector<std::string> LinesForTesting() const;

private:
    void Write(Level level, std::string_view line);

    bool quiet_;
    bool keep_;
    mutable std::mutex mutex_;
    std::vector<std::string> kept_;
};
