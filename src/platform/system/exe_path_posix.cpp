/*
 * Reads /proc/self/exe, doubling the 4096-byte buffer while readlink fills it, as a full buffer
 * may hold a cut-off path; failure gives an empty string.
 */
#include <unistd.h>

#include <vector>

#include "platform/system/exe_path_system.h"

namespace platform::system {

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

bool IsPathDelimiter(char c) { return c == '/'; }

}  // namespace platform::system
