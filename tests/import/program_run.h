// Running zemrik-import and zemrik in a test folder, and reading back what the show drew.
#pragma once

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace importtest {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
struct Workspace {
    fs::path path;
    explicit Workspace(const std::string& tag) {
        path = fs::temp_directory_path() / ("zemrik-" + tag + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Workspace() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// Runs a shell command in folder with both programs on the PATH; returns its exit status
// (-1 when it did not exit) and its standard output and error in output.
inline int run(const fs::path& folder, const std::string& command, std::string& output) {
    const std::string path =
        fs::path(ZEMRIK_BINARY).parent_path().string() + ":" + fs::path(ZEMRIK_IMPORT_BINARY).parent_path().string();
    const std::string line =
        "cd '" + folder.string() + "' && export PATH='" + path + "':\"$PATH\" && { " + command + "; } 2>&1";
    output.clear();
    std::FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

constexpr int kViewTop = 60;  // the view's first row in the 640x480 frame

// The 640x360 view inside a captured 640x480 PNG frame, as red, green, blue.
inline std::vector<std::array<int, 3>> readView(const std::string& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::array<int, 3>> view;
    if (!png_image_begin_read_from_file(&image, png.c_str())) {
        ADD_FAILURE() << png << ": " << image.message;
        return view;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    if (image.width != 640 || image.height != 480) return view;
    for (int i = 0; i < 640 * 360; ++i) {
        const std::uint8_t* p = rgb.data() + (kViewTop * 640 + i) * 3;
        view.push_back({p[0], p[1], p[2]});
    }
    return view;
}

inline std::string framePath(const fs::path& folder, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", k);
    return (folder / name).string();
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
