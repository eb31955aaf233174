#pragma once
// Runs driver scripts against the scene, in the headless driver or in the
// window. Results go to `out`; a failed command prints
// "FAIL <line>: <command>: <what was seen>" and the script goes on.
// One command a line: blank lines are skipped, and a line whose first
// non-blank character is '#' is a comment (so typed texts may hold '#'). The
// free text of `type`, `expect text` and `expect state` is the rest of the
// line after exactly one blank, kept as written: trailing spaces are part of
// it. Line and command rules: ScriptCommand.h, ScriptCommands.h; paths:
// ScenePath.h; the dump: SceneDump.h.
// When the window is closed the script stops; the first command left FAILs.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

class Engine;
class FrameDriver;
class OpenedAddresses;

struct ScriptHost {
    Engine& engine;
    FrameDriver& frames;
    bool virtualClock = false;
    // A controller field as text, by name; nullopt for an unknown field.
    std::function<std::optional<std::string>(std::string_view field)> readState;
    std::ostream& out;
    // Asks the router for a page by name, as a navigation button does, with
    // the router's refusals; empty where there is no router.
    std::function<void(std::string_view page)> switchPage = {};
    // What the device opened; null where nothing records it.
    OpenedAddresses* opened = nullptr;
};

class ScriptRunner {
public:
    explicit ScriptRunner(ScriptHost host);
    // Runs every line; returns the number of commands that failed.
    int Run(std::istream& script);
    // Runs one line (blank lines and comments succeed); false when it failed.
    bool RunLine(std::string_view line, int lineNumber);

private:
    void Report(int lineNumber, std::string_view command, std::string_view seen);

    ScriptHost host_;
};
