// Finding and reading the program's data files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"

// The folder holding the executable; data is looked for there when the working directory has none.
// Also sets the user's and the installed roots (below) to their defaults for this program folder.
void setProgramFolder(std::string folder);

// Where an installed program finds its data when neither the working directory nor the program's
// folder holds a data folder: each file in the user's own root first ($XDG_DATA_HOME/zemrik, by
// default ~/.local/share/zemrik), then in the installed pack's root (share/games/zemrik, found
// relative to the program's folder so a moved install still works). A root holds a data folder.
// Either may be empty (none). setProgramFolder sets both; tests set their own.
void setDataRoots(std::string userRoot, std::string installedRoot);
// The user's root from the environment: $XDG_DATA_HOME/zemrik when that is an absolute path, else
// $HOME/.local/share/zemrik; empty when neither is known.
std::string userDataRoot();

// Turns one of the program's own names ("data\\tune.mp3") into a path on this system: backslashes
// become slashes, the data folder is taken from the working directory, else from the program's
// folder, else file by file from the user's root and the installed root; a name that is not found
// as written is looked up again ignoring letter case.
// Returns the path to try even when nothing is found, so errors can name it.
std::string dataPath(std::string_view name);

// The data folders dataPath tries, in order, each with whether it is used: a data folder in the
// working directory or beside the program is used whole, the user's and the installed one together.
struct DataFolderTried {
    std::string folder;
    bool used = false;
};
std::vector<DataFolderTried> dataFoldersTried();

// The folders a check of the show's own data covers, for people: "data",
// "/usr/share/games/zemrik/data" or "~/.local/share/zemrik/data over /usr/share/games/zemrik/data".
std::string dataFoldersChecked();

// What to add to a message about the file at path (a path dataPath returned), starting with "; ":
// for a missing file the folders tried; for a file in the user's own folder that the installed
// pack also holds, that removing it falls back to the installed one. Empty otherwise.
std::string dataFileNote(const std::string& path);

// Where a fix for the file at path is to be written: for a file of the installed pack (which is
// never written to) the same name in the user's own data folder, else path itself.
std::string dataFileTarget(const std::string& path);

// The file name inside folder, looked up ignoring letter case as dataPath does; folder/name when
// nothing matches.
std::string pathInFolder(const std::string& folder, std::string_view name);

constexpr std::size_t kMaxDataFileBytes = 256u << 20;

// How the problem of a file that could not be opened at all begins; the reason follows.
constexpr std::string_view kCannotOpen = "cannot open: ";

// Reads a whole regular file into bytes. Anything else (a folder, a device, a pipe that nobody
// writes) is refused without waiting on it. On failure the problem names the path and says why:
// "cannot open: <the system's words>" when it could not be opened at all, else "not a regular
// file", "file too large (N bytes)" or "read error" ("data/rule.pcx: cannot open: No such file or
// directory").
Result readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                     std::size_t maxBytes = kMaxDataFileBytes);
