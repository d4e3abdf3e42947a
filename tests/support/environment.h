// What the support library's two ways of starting a program share: the child's environment and the
// argument lists exec takes. Internal to tests/support.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The caller's environment with `extra` ("NAME=value") added, an entry of the same name replaced.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra);
// The strings as exec takes them, ending in a null pointer; valid while `strings` lives unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings);

}  // namespace testsupport
