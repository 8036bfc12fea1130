#include <shlobj.h>
#include <windows.h>

#include <string>

#include "platform/system/errors.h"
#include "platform/system/user_data_dir.h"
#include "platform/system/wide_windows.h"

namespace platform {
namespace {

[[noreturn]] void CannotMake(const std::string& folder, DWORD error) {
  throw EInOutError(static_cast<int>(error),
                    "Could not create the folder " + folder +
                        " for the game's files: " + wide::SystemMessage(error));
}

}  // namespace

// The user's roaming application data folder (%APPDATA%), as the shell names it.
std::string UserDataDir() {
  wchar_t* path = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path);
  std::string folder = SUCCEEDED(result) && path ? wide::ToUtf8(path) : std::string();
  ::CoTaskMemFree(path);
  if (folder.empty())
    throw EInOutError(ERROR_PATH_NOT_FOUND, "Could not find the folder for application data");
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
