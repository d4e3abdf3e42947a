// fork and exec rather than popen or system: both output streams are read apart, the environment and
// folder are the child's own, the time limit can end the child's whole process group, and wait4 gives
// its CPU time.
#include "support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "support/environment.h"

// The calling process's environment, which environmentWith walks.
extern char** environ;

namespace testsupport {

// The name keeps its '=', so "PATH=" matches only PATH and not PATHX. With extra {"HOME=/tmp"},
// the caller's HOME is dropped and the new entry is appended at the end.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(extra.begin(), extra.end(),
                                          [&](const std::string& x) { return x.compare(0, name.size(), name) == 0; });
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers stay valid only while no string in `strings` is resized or the vector reallocated.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (std::string& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

static double seconds(const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

// On empty argv or a failing pipe or fork, the default result comes back. Otherwise both output
// pipes are drained until they close or time runs out, then the child is reaped with wait4 for its
// status and CPU time.
ProgramResult runProgram(const std::vector<std::string>& argv, const RunOptions& options) {
    ProgramResult result;
    if (argv.empty()) return result;
    std::vector<std::string> args = argv, env = environmentWith(options.environment);
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    const std::string folder = options.folder.string();

    int outPipe[2], errPipe[2];
    // Close-on-exec, so only the copies placed on descriptors 1 and 2 reach the program.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Its own process group, so that the time limit ends whatever it started too.
        ::setpgid(0, 0);
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, 0) < 0) ::_exit(127);
        // With passOutput, the child keeps the parent's output, and the pipes close at exec so
        // reading sees end of file at once.
        if (!options.passOutput && (::dup2(outPipe[1], 1) < 0 || ::dup2(errPipe[1], 2) < 0)) ::_exit(127);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            std::fprintf(stderr, "cannot enter %s\n", folder.c_str());
            ::_exit(127);
        }
        ::execvpe(argp[0], argp.data(), envp.data());
        std::fprintf(stderr, "cannot start %s\n", argp[0]);
        ::_exit(127);
    }
    // Both sides set the group, so kill(-child) below works whichever process runs first.
    if (child > 0) ::setpgid(child, child);  // as the child does, whichever of the two runs first
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (child < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return result;
    }

    // The deadline counts from just before fork.
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(options.timeoutSeconds));
    std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // The number of pipes still open; the loop ends when both have closed.
    int reading = 2;
    while (reading > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(-child, SIGKILL);
            break;
        }
        // Waits at most one second at a time. An interrupted poll just loops.
        if (::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left.count(), 1000))) < 0 &&
            errno != EINTR)
            break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // Closed entries have fd -1, which poll also ignores.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --reading;
            }
        }
    }
    // After a time-out, the pipes still open are closed here.
    for (const pollfd& p : fds) {
        if (p.fd >= 0) ::close(p.fd);
    }

    int status = 0;
    rusage usage{};
    // Retried on EINTR. Blocks until the child, already killed on a time-out, is reaped, and
    // `usage` gets its CPU time.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // A time-out or death by signal leaves `status` at its default.
    if (!result.timedOut && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

ProgramResult runShell(const std::string& command, const RunOptions& options) {
    // The command goes to /bin/sh -c as a single argument, so the shell parses it.
    return runProgram({"/bin/sh", "-c", command}, options);
}

std::string shellOutput(const std::string& command) {
    return runShell(command).out;
}

// Wraps the text in single quotes and turns each quote into '\'' (close, escaped quote, reopen).
// "it's" becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace testsupport
