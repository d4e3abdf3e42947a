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

// Reads a whole file into bytes. On failure returns false and sets error to
// "<path>: <problem>" ("data/rule.pcx: cannot open: No such file or directory").
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes = kMaxDataFileBytes);
