#pragma once
// The debug log and the error log. Never hand a token, password, digest or
// query string to either.

#include <string>
#include <string_view>
#include <vector>

class Log {
public:
    virtual ~Log() = default;
    virtual void Debug(std::string_view line) = 0;
    virtual void Warn(std::string_view line) = 0;
    virtual void Error(std::string_view line) = 0;
};

// Keeps every line in memory; for tests.
class MemoryLog final : public Log {
public:
    struct Line {
        char level;  // 'D', 'W' or 'E'
        std::string text;
    };
    void Debug(std::string_view line) override { lines.push_back({'D', std::string(line)}); }
    void Warn(std::string_view line) override { lines.push_back({'W', std::string(line)}); }
    void Error(std::string_view line) override { lines.push_back({'E', std::string(line)}); }
    bool Contains(std::string_view text) const {
        for (auto& l : lines)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<Line> lines;
};
