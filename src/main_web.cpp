// Program entry in a web page: the page's document under our own forms. The game keeps
// its files beside its executable's path in the page's file system, /bingo.
#include "platform/system/files_place.h"
#include "platform/system/process.h"
#include "platform/system/random.h"
#include "platform/toolkit/application.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_front_end.h"
#include "ui/body/body.h"

int main() {
  // A test's page fixes the run's seed before anything draws from it.
  if (const auto seed = platform::web::page::TestSeed()) platform::FixSeed(*seed);
  platform::PrepareProcessForFiles();
  platform::SetFilesPlace(platform::TFilesPlace::BesideExecutable);
  platform::web::TWebFrontEnd frontEnd;
  platform::Application().SetFrontEnd(&frontEnd);
  {
    auto body = ui::CreateMainWindow();
    platform::Application().Run();
  }
  platform::web::page::GameClosed();
  return 0;
}
