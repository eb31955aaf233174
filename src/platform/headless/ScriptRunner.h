#pragma once
// Runs driver scripts (one command a line, "#" starts a comment) against the
// scene, in the headless driver or in the window. Results go to `out`; a failed
// command prints "FAIL <line>: <command>: <what was seen>" and the script goes on.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

class Engine;
class FrameDriver;

struct ScriptHost {
    Engine& engine;
    FrameDriver& frames;
    bool virtualClock = false;
    // A controller field as text, by name; nullopt for an unknown field.
    std::function<std::optional<std::string>(std::string_view field)> readState;
    std::ostream& out;
};

class ScriptRunner {
public:
    explicit ScriptRunner(ScriptHost host);
    // Runs every line; returns the number of commands that failed.
    int Run(std::istream& script);
    // Runs one line (blank lines and comments succeed); false when it failed.
    bool RunLine(std::string_view line, int lineNumber);

private:
    ScriptHost host_;
};
