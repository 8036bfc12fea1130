#include "platform/system/exe_path.h"

#include <unistd.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

std::optional<std::string>& Override() {
  static std::optional<std::string> path;
  return path;
}

}  // namespace

std::string ExeFullPath() {
  if (Override()) return *Override();
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

void SetExeFullPathOverride(const std::string& path) { Override() = path; }
void ClearExeFullPathOverride() { Override().reset(); }

std::string ExtractFilePath(const std::string& path) {
  // Looked for from the end: the directory part ends at the last separator.
  for (size_t i = path.size(); i-- > 0;)
    if (path[i] == '/') return path.substr(0, i + 1);
  return {};
}

}  // namespace platform
