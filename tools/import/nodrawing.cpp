// A zemrik-import built without cairo (ZEMRIK_IMPORT_TEXT off): text boards and contact sheets
// answer with the one line of withoutcairo.cpp.
#include "drawing.h"

bool drawTextBoard(const std::vector<std::string>& lines, const std::string& target, std::string& summary,
                   std::vector<std::string>& notes, std::string& error) {
    return drawTextBoardWithoutCairo(lines, target, summary, notes, error);
}

bool drawDataSheet(const std::string& folder, const std::string& sheetPath, std::string& summary,
                   std::vector<std::string>& notes, std::string& error) {
    return drawDataSheetWithoutCairo(folder, sheetPath, summary, notes, error);
}
