/*
 * Keeps, in two function-local statics, where the record and log live and whether they are kept
 * this run. FilesDir derives the folder from the place. OpenFilesDir holds that folder through
 * fileops::HoldFolder, first making the per-user folder and requiring it to be the player's own.
 * When holding fails, it clears the kept flag and rethrows as EInOutError.
 */
#include "platform/system/files_place.h"

#include <string>

#include "platform/system/errors.h"
#include "platform/system/exe_path.h"
#include "platform/system/file_ops.h"
#include "platform/system/messages.h"
#include "platform/system/user_data_dir.h"

namespace platform {
namespace {

TFilesPlace& Place() {
  static TFilesPlace place = TFilesPlace::BesideExecutable;
  return place;
}

bool& Kept() {
  static bool kept = true;
  return kept;
}

std::string PerUserDir() { return UserDataDir() + "/" + kAppId; }

// Holds the folder, in the words of the folder's error box when it cannot be.
void Hold(const std::string& folder, fileops::FolderTrust trust) {
  try {
    fileops::HoldFolder(folder, trust);
  } catch (const fileops::EFileOperation& failure) {
    // A kNotOwn failure gets the not-own message and every other kind the not-opened one, each
    // keeping the folder, the failure's code and its reason.
    throw EInOutError(failure.Code, failure.Kind == fileops::FailureKind::kNotOwn
                                        ? messages::FolderNotOwn(folder, failure.what())
                                        : messages::FolderNotOpened(folder, failure.what()));
  }
}

void OpenPerUserDir() {
  const std::string folder = PerUserDir();
  MakeUserDirs(folder);
  Hold(folder, fileops::FolderTrust::kPlayersOwn);
}

}  // namespace

void SetFilesPlace(TFilesPlace place) {
  Place() = place;
  // Choosing a place again makes the files kept again, until OpenFilesDir refuses their folder.
  Kept() = true;
}
TFilesPlace FilesPlace() { return Place(); }

std::string FilesDir() {
  if (Place() == TFilesPlace::BesideExecutable) return ExtractFilePath(ExeFullPath());
  // The trailing separator is added here because PerUserDir gives the folder without one.
  return PerUserDir() + "/";
}

void OpenFilesDir() {
  try {
    if (Place() == TFilesPlace::PerUser)
      OpenPerUserDir();
    else
      Hold(FilesDir(), fileops::FolderTrust::kAny);
  } catch (const EInOutError& e) {
    // Nothing is read or written in a folder that could not be checked and held.
    Kept() = false;
    throw EInOutError(e.ErrorCode, e.what() + std::string(messages::kPlaysWithoutFiles));
  }
}

bool FilesKept() { return Kept(); }

}  // namespace platform
