#pragma once
#include <QApplication>

namespace platform::qt {

// The game's Qt application: a QApplication that gives each key from the window system
// to the screen reader first (reader_keys.h). Key events must be taken before any of
// Qt's own event filters see them, which only the application's notify can do.
class TQtApplication : public QApplication {
 public:
  TQtApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform::qt
