// Running zemrik-import and zemrik in a test folder, and reading back what the show drew.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png.h"
#include "support/program.h"

namespace importtest {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
using Workspace = testsupport::TempFolder;
using testsupport::shellQuoted;

// Runs a shell command in folder with both programs on the PATH; returns its exit status
// (-1 when it did not exit) and its standard output and error in output.
inline int run(const fs::path& folder, const std::string& command, std::string& output) {
    const std::string path =
        fs::path(ZEMRIK_BINARY).parent_path().string() + ":" + fs::path(ZEMRIK_IMPORT_BINARY).parent_path().string();
    const testsupport::ProgramResult result =
        testsupport::runShell("export PATH='" + path + "':\"$PATH\" && { " + command + "; } 2>&1", {.folder = folder});
    output = result.out;
    return result.status;
}

// The 640x360 view inside a captured 640x480 PNG frame, as red, green, blue.
inline std::vector<std::array<int, 3>> readView(const std::string& png) {
    const testsupport::RgbImage frame = testsupport::readPng(png);
    if (!frame.ok()) ADD_FAILURE() << frame.error;
    std::vector<std::array<int, 3>> view;
    for (const std::uint32_t p : testsupport::frameView(frame))
        view.push_back({static_cast<int>(p >> 16), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)});
    return view;
}

inline std::string framePath(const fs::path& folder, int k) {
    return (folder / testsupport::frameName(k)).string();
}

// The view of frame k (from 1) captured at 10 frames a second: music time (k - 1) / 10.
inline std::vector<std::array<int, 3>> captureView(const fs::path& folder, int k) {
    std::string output;
    const std::string frames = std::to_string(k) + ":" + std::to_string(k);
    EXPECT_EQ(run(folder, "zemrik --capture out --force --fps 10 --frames " + frames, output), 0) << output;
    return readView(framePath(folder / "out", k));
}

// Mean red, green, blue over view columns [x0, x1) and rows [y0, y1).
inline std::array<double, 3> meanColour(const std::vector<std::array<int, 3>>& view, int x0, int y0, int x1, int y1) {
    std::array<double, 3> sum{};
    if (view.size() != 640u * 360u) return sum;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) sum[c] += view[static_cast<std::size_t>(y) * 640 + x][c];
        }
    }
    for (double& s : sum) s /= static_cast<double>((x1 - x0) * (y1 - y0));
    return sum;
}

}  // namespace importtest
