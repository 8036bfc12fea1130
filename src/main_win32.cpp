// Program entry on Windows: the Win32 window system under our own forms.
#include "platform/system/files_place.h"
#include "platform/system/process.h"
#include "platform/toolkit/application.h"
#include "platform/win32/win32_front_end.h"
#include "ui/body/body.h"

int main() {
  platform::PrepareProcessForFiles();
  platform::win32::TWin32FrontEnd frontEnd;
  platform::Application().SetFrontEnd(&frontEnd);
#ifdef BINGO_INSTALLED_COPY
  // The installed copy (the installer's): its files go to the user's %APPDATA%, never
  // beside it, as the installed build does on Linux.
  platform::SetFilesPlace(platform::TFilesPlace::PerUser);
#endif
  // The folder is held for the run. One that cannot be made or opened is shown in the
  // error box; the game still starts, and plays without its files.
  platform::Application().Dispatch(platform::OpenFilesDir);
  auto body = ui::CreateMainWindow();
  platform::Application().Run();
  return 0;
}
