// Program entry: the Qt window system under our own forms.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "build_config.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_command_line.h"
#include "platform/qt/qt_front_end.h"
#include "platform/qt/qt_look.h"
#include "platform/qt/qt_translations.h"
#include "platform/system/exe_path.h"
#include "platform/system/files_place.h"
#include "platform/system/process.h"
#include "platform/toolkit/application.h"
#include "ui/body/body.h"

namespace {

constexpr char kUsage[] =
    "usage: bingo [--help | --version]\n"
    "Number bingo on 5 x 5 cards against the computer. Without arguments the game starts.\n"
    "  -h, --help     print this usage and exit\n"
    "      --version  print the version and exit\n";

// An installed copy shows the icon installed with it, found from its own folder so that
// a copy unpacked under any prefix finds it too; the card drawn in code otherwise.
QIcon AppIcon() {
  if (build::kInstalled) {
    const std::string hicolor = platform::ExtractFilePath(platform::ExeFullPath()) +
                                build::kDataDirFromExe + "/icons/hicolor";
    QIcon icon = platform::qt::LoadThemeIcon(hicolor, platform::kAppId);
    if (!icon.isNull()) return icon;
  }
  return platform::qt::MakeAppIcon();
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareProcessForFiles();
  // Before Qt starts, so that every answer comes without a display: Qt aborts without one.
  std::string offending;
  switch (platform::qt::JudgeCommandLine(argc, argv, &offending)) {
    case platform::qt::TCommandLine::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case platform::qt::TCommandLine::Version:
      std::printf("bingo %s\n", build::kVersion);
      return 0;
    case platform::qt::TCommandLine::Unknown:
      std::fprintf(stderr, "bingo: unknown argument '%s'\n%s", offending.c_str(), kUsage);
      return 2;
    case platform::qt::TCommandLine::Run:
      break;
  }
  // In a Wayland session with an X server, X11 (through XWayland) unless the player chose.
  std::vector<char*> args(argv, argv + argc);
  static char kPlatformOption[] = "-platform";
  std::string preferredPlatform;
  if (const char* preferred = platform::qt::PreferredPlatform(
          std::getenv("QT_QPA_PLATFORM"), platform::qt::PlatformArgument(argc, argv),
          std::getenv("DISPLAY"))) {
    preferredPlatform = preferred;
    args.insert(args.begin() + 1, {kPlatformOption, preferredPlatform.data()});
  }
  args.push_back(nullptr);
  int qtArgc = static_cast<int>(args.size()) - 1;
  platform::qt::TQtApplication app(qtArgc, args.data());
  // Qt has taken its own options out; what is left is an option Qt would have taken on
  // another platform (-display on Wayland), which this one does not know.
  if (qtArgc > 1) {
    std::fprintf(stderr, "bingo: unknown argument '%s'\n%s", args[1], kUsage);
    return 2;
  }
  QGuiApplication::setDesktopFileName(platform::kAppId);
  platform::qt::InstallQtTranslations(app);
  platform::SetFilesPlace(build::kInstalled ? platform::TFilesPlace::PerUser
                                            : platform::TFilesPlace::BesideExecutable);

  platform::qt::TQtFrontEnd frontEnd(AppIcon());
  platform::Application().SetFrontEnd(&frontEnd);
  // A folder that cannot be made or is not the player's own is shown in the error box; the
  // game still starts, and plays without its files.
  platform::Application().Dispatch(platform::OpenFilesDir);
  auto body = ui::CreateMainWindow();
  platform::Application().Run();
  return 0;
}
