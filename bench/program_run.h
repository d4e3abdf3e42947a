// Runs the program itself as a benchmark's subject, as a person would start it.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    bool succeeded = false;  // exited with status 0
    double wallSeconds = 0;  // from start to exit
    double cpuSeconds = 0;   // user + system time, over all its threads
};

// Starts zemrik with `arguments` in `folder` and waits for it to end.
ProgramRun runProgram(const std::string& folder, const std::vector<std::string>& arguments);
