#pragma once
#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace platform::qt {

// Qt's own texts in our windows (the name field's context menu, the error box's button)
// in the system's language, as on any desktop: loads Qt's translations for a Japanese
// locale. The game's own texts are Japanese already. Returns the installed translator
// (owned by `app`), or nullptr: another language, or no translation files, and Qt's
// English stays.
QTranslator* InstallQtTranslations(QCoreApplication& app,
                                   const QLocale& locale = QLocale::system());

}  // namespace platform::qt
