// Finding and reading the program's data files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The folder holding the executable; data is looked for there when the working directory has none.
void setProgramFolder(std::string folder);

// Turns one of the program's own names ("data\\tune.mp3") into a path on this system: backslashes
// become slashes, the data folder is taken from the working directory or else from the program's
// folder, and a name that is not found as written is looked up again ignoring letter case.
// Returns the path to try even when nothing is found, so errors can name it.
std::string dataPath(std::string_view name);

// The file name inside folder, looked up ignoring letter case as dataPath does; folder/name when
// nothing matches.
std::string pathInFolder(const std::string& folder, std::string_view name);

constexpr std::size_t kMaxDataFileBytes = 256u << 20;

// Why a file could not be read. opened is false when it could not be opened at all; reason is the
// system's words or ours ("No such file or directory", "not a regular file", "file too large (N bytes)").
struct FileProblem {
    bool opened = false;
    std::string reason;
};

// Reads a whole regular file into bytes. Anything else (a folder, a device, a pipe that nobody
// writes) is refused without waiting on it. On failure returns false and describes the problem.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, FileProblem& problem,
                   std::size_t maxBytes = kMaxDataFileBytes);
// The same with the message made: error = "<path>: <problem>" with the path escaped for printing
// ("data/rule.pcx: cannot open: No such file or directory").
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes = kMaxDataFileBytes);
