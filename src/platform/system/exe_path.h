#pragma once
#include <string>

namespace platform {

// The executable's own full path.
std::string ExeFullPath();
// Tests and tools place the program elsewhere: its files then lie beside `path`.
void SetExeFullPathOverride(const std::string& path);
void ClearExeFullPathOverride();

// The directory part of a path, with its trailing separator; empty if it has none.
std::string ExtractFilePath(const std::string& path);

}  // namespace platform
