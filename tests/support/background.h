// Programs a test or a benchmark leaves running while it works beside them: the show in a window it
// looks at, a run it interrupts, the X server both need.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace testsupport {

// One program running in the background. Its lines (standard output, or the descriptor it announces
// on) are read with a time limit; it is stopped when the object goes.
class RunningProgram {
public:
    RunningProgram() = default;
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Starts argv as runProgram does (options.folder and options.environment; standard input empty),
    // standard error into errFile (nowhere when empty). The pipe read by readLine is its descriptor
    // lineFd: standard output (1), or another, such as Xvfb's -displayfd 3, standard output then going
    // nowhere; -1: no lines, standard output goes nowhere. False when it cannot be started.
    bool start(const std::vector<std::string>& argv, const RunOptions& options = {},
               const std::filesystem::path& errFile = {}, int lineFd = 1);

    pid_t pid() const { return pid_; }
    // The next line, within the time limit; false at the end of its output or when time runs out.
    bool readLine(std::string& line, double seconds);
    // No more lines are read: writing more is the program's own business.
    void closeLines();
    void signal(int number) const;
    // Whether it has ended.
    bool ended();
    // Waits for its end: its exit status, -1 after a signal or when it is killed at the time limit.
    int wait(double seconds);
    // SIGTERM, then SIGKILL if it has not ended within `seconds`.
    void stop(double seconds = 10);

private:
    pid_t pid_ = -1;
    int lines_ = -1;
    int status_ = -1;
};

// An Xvfb server of the given size on a display number of its own choosing.
class VirtualScreen {
public:
    // display() is empty when it did not start.
    VirtualScreen(int width, int height);
    const std::string& display() const { return display_; }
    pid_t pid() const { return server_.pid(); }

private:
    RunningProgram server_;
    std::string display_;
};

}  // namespace testsupport
