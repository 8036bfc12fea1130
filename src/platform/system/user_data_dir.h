#pragma once
#include <string>

// The operating system's per-user folders; one implementation per system.
namespace platform {

// The folder for the user's application data, without a trailing separator. Throws
// EInOutError when the system names none.
std::string UserDataDir();

// Creates `path` and each missing folder above it, readable by the user alone; a folder
// that exists already is left as it is. Throws EInOutError naming the folder that could
// not be made and the reason. Whose folder it is, HoldFolder checks.
void MakeUserDirs(const std::string& path);

}  // namespace platform
