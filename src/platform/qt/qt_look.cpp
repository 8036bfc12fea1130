#include "platform/qt/qt_look.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>

namespace platform::qt {

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

QColor ToQColor(TColor color) {
  if (color == clBtnFace) return QApplication::palette().color(QPalette::Button);
  if (color == clWindowText) return QApplication::palette().color(QPalette::WindowText);
  const TColor rgb = ResolveDefault(color);
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QString ResolveFontFamily(const std::string& requested) {
  static QHash<QString, QString> resolved;
  const QString want = ToQString(requested);
  if (auto it = resolved.constFind(want); it != resolved.constEnd()) return *it;

  // The windows ask for a Japanese gothic face that Linux desktops do not ship; these
  // have the same fixed-width Japanese glyphs, so captions keep their widths.
  static const char* const kGothicFaces[] = {"IPAGothic", "IPAゴシック", "Noto Sans CJK JP",
                                             "Noto Sans Mono CJK JP", "VL Gothic"};
  const QStringList families = QFontDatabase::families();
  QString family;
  if (families.contains(want, Qt::CaseInsensitive)) {
    family = want;
  } else {
    for (const char* face : kGothicFaces) {
      const QString f = QString::fromUtf8(face);
      if (families.contains(f, Qt::CaseInsensitive)) {
        family = f;
        break;
      }
    }
  }
  if (family.isEmpty()) family = QApplication::font().family();
  resolved.insert(want, family);
  return family;
}

QFont ToQFont(const TFont& font) {
  QFont f(ResolveFontFamily(font.Name));
  // A negative height is the height of the characters in pixels; a positive one
  // includes the leading, which comes to nearly the same at these sizes.
  f.setPixelSize(std::max(1, std::abs(font.Height)));
  f.setBold(font.Bold);
  return f;
}

QString PlainCaption(const std::string& caption) {
  return ToQString(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

namespace {

QPixmap DrawCardIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  const qreal cell = size / 5.0;
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 5; ++col) {
      const QRectF r(col * cell, row * cell, cell, cell);
      // The falling diagonal is marked: a finished line, as on a winning card.
      p.fillRect(r, row == col ? QColor(255, 0, 0) : QColor(255, 255, 255));
    }
  }
  p.setPen(QPen(QColor(128, 128, 128), size >= 32 ? 2 : 1));
  for (int i = 0; i <= 5; ++i) {
    const qreal at = std::min<qreal>(i * cell, size - 0.5);
    p.drawLine(QPointF(at, 0), QPointF(at, size));
    p.drawLine(QPointF(0, at), QPointF(size, at));
  }
  return pixmap;
}

}  // namespace

QIcon MakeAppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(DrawCardIcon(size));
  return icon;
}

QIcon LoadThemeIcon(const std::string& hicolorDir, const std::string& name) {
  QIcon icon;
  // The sizes a window's icon is shown in. Qt decodes each file as it is added, and the
  // larger ones would cost start-up more than all of these together.
  for (int size : {16, 24, 32, 48, 64}) {
    const QString file = ToQString(hicolorDir) + QStringLiteral("/%1x%1/apps/").arg(size) +
                         ToQString(name) + QStringLiteral(".png");
    // QIcon reads the file only when a size is asked for; a missing one would then be
    // an empty picture in its place.
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

}  // namespace platform::qt
