// The one line a problem is told in.
#include "base/problem.h"

#include "base/printable.h"

std::string Problem::text() const {
    std::string line = path.empty() ? what : printable(path) + ": " + what;
    if (!expected.empty()) line += ", expected " + expected;
    line += note;
    if (!fix.empty()) line += "; fix: " + fix;
    return line;
}
