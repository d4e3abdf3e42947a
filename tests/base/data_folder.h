// A fresh working directory holding an empty data folder, for the duration of a test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

struct DataFolder {
    std::filesystem::path path;
    std::filesystem::path previous = std::filesystem::current_path();
    explicit DataFolder(const std::string& tag) {
        path = std::filesystem::temp_directory_path() / ("zemrik-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "data");
        std::filesystem::current_path(path);
    }
    ~DataFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
};
