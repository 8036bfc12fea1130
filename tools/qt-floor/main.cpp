// qt-floor: one fixed 361×180 window with the name dialog's first text, field and button
// in the game's font, and nothing else. A Qt program that shows that dialog can hardly
// start faster or smaller; scripts/measure-startup holds the game against it.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "ui/caption.h"

namespace {

// The game's rule: the Windows face if it is installed, else the first Japanese gothic
// face that is, else the application's default. Looked up in the list of installed
// families, which Qt reads anyway; QFont::setFamilies would ask fontconfig for stand-ins
// for the missing Windows face, which adds about a sixth to the start-up's work.
QFont DialogFont() {
  const QStringList installed = QFontDatabase::families();
  QString family = QApplication::font().family();
  for (const char* face : {"ＭＳ ゴシック", "IPAGothic", "IPAゴシック", "Noto Sans CJK JP",
                           "Noto Sans Mono CJK JP", "VL Gothic"}) {
    if (installed.contains(QString::fromUtf8(face), Qt::CaseInsensitive)) {
      family = QString::fromUtf8(face);
      break;
    }
  }
  QFont font(family);
  font.setPixelSize(19);
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QWidget dialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint);
  // The title the measuring script waits for, the same as the game's.
  dialog.setWindowTitle(QString::fromUtf8(ui::kAppCaption));
  dialog.setFixedSize(361, 180);
  dialog.setFont(DialogFont());

  QLabel question(QString::fromUtf8("あなたのお名前なんてぇの？"), &dialog);
  question.move(24, 24);
  question.adjustSize();
  // Made empty and filled after: a text given to the constructor is laid out once in
  // the application's font first, which has no Japanese and sends Qt to look for one.
  QLineEdit name(&dialog);
  name.setText(QString::fromUtf8("名無し"));
  name.setGeometry(48, 56, 257, 27);
  QPushButton go(QString::fromUtf8("進むよ"), &dialog);
  go.setGeometry(128, 96, 89, 41);

  dialog.show();
  // Active with the name field focused, as the game opens it: the same pixels to draw.
  dialog.activateWindow();
  name.setFocus();
  name.selectAll();
  return app.exec();
}
