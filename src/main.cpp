// Program entry: the Qt window system under our own forms.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "build_config.h"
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
  // Before Qt starts, so that both answer without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("bingo %s\n", build::kVersion);
      return 0;
    }
  }
  QApplication app(argc, argv);
  // Qt has taken its own options (-platform, -display …) out; anything left is unknown.
  if (argc > 1) {
    std::fprintf(stderr, "bingo: unknown argument '%s'\n%s", argv[1], kUsage);
    return 2;
  }
  QGuiApplication::setDesktopFileName(platform::kAppId);
  platform::qt::InstallQtTranslations(app);
  platform::SetFilesPlace(build::kInstalled ? platform::TFilesPlace::PerUser
                                            : platform::TFilesPlace::BesideExecutable);

  platform::qt::TQtFrontEnd frontEnd(AppIcon());
  platform::Application().SetFrontEnd(&frontEnd);
  // A folder that cannot be made is shown in the error box; the game still starts, and
  // each write then reports its own file.
  platform::Application().Dispatch(platform::MakeFilesDir);
  auto body = ui::CreateMainWindow();
  platform::Application().Run();
  return 0;
}
