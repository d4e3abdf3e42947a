// One shape for "this file, this problem, this fix": what every loader returns, what the data
// check lists and what the import tool reports.
#pragma once

#include <string>
#include <utility>

struct Problem {
    std::string path;      // the file at fault, as it was opened ("data/cycle3.pcx"); empty when none is
    std::string what;      // "a 32-bit picture", "not a version 5 PCX file"
    std::string expected;  // "24 bits"; empty when the problem says it all
    std::string note;      // where the file was looked for or comes from, from "; " on (dataFileNote)
    std::string fix;       // "zemrik-import data/cycle3.pcx data/cycle3.pcx"; empty when none is known
    bool warning = false;  // the show starts, but will not show the file as meant

    // One line: "data/cycle3.pcx: a 32-bit picture, expected 24 bits; fix: zemrik-import ...", the
    // path escaped as printable() escapes it; without a path, what alone.
    std::string text() const;
};

// A step that either succeeded or has one problem to tell.
struct Result {
    bool ok = true;
    Problem problem;  // set when !ok

    static Result success() { return {}; }
    static Result failure(Problem problem) { return {false, std::move(problem)}; }
    static Result failure(std::string path, std::string what) {
        Problem problem;
        problem.path = std::move(path);
        problem.what = std::move(what);
        return failure(std::move(problem));
    }
    explicit operator bool() const { return ok; }
    // The problem's line; empty on success.
    std::string text() const { return ok ? std::string() : problem.text(); }
    // For callers that pass problems on as text: ok, or false with error set to the problem's line.
    bool report(std::string& error) const {
        if (!ok) error = problem.text();
        return ok;
    }
};
