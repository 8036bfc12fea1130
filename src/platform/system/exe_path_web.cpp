// The page has no executable file: the game stands in a folder of its own in the page's
// file system, /bingo, which is where its record and log are kept.
#include "platform/system/exe_path_system.h"

namespace platform::system {

std::string ExecutablePath() { return "/bingo/bingo"; }

bool IsPathDelimiter(char c) { return c == '/'; }

}  // namespace platform::system
