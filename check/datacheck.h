// `zemrik --check`: every file of a data folder against what the show needs, all problems at once.
#pragma once

#include <string>
#include <vector>

#include "scenes/datarules.h"

// Checks the folder's files, in the order the show loads them, against the data file table:
// each picture's depth, size and place, the music, the scene and every texture it names. The
// problems come back in that order; warnings (the show starts, but a file will not look as
// meant) are among them, marked. An empty folder checks the files the show itself would read.
std::vector<Problem> checkDataFolder(const std::string& folder);

// Prints the check of the folder (empty: the show's own data, naming the folders that are) and
// returns the program's status: 0 when the show would start, 1 otherwise.
int runDataCheck(const std::string& folder);
