// The result of a start-up step: success, or a message for people naming the file and the problem.
#pragma once

#include <string>
#include <utility>

struct LoadStatus {
    bool ok = true;
    std::string message;  // "data/cycle3.pcx: not a version 5 PCX file"

    static LoadStatus success() { return {}; }
    static LoadStatus failure(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};
