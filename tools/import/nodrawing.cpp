// A zemrik-import built without cairo (ZEMRIK_IMPORT_TEXT off): text boards and contact sheets
// say in one line that this build cannot draw them, and what to do instead.
#include "drawing.h"

bool drawTextBoard(const std::vector<std::string>&, const std::string& target, std::string&, std::vector<std::string>&,
                   std::string& error) {
    error = target +
            ": this zemrik-import was built without text boards (cairo); paint the board and import it "
            "as a picture: zemrik-import PICTURE " +
            target;
    return false;
}

bool drawDataSheet(const std::string&, const std::string& sheetPath, std::string&, std::vector<std::string>&,
                   std::string& error) {
    error = sheetPath + ": this zemrik-import was built without contact sheets (cairo)";
    return false;
}
