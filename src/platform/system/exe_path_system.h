#pragma once
#include <string>

// How the system names the running executable and separates a path's parts; one file per
// system behind these calls.
namespace platform::system {

// The executable's full path as the system gives it, or empty if it cannot.
std::string ExecutablePath();
// Whether `c` ends a directory name in a path: "/" here, "\" (and "/") on Windows.
bool IsPathDelimiter(char c);

}  // namespace platform::system
