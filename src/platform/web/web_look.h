#pragma once
#include <string>

#include "platform/toolkit/colors.h"
#include "platform/toolkit/controls.h"

// How our controls' colours and fonts look in the page's terms.
namespace platform::web {

// A fixed colour as "#rrggbb"; a system colour as the browser's own system colour, so
// the window follows the colours the browser is told to use (a forced high contrast).
std::string CssColor(TColor color);

// The families the browser tries for `requested`, first to last: the family itself, the
// Japanese gothic faces that stand in for it on the desktop, and a generic family.
std::string CssFontFamily(const std::string& requested);

// The size in CSS pixels of a font of `height` (negative: the characters' height).
int CssFontSize(int height);

}  // namespace platform::web
