#include "platform/headless/ScriptRunner.h"

#include <exception>
#include <istream>
#include <ostream>

#include <fmt/format.h>

#include "platform/headless/FrameDriver.h"
#include "platform/headless/ScriptCommand.h"
#include "platform/headless/ScriptCommands.h"

ScriptRunner::ScriptRunner(ScriptHost host) : host_(std::move(host)) {}

int ScriptRunner::Run(std::istream& script) {
    int failures = 0;
    int lineNumber = 0;
    std::string line;
    while (std::getline(script, line)) {
        ++lineNumber;
        if (host_.frames.QuitRequested()) {
            // The window is gone: the rest of the script cannot run. The first
            // command left is reported so the script does not pass by accident.
            if (auto command = ScriptCommand::Parse(line)) {
                Report(lineNumber, command->echo(), "window closed");
                ++failures;
                break;
            }
            continue;
        }
        if (!RunLine(line, lineNumber)) ++failures;
    }
    return failures;
}

bool ScriptRunner::RunLine(std::string_view line, int lineNumber) {
    auto command = ScriptCommand::Parse(line);
    if (!command) return true;
    Result<void> result;
    // A listener that throws (a page's click handler) fails the command, not
    // the script.
    try {
        result = ScriptCommands(host_).Run(*command);
    } catch (const std::exception& e) {
        result = Fail(fmt::format("threw: {}", e.what()));
    } catch (...) {
        result = Fail("threw");
    }
    if (result) return true;
    Report(lineNumber, command->echo(), result.error().message);
    return false;
}

void ScriptRunner::Report(int lineNumber, std::string_view command, std::string_view seen) {
    host_.out << fmt::format("FAIL {}: {}: {}", lineNumber, command, seen) << '\n' << std::flush;
}
