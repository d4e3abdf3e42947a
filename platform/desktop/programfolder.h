// Where the running program's file lies, so its data can be found beside it wherever it was unpacked.
#pragma once

#include <string>

// The folder holding the executable; argv0 is the fallback where the system cannot say.
std::string executableFolder(const char* argv0);
