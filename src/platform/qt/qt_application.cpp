/*
 * Routes every event through HoldKeyForReader first; an event it holds returns true and never
 * reaches QApplication's own dispatch.
 */
#include "platform/qt/qt_application.h"

#include "platform/qt/reader_keys.h"

namespace platform::qt {

TQtApplication::TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQtApplication::notify(QObject* receiver, QEvent* event) {
  if (HoldKeyForReader(receiver, event)) return true;
  return QApplication::notify(receiver, event);
}

}  // namespace platform::qt
