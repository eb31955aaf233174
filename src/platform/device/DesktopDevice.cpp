/*
 * Settles the locale once at construction and hands web and mail addresses to a launcher. OpenUrl
 * reduces an address to its scheme, checks that and the rest, and only then calls the launcher,
 * which is SpawnDetached unless the constructor was given another. Each refusal returns false
 * before anything is started. An address is recorded only after the launcher reports success, so
 * the record holds no refused or failed ones.
 */
#include "platform/device/DesktopDevice.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "platform/text/Ascii.h"

extern char** environ;

namespace {

using ascii::HasSpaceOrControl;
using ascii::IsAlpha;
using ascii::IsDigit;
using ascii::Lower;

// The scheme in lower case when the address starts with one ("HTTPS:" ->
// "https"), else empty. Bounded, so a log line never carries much of an address.
std::string SchemeOf(std::string_view url) {
    constexpr size_t kMaxScheme = 32;
    size_t colon = url.find(':');
    // The first two tests also rule out an empty address, so url[0] is read only when it exists.
    if (colon == 0 || colon == std::string_view::npos || colon > kMaxScheme || !IsAlpha(url[0])) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.')) return {};
        scheme += Lower(c);
    }
    return scheme;
}

}  // namespace

DesktopDevice::DesktopDevice(Log& log, std::string localeOverride, Launcher launcher, OpenedAddresses* opened)
    : log_(log), locale_(std::move(localeOverride)), launcher_(std::move(launcher)), opened_(opened) {
    if (locale_.empty()) locale_ = LocaleFromEnvironment([](const char* name) { return std::getenv(name); });
    // The default launcher keeps a reference to the log, so the log must outlive this device and
    // any copy of the launcher.
    if (!launcher_) launcher_ = [&log](const std::vector<std::string>& argv) { return SpawnDetached(argv, log); };
}

std::string DesktopDevice::LocaleFromEnvironment(const EnvLookup& getenv) {
    std::string_view value;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(name);
        if (v && *v) {
            value = v;
            break;
        }
    }
    // Cutting comes before the comparison so that "C.UTF-8" becomes "C" and counts as no locale.
    // Without a dot or at sign the search gives npos and the whole value stays.
    value = value.substr(0, value.find_first_of(".@"));
    if (value == "C" || value == "POSIX") return {};
    for (char c : value)
        if (!(IsAlpha(c) || IsDigit(c) || c == '_' || c == '-')) return {};
    return std::string(value);
}

bool DesktopDevice::OpenUrl(std::string_view url) {
    std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https" && scheme != "mailto") {
        if (scheme.empty())
            log_.Warn("OpenUrl: refused an address without a known scheme");
        else
            log_.Warn(fmt::format("OpenUrl: refused an address with the scheme \"{}\"", scheme));
        return false;
    }
    std::string_view rest = url.substr(scheme.size() + 1);
    if (HasSpaceOrControl(url)) {
        log_.Warn(fmt::format("OpenUrl: refused a {} address with spaces or control characters", scheme));
        return false;
    }
    bool web = scheme != "mailto";
    if (web ? (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/') : rest.empty()) {
        log_.Warn(fmt::format("OpenUrl: refused a {} address without a {}", scheme, web ? "host" : "recipient"));
        return false;
    }
    if (!launcher_({"xdg-open", std::string(url)})) {
        log_.Warn(fmt::format("OpenUrl: could not open a {} address", scheme));
        return false;
    }
    log_.Debug(fmt::format("OpenUrl: opened a {} address", scheme));
    if (opened_) opened_->Add(std::string(url));
    return true;
}

DesktopDevice::Launcher DesktopDevice::StartNothing() {
    return [](const std::vector<std::string>&) { return true; };
}

bool DesktopDevice::SpawnDetached(const std::vector<std::string>& argv, Log& log) {
    if (argv.empty()) return false;
    // The pointers lead into the strings of argv, which must stay unchanged until the spawn call
    // returns. The closing null marks the end of the list.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);

    // Our signal mask and ignored SIGPIPE would otherwise pass on to the
    // browser; its own session keeps a Ctrl+C in our terminal away from it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The mask and the signal defaults set above take effect only when their flags are given here.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message is made from rc and not from
    // errno.
    if (rc != 0) {
        log.Warn(fmt::format("OpenUrl: cannot start {}: {}", argv[0], std::strerror(rc)));
        return false;
    }
    try {
        // The pid is captured by value because the thread outlives this call. A wait interrupted
        // by a signal is repeated; the exit status is dropped, so true means started, not that the
        // address was shown.
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::exception&) {
        // No thread: the child stays a zombie until we exit. Harmless, and rare.
    }
    return true;
}
