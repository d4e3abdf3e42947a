// What a zemrik-import built without cairo says when asked to draw: one line naming what this
// build cannot do, and what to do instead.
#include "drawing.h"

bool drawTextBoardWithoutCairo(const std::vector<std::string>&, const std::string& target, std::string&,
                               std::vector<std::string>&, std::string& error) {
    error = target +
            ": this zemrik-import was built without text boards (cairo); paint the board and import it as a picture: "
            "zemrik-import PICTURE " +
            target;
    return false;
}

bool drawDataSheetWithoutCairo(const std::string&, const std::string& sheetPath, std::string&,
                               std::vector<std::string>&, std::string& error) {
    error = sheetPath + ": this zemrik-import was built without contact sheets (cairo)";
    return false;
}
