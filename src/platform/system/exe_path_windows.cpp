#include <windows.h>

#include <string>

#include "platform/system/exe_path_system.h"
#include "platform/system/wide_windows.h"

namespace platform::system {

std::string ExecutablePath() {
  // The path can be longer than MAX_PATH: the buffer grows until the name fits.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return wide::ToUtf8(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

// Windows takes both; its own paths use the backslash.
bool IsPathDelimiter(char c) { return c == '\\' || c == '/'; }

}  // namespace platform::system
