#include "platform/system/files_place.h"

#include "platform/system/exe_path.h"
#include "platform/system/user_data_dir.h"

namespace platform {
namespace {

TFilesPlace& Place() {
  static TFilesPlace place = TFilesPlace::BesideExecutable;
  return place;
}

std::string PerUserDir() { return UserDataDir() + "/" + kAppId; }

}  // namespace

void SetFilesPlace(TFilesPlace place) { Place() = place; }
TFilesPlace FilesPlace() { return Place(); }

std::string FilesDir() {
  if (Place() == TFilesPlace::BesideExecutable) return ExtractFilePath(ExeFullPath());
  return PerUserDir() + "/";
}

void MakeFilesDir() {
  if (Place() == TFilesPlace::PerUser) MakeUserDirs(PerUserDir());
}

}  // namespace platform
