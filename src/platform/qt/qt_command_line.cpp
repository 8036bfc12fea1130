/*
 * Judges the command line before Qt starts, so it works without a display: help and version win
 * wherever they appear, and every other argument must be one Qt would strip itself.
 * PlatformArgument and PreferredPlatform together pick xcb first when an X server is named and
 * nothing else chose a platform.
 */
#include "platform/qt/qt_command_line.h"

#include <cstring>
#include <string_view>

namespace platform::qt {
namespace {

// Qt 6's own options: QCoreApplication, QGuiApplication, QApplication and the X11
// platform take these out of the arguments before the program sees them.
constexpr std::string_view kQtFlags[] = {"-reverse", "-testability", "-widgetcount", "-qdevel",
                                         "-qdebug",  "-dograb",      "-nograb"};
// Each of these takes the next argument as its value; without one, the option counts as unknown.
constexpr std::string_view kQtOptionsWithValue[] = {"-platform",
                                                    "-platformpluginpath",
                                                    "-platformtheme",
                                                    "-plugin",
                                                    "-qwindowgeometry",
                                                    "-geometry",
                                                    "-qwindowtitle",
                                                    "-title",
                                                    "-qwindowicon",
                                                    "-icon",
                                                    "-session",
                                                    "-style",
                                                    "-stylesheet",
                                                    "-display",
                                                    "-name",
                                                    "-visual",
                                                    "-qmljsdebugger"};
// The same options written "-option=value".
constexpr std::string_view kQtOptionsJoined[] = {
    "-style=", "-stylesheet=", "-session=", "-qmljsdebugger="};

// Exact match only; the "-option=value" forms are checked by prefix in JudgeCommandLine.
template <std::size_t N>
bool Listed(const std::string_view (&list)[N], std::string_view arg) {
  for (std::string_view option : list)
    if (arg == option) return true;
  return false;
}

// Qt reads "--option" as "-option".
std::string_view OneDash(std::string_view arg) {
  // For example "--style=fusion" becomes "-style=fusion"; a one-dash argument comes back
  // unchanged.
  return arg.starts_with("--") ? arg.substr(1) : arg;
}

}  // namespace

TCommandLine JudgeCommandLine(int argc, const char* const* argv, std::string* offending) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A pass of its own, so that help or version wins even after an unknown argument.
    if (arg == "--help" || arg == "-h") return TCommandLine::Help;
    if (arg == "--version") return TCommandLine::Version;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = OneDash(argv[i]);
    if (Listed(kQtFlags, arg)) continue;
    // With "-style fusion", i + 1 < argc holds and "fusion" is skipped; a trailing "-style" with
    // nothing after it falls through and is reported.
    if (Listed(kQtOptionsWithValue, arg) && i + 1 < argc) {
      ++i;
      continue;
    }
    bool joined = false;
    for (std::string_view prefix : kQtOptionsJoined)
      joined = joined || (arg.starts_with(prefix) && arg.size() > prefix.size());
    if (joined) continue;
    // The raw argument, with both dashes kept, is reported; a null pointer skips the report.
    if (offending) *offending = argv[i];
    return TCommandLine::Unknown;
  }
  return TCommandLine::Run;
}

bool PlatformArgument(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (OneDash(argv[i]) == "-platform") return true;
  return false;
}

const char* PreferredPlatform(const char* qpaPlatform, bool platformArgument, const char* display) {
  const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  // An empty QT_QPA_PLATFORM or DISPLAY counts as unset; with no DISPLAY, null leaves the choice
  // to Qt.
  if (set(qpaPlatform) || platformArgument || !set(display)) return nullptr;
  // Qt tries the platforms in order: an X server named but gone leaves Wayland.
  return "xcb;wayland";
}

}  // namespace platform::qt
