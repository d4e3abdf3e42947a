// The desktop's box for an error the user must see: shown only where a person can be looking.
#pragma once

#include <string>

// Shows the text with its caption and waits until it is dismissed; does nothing in an unattended run
// (CI or ZEMRIK_NO_DIALOGS set) or where there is no display.
void showErrorBox(const std::string& text, const std::string& caption);
