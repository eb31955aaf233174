#pragma once
// The command line of the quillmark executable.

#include <optional>
#include <string>

struct CommandLine {
    std::string settingsFile;  // empty: the default location, then the built-in example values
    std::string dataDir;       // empty: the settings' data_dir, then the default
    std::string script;        // a file, or "-" for standard input
    std::string screenshot;    // window: write a PNG after `frames` frames and exit
    int frames = 0;
    bool headless = false;
    std::optional<double> virtualClock;  // headless: Unix time the virtual clock starts at
};

struct CommandLineResult {
    std::optional<CommandLine> options;  // empty: exit with `exitCode` (help, version, bad options)
    int exitCode = 0;
};

CommandLineResult ParseCommandLine(int argc, char** argv);
