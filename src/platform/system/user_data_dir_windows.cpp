#include <windows.h>

#include <string>

#include "platform/system/errors.h"
#include "platform/system/messages.h"
#include "platform/system/user_data_dir.h"
#include "platform/system/wide_windows.h"

namespace platform {
namespace {

[[noreturn]] void CannotMake(const std::string& folder, DWORD error) {
  throw EInOutError(
      static_cast<int>(error),
      messages::FolderNotMade(folder, messages::SystemReason(static_cast<int>(error))));
}

// The shell's and COM's libraries are loaded here, where they are used, and not at start:
// linked, they would load at every start with the shell's own dependencies, for a
// folder that only the installed copy asks for. From the system folder only, so that no
// file of the same name beside the program is loaded instead.
FARPROC SystemFunction(const wchar_t* library, const char* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + library;
  const HMODULE module = ::LoadLibraryW(path.c_str());
  return module ? ::GetProcAddress(module, name) : nullptr;
}

}  // namespace

// The user's roaming application data folder (%APPDATA%), as the shell names it.
std::string UserDataDir() {
  // FOLDERID_RoamingAppData, written out: the header's definition needs a library linked.
  static const GUID kRoamingAppData = {
      0x3eb685db, 0x65f9, 0x4cf6, {0xa0, 0x3a, 0xe3, 0xef, 0x65, 0x72, 0x9f, 0x3d}};
  using GetKnownFolderPath = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, wchar_t**);
  using TaskMemFree = void(WINAPI*)(void*);
  static const auto getPath = reinterpret_cast<GetKnownFolderPath>(
      reinterpret_cast<void*>(SystemFunction(L"shell32.dll", "SHGetKnownFolderPath")));
  static const auto freePath = reinterpret_cast<TaskMemFree>(
      reinterpret_cast<void*>(SystemFunction(L"ole32.dll", "CoTaskMemFree")));
  wchar_t* path = nullptr;
  const HRESULT result =
      getPath && freePath ? getPath(kRoamingAppData, 0, nullptr, &path) : E_NOTIMPL;
  std::string folder = SUCCEEDED(result) && path ? wide::ToUtf8(path) : std::string();
  if (freePath) freePath(path);
  if (folder.empty()) throw EInOutError(ERROR_PATH_NOT_FOUND, messages::kNoAppDataFolder);
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

void MakeUserDirs(const std::string& path) {
  // Each folder from the top down, after the drive ("C:") or the share ("\\server\share").
  std::size_t start = path.find_first_of("\\/", path.starts_with("\\\\") ? 2 : 0);
  if (path.starts_with("\\\\")) start = path.find_first_of("\\/", start + 1);
  for (std::size_t end = path.find_first_of("\\/", start + 1);;
       end = path.find_first_of("\\/", end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && !::CreateDirectoryW(wide::Path(folder).c_str(), nullptr)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_ALREADY_EXISTS) CannotMake(folder, error);
      const DWORD attributes = ::GetFileAttributesW(wide::Path(folder).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) CannotMake(folder, ::GetLastError());
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) CannotMake(folder, ERROR_DIRECTORY);
    }
    if (end == std::string::npos) return;
  }
}

}  // namespace platform
