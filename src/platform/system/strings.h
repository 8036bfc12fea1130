#pragma once
#include <string>

namespace platform {

// Removes every leading and trailing character of code 32 or below (control characters
// and the space; the ideographic space stays).
std::string Trim(const std::string& s);

}  // namespace platform
