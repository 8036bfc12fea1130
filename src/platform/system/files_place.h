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
// until then. The files are kept until OpenFilesDir refuses their folder.
void SetFilesPlace(TFilesPlace place);
TFilesPlace FilesPlace();

// The folder that holds both files, with its trailing separator. Throws EInOutError
// when the user's data folder cannot be found.
std::string FilesDir();

// Opens the folder of the files for the run and holds it, so that the record and the log
// are always written in the folder that was checked (platform::fileops::HoldFolder). For an
// installed copy the per-user folder and whichever of its parents are missing are made
// first, readable by the user alone, and the folder must be the player's own. Throws
// EInOutError naming the folder and the reason when it cannot be used: the game then keeps
// no files this run (FilesKept() is false), which that one error box says.
void OpenFilesDir();

// Whether the game keeps its record and log this run: false once OpenFilesDir refused
// their folder. Without OpenFilesDir (a tool, a test) the folder is used by its name.
bool FilesKept();

}  // namespace platform
