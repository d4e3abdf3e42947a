// What the import draws instead of converting: credits boards from lines of text, and the contact
// sheet of a data folder. Built with cairo (ZEMRIK_IMPORT_TEXT); without it both refuse in one line.
#pragma once

#include <string>
#include <vector>

#include "base/problem.h"

// Draws a credits board in the data pack's own style, the first line as its heading and the
// others as names below it, and writes it as the 256x256 TGA texture at target. Fails when a line
// cannot be drawn (a letter the font lacks, a line too long to fit, too many lines).
Result drawTextBoard(const std::vector<std::string>& lines, const std::string& target, std::string& summary,
                     std::vector<std::string>& notes);

// Draws every picture of the data folder (as the show will show it) with its name on one PNG at
// sheetPath; notes name the files it could not draw.
Result drawDataSheet(const std::string& folder, const std::string& sheetPath, std::string& summary,
                     std::vector<std::string>& notes);

// The same without cairo: a failure saying that this build cannot draw.
Result drawTextBoardWithoutCairo(const std::vector<std::string>& lines, const std::string& target, std::string& summary,
                                 std::vector<std::string>& notes);
Result drawDataSheetWithoutCairo(const std::string& folder, const std::string& sheetPath, std::string& summary,
                                 std::vector<std::string>& notes);
