// fork and exec rather than a shell, so nothing but the program is timed.
#include "program_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

ProgramRun runProgram(const std::string& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {ZEMRIK_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings held by args, so args must outlive the execv call.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    ProgramRun run;
    rusage before{};
    // RUSAGE_CHILDREN covers only children that have been waited for. The before/after difference
    // therefore isolates this child's time.
    getrusage(RUSAGE_CHILDREN, &before);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    // If fork fails, the run comes back with succeeded false and zero times.
    if (child < 0) return run;
    if (child == 0) {
        // If chdir or execv fails, _exit(127) ends the child without running the parent's exit
        // handlers.
        if (::chdir(folder.c_str()) == 0) ::execv(ZEMRIK_BINARY, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec * 1e-6; };
    run.cpuSeconds =
        seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    // A child killed by a signal, or one that returns a nonzero status, counts as failed.
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
