// A data folder described by one fuzz input, for the targets that read files by name.
//
// The input is a sequence of entries, each:
//   name      bytes up to a 0x00 (at most 64; any byte outside A-Z a-z 0-9 . _ - becomes '_',
//             a leading '.' too, so a name never leaves the folder)
//   period    u8
//   size      u32, little-endian: the file's length (at most kMaxFolderFileBytes)
//   length    u16, little-endian, then that many content bytes (fewer when the input ends)
// The file is the first min(size, length) content bytes, then, up to size, the content's last
// `period` bytes repeated (zeros when period is 0 or more than the content). So a few hundred
// bytes describe a 640x360 picture (a header, then one run repeated) or a 256x256 texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FolderFile {
    std::string name;
    std::vector<std::uint8_t> content;  // the file's first bytes
    std::size_t size = 0;               // its whole length: content.size() or more
    std::size_t period = 0;             // the last `period` bytes of content repeat up to size; 0: zeros
};

constexpr std::size_t kMaxFolderFileBytes = 1u << 20;
constexpr std::size_t kMaxFolderBytes = 4u << 20;  // all files together; later ones are dropped

// Files are at most `maxFileBytes` long (and kMaxFolderFileBytes); a target whose loaders reject
// anything longer than some size long before that gives that size, so no time goes into writing
// bytes that are never read.
std::vector<FolderFile> splitFolder(const std::uint8_t* data, std::size_t size,
                                    std::size_t maxFileBytes = kMaxFolderFileBytes);

// Makes a fresh scratch folder in memory-backed storage (/dev/shm where there is one) holding an
// empty "data" folder, makes it the working directory, and removes it at exit.
void enterScratchFolder();

// Empties "data" in the working directory and writes the files into it.
void writeDataFolder(const std::vector<FolderFile>& files);
