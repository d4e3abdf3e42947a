// A zemrik-import built without cairo (ZEMRIK_IMPORT_TEXT off): text boards and contact sheets
// answer with the one line of withoutcairo.cpp.
#include "drawing.h"

Result drawTextBoard(const std::vector<std::string>& lines, const std::string& target, std::string& summary,
                     std::vector<std::string>& notes) {
    return drawTextBoardWithoutCairo(lines, target, summary, notes);
}

Result drawDataSheet(const std::string& folder, const std::string& sheetPath, std::string& summary,
                     std::vector<std::string>& notes) {
    return drawDataSheetWithoutCairo(folder, sheetPath, summary, notes);
}
