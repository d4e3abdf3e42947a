// What a zemrik-import built without cairo says when asked to draw: one line naming what this
// build cannot do, and what to do instead.
#include "drawing.h"

Result drawTextBoardWithoutCairo(const std::vector<std::string>&, const std::string& target, std::string&,
                                 std::vector<std::string>&) {
    return Result::failure(target,
                           "this zemrik-import was built without text boards (cairo); paint the board and import it "
                           "as a picture: zemrik-import PICTURE " +
                               target);
}

Result drawDataSheetWithoutCairo(const std::string&, const std::string& sheetPath, std::string&,
                                 std::vector<std::string>&) {
    return Result::failure(sheetPath, "this zemrik-import was built without contact sheets (cairo)");
}
