#include "platform/system/exe_path.h"

#include <optional>

#include "platform/system/exe_path_system.h"

namespace platform {
namespace {

std::optional<std::string>& Override() {
  static std::optional<std::string> path;
  return path;
}

}  // namespace

std::string ExeFullPath() {
  if (Override()) return *Override();
  return system::ExecutablePath();
}

void SetExeFullPathOverride(const std::string& path) { Override() = path; }
void ClearExeFullPathOverride() { Override().reset(); }

std::string ExtractFilePath(const std::string& path) {
  // Looked for from the end: the directory part ends at the last separator.
  for (size_t i = path.size(); i-- > 0;)
    if (system::IsPathDelimiter(path[i])) return path.substr(0, i + 1);
  return {};
}

}  // namespace platform
