/*
 * Turns the arguments into a CommandLine, or into an exit code when the program should stop. CLI11
 * writes the values straight into the fields and enforces the rules between options declared
 * before parsing. The script that --headless needs is checked afterwards, by value.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "core/AppInfo.h"

CommandLineResult ParseCommandLine(int argc, char** argv) {
    CLI::App app{"Quillmark: earn coins with offers and surveys, spend them in the store."};
    app.set_version_flag("--version", AppVersion());
    CommandLine cl;
    double virtualClock = 0;
    app.add_option("--settings", cl.settingsFile, "Settings file (TOML)");
    app.add_option("--data-dir", cl.dataDir, "Private data directory");
    app.add_option("--script", cl.script, "Driver script to run, or - for standard input");
    auto* shot = app.add_option("--screenshot", cl.screenshot, "Write a PNG after --frames frames and exit");
    auto* frames = app.add_option("--frames", cl.frames, "Frames to render before --screenshot")
                       ->check(CLI::PositiveNumber);
    // Declared in both directions, so either option without the other is a parse error and exits
    // 2.
    shot->needs(frames);
    frames->needs(shot);
    auto* headless = app.add_flag("--headless", cl.headless, "Run without a window; needs --script");
    auto* clock = app.add_option("--virtual-clock", virtualClock,
                                 "Headless: Unix time to start a virtual clock at (1/60 s a frame)");
    clock->needs(headless);
    headless->excludes(shot);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version exit 0; a bad option exits 2, as bad settings do.
        int code = app.exit(e);
        return {std::nullopt, code == 0 ? 0 : 2};
    }
    // Testing the text, not the option's presence, also turns down an empty --script value.
    if (cl.headless && cl.script.empty()) {
        fmt::print(stderr, "--headless needs --script FILE (or - for standard input)\n");
        return {std::nullopt, 2};
    }
    // Counting occurrences keeps a given 0 apart from an absent option.
    if (clock->count() > 0) cl.virtualClock = virtualClock;
    return {cl, 0};
}
