// Writing an imported file so that the data folder never holds half of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes to a temporary file beside path and renames it over path once everything is on
// disk, so a failed or interrupted import leaves the old file as it was. On failure returns
// false with error set ("data/cycle3.pcx: cannot write: No space left on device").
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
