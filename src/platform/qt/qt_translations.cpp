#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform::qt {

QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale) {
  // Only the language of the game's own texts: a Qt in another language beside them
  // would mix three languages in one window.
  if (locale.language() != QLocale::Japanese) return nullptr;
  auto* translator = new QTranslator(&app);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

}  // namespace platform::qt
