// The house's layering, read from the sources themselves: every project include runs down the
// layers (a folder includes only the folders below it), the back-ends reach the driver only through
// driver/demo.h, and no chain of header includes comes back to where it started. docs/architecture.md
// draws the same layers for people.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. "platform" is the toolkit, audio and desktop calls the driver makes
// (platform/*.h); "backend" is one folder per back-end under platform/, with check/ beside them.
const std::vector<std::string> kLayers = {"base",   "image",    "geometry", "raster",  "world", "pipeline",
                                          "scenes", "platform", "driver",   "backend", "tools"};
const std::set<std::string> kBackends = {"sdl", "capture", "web", "desktop", "windows"};

// The layer of a source path relative to the tree's root ("raster/fill.h"); empty for what is not in
// a layer (a system or third-party header).
std::string layerOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return {};
    const std::string top = path.substr(0, slash);
    if (top == "check") return "backend";
    if (top == "platform") {
        const auto next = path.find('/', slash + 1);
        return next != std::string::npos && kBackends.count(path.substr(slash + 1, next - slash - 1)) ? "backend"
                                                                                                      : "platform";
    }
    return std::find(kLayers.begin(), kLayers.end(), top) != kLayers.end() ? top : std::string{};
}

int rank(const std::string& layer) {
    return static_cast<int>(std::find(kLayers.begin(), kLayers.end(), layer) - kLayers.begin());
}

struct Include {
    std::string target;
    int line = 0;
};

// Every source file of the layers with the project includes it makes ("folder/file.h" only).
std::map<std::string, std::vector<Include>> projectIncludes() {
    static const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+/[^"]+)")re");
    const fs::path root = ZEMRIK_SOURCE_DIR;
    std::map<std::string, std::vector<Include>> files;
    for (const char* top : {"base", "image", "geometry", "raster", "world", "pipeline", "scenes", "platform", "driver",
                            "check", "tools"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            const std::string path = entry.path().lexically_relative(root).generic_string();
            auto& includes = files[path];
            std::ifstream in(entry.path());
            std::string text;
            std::smatch match;
            for (int line = 1; std::getline(in, text); ++line) {
                if (std::regex_search(text, match, quoted) && !layerOf(match[1]).empty()) {
                    includes.push_back({match[1], line});
                }
            }
        }
    }
    return files;
}

TEST(Layers, IncludesRunDownTheLayers) {
    const auto files = projectIncludes();
    ASSERT_GT(files.size(), 50u) << "the tree was not found at " << ZEMRIK_SOURCE_DIR;
    for (const auto& [path, includes] : files) {
        const std::string mine = layerOf(path);
        for (const Include& include : includes) {
            const std::string theirs = layerOf(include.target);
            EXPECT_LE(rank(theirs), rank(mine)) << path << ":" << include.line << " (" << mine << ") includes "
                                                << include.target << " (" << theirs << ")";
            if (mine == "backend" && theirs == "driver") {
                EXPECT_EQ(include.target, "driver/demo.h")
                    << path << ":" << include.line << ": a back-end reaches the driver only through driver/demo.h";
            }
        }
    }
}

TEST(Layers, NoHeaderIncludeCycle) {
    const auto files = projectIncludes();
    // Depth-first over the headers; a header met again while still on the path closes a cycle.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> cycles;
    auto visit = [&](auto&& self, const std::string& header) -> void {
        state[header] = 1;
        path.push_back(header);
        const auto found = files.find(header);
        if (found != files.end()) {
            for (const Include& include : found->second) {
                if (state[include.target] == 1) {
                    std::string cycle;
                    for (auto at = std::find(path.begin(), path.end(), include.target); at != path.end(); ++at) {
                        cycle += *at + " -> ";
                    }
                    cycles.push_back(cycle + include.target);
                } else if (state[include.target] == 0) {
                    self(self, include.target);
                }
            }
        }
        path.pop_back();
        state[header] = 2;
    };
    for (const auto& entry : files) {
        if (entry.first.ends_with(".h") && state[entry.first] == 0) visit(visit, entry.first);
    }
    EXPECT_TRUE(cycles.empty()) << cycles.front();
}

}  // namespace
