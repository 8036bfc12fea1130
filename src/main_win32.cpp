// Program entry on Windows: the Win32 window system under our own forms.
#include "platform/system/process.h"
#include "platform/toolkit/application.h"
#include "platform/win32/win32_front_end.h"
#include "ui/body/body.h"

int main() {
  platform::PrepareProcessForFiles();
  platform::win32::TWin32FrontEnd frontEnd;
  platform::Application().SetFrontEnd(&frontEnd);
  auto body = ui::CreateMainWindow();
  platform::Application().Run();
  return 0;
}
