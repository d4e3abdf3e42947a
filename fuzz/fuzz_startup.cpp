// libFuzzer target: the show's whole start-up (every scene loading its files) against a data folder
// described by the input (fuzz/folder.h). Start-up either succeeds or names a data file and the
// problem in one printable line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/printable.h"
#include "driver/demo.h"
#include "fuzz/folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeDataFolder(splitFolder(data, size));
    const Result status = startScenes();
    if (!status.ok && (status.text().rfind("data/", 0) != 0 || !isPrintable(status.text()))) std::abort();
    return 0;
}
