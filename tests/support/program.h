// Running a program from a test or a benchmark, as a person would start it: its status, what it wrote
// to standard output and standard error, and how long it took, with a time limit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct RunOptions {
    std::filesystem::path folder{};          // the working directory; empty: the caller's
    std::vector<std::string> environment{};  // "NAME=value" entries added to (or replacing) the caller's
    double timeoutSeconds = 600;             // then the program and everything it started are killed
    bool passOutput = false;                 // its output goes to the caller's standard output and error, uncaptured
};

struct ProgramResult {
    int status = -1;         // the exit status; -1 when it did not exit (a signal, the time limit, no program)
    bool timedOut = false;   // killed at the time limit
    std::string out, err;    // standard output and standard error (standard input is empty)
    double wallSeconds = 0;  // from start to exit
    double cpuSeconds = 0;   // user + system time, over all its threads and the children it waited for
};

// Starts argv[0] (looked up on PATH when it has no slash) with the other arguments, no shell between.
ProgramResult runProgram(const std::vector<std::string>& argv, const RunOptions& options = {});
// Runs a line of /bin/sh: for pipes, redirections and limits.
ProgramResult runShell(const std::string& command, const RunOptions& options = {});

// What a line of /bin/sh writes to standard output; what it writes to standard error is dropped.
std::string shellOutput(const std::string& command);

// The line as /bin/sh reads one word: 'it' with any ' inside escaped.
std::string shellQuoted(const std::string& text);

}  // namespace testsupport
