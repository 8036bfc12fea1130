// Program entry: the Qt window system under our own forms.
#include <QApplication>

#include "platform/qt/qt_front_end.h"
#include "platform/qt/qt_translations.h"
#include "platform/toolkit/application.h"
#include "ui/body/body.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::qt::InstallQtTranslations(app);
  platform::qt::TQtFrontEnd frontEnd;
  platform::Application().SetFrontEnd(&frontEnd);
  auto body = ui::CreateMainWindow();
  platform::Application().Run();
  return 0;
}
