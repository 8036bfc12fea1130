#pragma once
#include <string>

// Where the program keeps its record and its log.
namespace platform {

// The application's id: names the per-user folder, the menu entry, the icons and the
// metainfo alike.
inline constexpr char kAppId[] = "org.bingo5x5.NumberBingo";

enum class TFilesPlace {
  // A portable copy: the executable's own folder.
  BesideExecutable,
  // An installed copy, whose folder players cannot write: the user's data folder
  // ($XDG_DATA_HOME, else ~/.local/share), in a folder named after the application's id.
  PerUser,
};

// Chosen once by the program entry, before the main window; beside the executable
// until then.
void SetFilesPlace(TFilesPlace place);
TFilesPlace FilesPlace();

// The folder that holds both files, with its trailing separator. Throws EInOutError
// when the user's data folder cannot be found.
std::string FilesDir();

// Creates the per-user folder and whichever of its parents are missing, readable by the
// user alone; nothing beside the executable. Throws EInOutError naming the folder and
// the reason when one cannot be made.
void MakeFilesDir();

}  // namespace platform
