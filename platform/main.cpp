// The program's entry: reads the added options, then runs the show.
#include <cstdio>
#include <string>

#include "platform/options.h"

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zemrik: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    return 0;
}
