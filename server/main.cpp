// quillmark-server: the local backend. Serves until SIGTERM or SIGINT, or runs
// one admin subcommand on the database.

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "platform/settings/UserDirs.h"
#include "server/BackendServer.h"
#include "server/ExampleServerSettings.h"
#include "server/admin/AdminCommands.h"

namespace {

// Exit status for settings that cannot be loaded, kept apart from the 1 that Serve returns when
// the server cannot be created or started.
constexpr int kBadSettings = 2;

std::string DefaultSettingsPath() {
    // UserBaseDir may give an empty string. The path then stays empty too, FileExists answers
    // false for it and LoadSettings goes on to the built-in values.
    std::string base = UserBaseDir("XDG_CONFIG_HOME", ".config");
    return base.empty() ? std::string() : base + "/quillmark-server/settings.toml";
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// Each connection is a descriptor: take all the system allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        // Only the soft limit moves, up to the hard one, which needs no privilege. The result of
        // setrlimit is ignored: on failure the server runs on with the limit it had.
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The server's settings: the file given, else the default file when it
// exists, else the built-in example values.
Result<LoadedServerSettings> LoadSettings(std::string path, bool given) {
    if (path.empty()) path = DefaultSettingsPath();
    // A file the user named is loaded without looking for it first, so a mistyped path ends in an
    // error instead of a silent start on the example values.
    if (given || FileExists(path)) return LoadServerSettingsFile(path);
    return ParseServerSettings(ExampleServerSettingsText(), "built-in example settings");
}

// The database the server would open with the same settings.
Result<std::string> SettingsDatabase(const std::string& settingsPath) {
    auto loaded = LoadSettings(settingsPath, !settingsPath.empty());
    if (!loaded) return Failure(loaded.error());
    return DatabaseOf(loaded->settings);
}

int Serve(int argc, char** argv) {
    CLI::App app{"quillmark-server: the local backend of Quillmark"};
    std::string settingsPath, bind, db;
    // -1 marks an option that was not given, since 0 is a valid request for a free port.
    int port = -1;
    app.add_option("--settings", settingsPath, "settings file (TOML)");
    app.add_option("--bind", bind, "address to listen on");
    app.add_option("--port", port, "port to listen on; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--db", db, "database file, or a postgresql:// URL");
    app.set_version_flag("--version", std::string("quillmark-server ") + QM_VERSION);
    app.footer("quillmark-server admin SUBCOMMAND [--db PATH] ...  acts on the database; see the README.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as well, because CLI11 reports them as exceptions; exit
        // prints the text and gives the matching status.
        return app.exit(e);
    }

    Result<LoadedServerSettings> loaded = LoadSettings(settingsPath, !app.get_option("--settings")->empty());
    if (!loaded) {
        std::fprintf(stderr, "quillmark-server: %s\n", loaded.error().message.c_str());
        return kBadSettings;
    }
    ServerLog log;
    for (const std::string& warning : loaded->warnings) log.Warning(warning);
    ServerSettings settings = loaded->settings;
    if (!bind.empty()) settings.bind = bind;
    if (port >= 0) settings.port = port;
    if (!db.empty()) {
        settings.db = db;
        // The URL from the settings is cleared so that the database given on the command line is
        // the only one left.
        settings.database_url.clear();
    }

    // Signals are taken by sigwait below, never by a worker thread; a peer
    // that hangs up mid-reply must not end the process.
    sigset_t stopSignals;
    // The mask must be set before Create and Start: a new thread inherits the mask of the thread
    // that starts it, so setting it later could leave workers open to these signals.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    RaiseDescriptorLimit();
    auto server = BackendServer::Create(settings, log);
    if (!server) {
        log.Error(server.error().message);
        return 1;
    }
    auto listening = (*server)->Start();
    if (!listening) {
        log.Error(listening.error().message);
        return 1;
    }
    // The port comes from Start and not from the settings, which still hold 0 when a free port was
    // asked for.
    std::printf("listening on %s:%d\n", settings.bind.c_str(), *listening);
    // Stdout is fully buffered when it is a pipe or a file; without the flush, a parent process
    // waiting for this line would not see it.
    std::fflush(stdout);

    int signal = 0;
    // A signal that came during startup is still pending, as both are blocked, so sigwait then
    // returns at once.
    sigwait(&stopSignals, &signal);
    log.Info(fmt::format("stopping on {}", signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    (*server)->Stop();
    // The server is destroyed before "stopped" is logged, and while the log declared above it
    // still exists.
    server->reset();
    log.Info("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "admin") {
        std::vector<std::string> arguments(argv + 2, argv + argc);
        // The lookup is handed over as a function, so the settings are not read here before the
        // subcommand runs.
        return RunAdminCommand(arguments, SettingsDatabase, std::cout, std::cerr);
    }
    return Serve(argc, argv);
}
