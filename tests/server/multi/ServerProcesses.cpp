/*
 * Starts server processes with fork and exec, learns their ports by polling their output files,
 * and ends them with signals. A pid above 0 means a child not yet reaped; once it is reaped the
 * pid becomes -1, so a later call cannot signal a number the system has given to another process.
 * Start depends on this too: when it returns early, the destructor stops whatever was already
 * launched.
 */
#include "server/multi/ServerProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A file that cannot be opened reads as empty, which suits the polling in Start: the child may not
// have created its file yet.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The port of the "listening on ADDR:PORT" line, or 0 while there is none.
int ListeningPort(const std::string& out) {
    const std::string prefix = "listening on ";
    auto at = out.find(prefix);
    if (at == std::string::npos) return 0;
    auto end = out.find('\n', at);
    if (end == std::string::npos) return 0;
    auto colon = out.rfind(':', end);
    // A colon before `at` belongs to earlier output, not to this line.
    if (colon == std::string::npos || colon < at) return 0;
    return std::atoi(out.substr(colon + 1, end - colon - 1).c_str());
}

// SIGTERM, then SIGKILL when the process has not ended within `grace`.
int Terminate(pid_t pid, std::chrono::milliseconds grace) {
    ::kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + grace;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Returns 0 while the child runs; once it has ended, this call reaps it. The raw wait
        // status is returned, and Stop decodes it.
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

Result<std::unique_ptr<ServerProcesses>> ServerProcesses::Start(const Options& options, std::size_t count) {
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<ServerProcesses> servers(new ServerProcesses(options));
    for (std::size_t i = 0; i < count; ++i)
        if (auto launched = servers->Launch(i); !launched) return Failure(launched.error());
    // Started together, then waited for: the sanitizer build takes a while
    // to come up, and the servers may as well do it at the same time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::size_t i = 0; i < count; ++i) {
        Server& s = servers->servers_[i];
        while ((s.port = ListeningPort(ReadFile(s.out))) == 0) {
            int status = 0;
            // Notices an early exit at once instead of waiting out the deadline. The child is
            // reaped here, so its pid must be cleared before the destructor runs.
            if (::waitpid(s.pid, &status, WNOHANG) == s.pid) {
                s.pid = -1;
                return Fail("server " + std::to_string(i) + " exited before listening:\n" + servers->LogTail(i));
            }
            if (std::chrono::steady_clock::now() > deadline)
                return Fail("server " + std::to_string(i) + " did not listen within 30 s:\n" + servers->LogTail(i));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return servers;
}

Result<void> ServerProcesses::Launch(std::size_t index) {
    Server s;
    const std::string base = options_.directory + "/server-" + std::to_string(index);
    s.out = base + ".out";
    s.err = base + ".log";
    // Port 0 lets the system pick a free port, so the servers cannot collide; Start therefore has
    // to read the number from the output.
    std::vector<std::string> arguments = {options_.binary, "--settings",     options_.settingsFile, "--port", "0",
                                          "--db",          options_.database};
    std::vector<char*> argv;
    // These pointers refer into `arguments`, which must not change from here on. Both are built
    // before the fork because the child must not allocate memory.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    // fork rather than posix_spawn: the child asks to be ended with the test
    // process, so a test that aborts leaves no server behind.
    pid_t pid = ::fork();
    if (pid < 0) return Fail(std::string("cannot start a server: ") + std::strerror(errno));
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would ever come, so the child
        // ends itself when its parent has changed.
        if (::getppid() != parent) ::_exit(127);
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(127);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    s.pid = pid;
    servers_.push_back(std::move(s));
    return {};
}

ServerProcesses::~ServerProcesses() {
    // Servers are stopped one after another, each with up to 10 seconds of grace.
    for (Server& s : servers_)
        if (s.pid > 0) Terminate(s.pid, std::chrono::seconds(10));
}

void ServerProcesses::Kill(std::size_t i) {
    Server& s = servers_[i];
    if (s.pid <= 0) return;
    ::kill(s.pid, SIGKILL);
    int status = 0;
    ::waitpid(s.pid, &status, 0);
    s.pid = -1;
}

Result<int> ServerProcesses::Stop(std::size_t i) {
    Server& s = servers_[i];
    if (s.pid <= 0) return Fail("server " + std::to_string(i) + " is not running");
    int status = Terminate(s.pid, std::chrono::seconds(10));
    s.pid = -1;
    // Follows the shell's convention: a server that had to be killed with SIGKILL gives 128 + 9 =
    // 137, which TearDown reports as a failure.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::string ServerProcesses::LogTail(std::size_t i) const {
    std::string log = ReadFile(servers_[i].err);
    // Walks back over up to 30 line breaks. One at the very end counts too, so a long log gives
    // its last 29 lines; a log with fewer breaks comes back whole.
    std::size_t lines = 0, at = log.size();
    while (at > 0 && lines < 30)
        if (log[--at] == '\n') ++lines;
    return log.substr(at);
}
