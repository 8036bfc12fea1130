#pragma once
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <string>

#include "platform/toolkit/colors.h"
#include "platform/toolkit/controls.h"

// How our controls' colours, fonts and texts look in Qt terms.
namespace platform::qt {

QString ToQString(const std::string& utf8);
std::string ToUtf8(const QString& text);

// A fixed colour as it is; a system colour from the application's palette, so the
// windows follow the desktop's theme.
QColor ToQColor(TColor color);

// The installed family that stands in for `requested`: the family itself if it is
// installed, else a Japanese gothic face, else the application's default.
QString ResolveFontFamily(const std::string& requested);
QFont ToQFont(const TFont& font);

// A caption as a button or radio item shows it: "&" stands for itself, not for a
// keyboard mnemonic.
QString PlainCaption(const std::string& caption);

// The program's icon: a small card with one completed line.
QIcon MakeAppIcon();
// The installed icon theme's PNGs of `name` under `hicolorDir` (its "NxN/apps" folders),
// each window icon size up to 64 that is there; an empty icon when there are none.
QIcon LoadThemeIcon(const std::string& hicolorDir, const std::string& name);

}  // namespace platform::qt
