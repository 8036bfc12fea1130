#pragma once
#include <string>

// What the game's command line asks for, judged before Qt starts: Qt needs a display to
// start, and an argument it does not know must be refused without one.
namespace platform::qt {

enum class TCommandLine { Run, Help, Version, Unknown };

// Our own options first (--help, -h, --version), then the options Qt takes out of the
// arguments itself (-platform name, -style=name, -display name …), in the one-dash and
// the two-dash forms Qt accepts. Anything else, or a Qt option that lacks its value, is
// Unknown, and `offending` names it.
TCommandLine JudgeCommandLine(int argc, const char* const* argv, std::string* offending);

// Whether the player chose a platform: -platform among the arguments.
bool PlatformArgument(int argc, const char* const* argv);

// The Qt platform to ask for when the player has not chosen one (QT_QPA_PLATFORM unset
// or empty, no -platform argument): X11 wherever an X server is named (DISPLAY), even in
// a Wayland session, through XWayland, with Wayland as the fallback; nothing (Qt's own
// choice) without an X server. A Wayland client cannot place its windows, and the game
// centres its dialogs on the desktop.
const char* PreferredPlatform(const char* qpaPlatform, bool platformArgument, const char* display);

}  // namespace platform::qt
