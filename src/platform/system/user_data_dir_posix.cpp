#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/system/errors.h"
#include "platform/system/messages.h"
#include "platform/system/user_data_dir.h"

namespace platform {
namespace {

// The base directory rules: a relative path in the variable is no path and is ignored.
bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// "/" becomes empty, so the caller's "/" + name never doubles a separator.
std::string WithoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); Absolute(home)) return home;
  // A session without HOME (a service, `env -i`): the account's own home folder.
  if (const passwd* account = getpwuid(getuid()); account && Absolute(account->pw_dir))
    return account->pw_dir;
  throw EInOutError(ENOENT, messages::kHomeNotSet);
}

[[noreturn]] void CannotMake(const std::string& folder, int error) {
  throw EInOutError(error, messages::FolderNotMade(folder, messages::SystemReason(error)));
}

}  // namespace

std::string UserDataDir() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); Absolute(data))
    return WithoutTrailingSlashes(data);
  return WithoutTrailingSlashes(HomeDir()) + "/.local/share";
}

void MakeUserDirs(const std::string& path) {
  // Each folder from the top down: mkdir's EEXIST says nothing of whether the thing in
  // the way is a folder, so stat says that.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && ::mkdir(folder.c_str(), 0700) != 0) {
      const int error = errno;
      struct stat st {};
      if (error != EEXIST) CannotMake(folder, error);
      if (::stat(folder.c_str(), &st) != 0) CannotMake(folder, errno);
      if (!S_ISDIR(st.st_mode)) CannotMake(folder, ENOTDIR);
    }
    if (end == std::string::npos) return;
  }
}

}  // namespace platform
