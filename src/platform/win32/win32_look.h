#pragma once
#include <string>

#include "platform/toolkit/colors.h"
#include "platform/toolkit/controls.h"
#include "platform/win32/windows_api.h"

// How our controls' colours, fonts, sizes and texts look in Windows terms.
namespace platform::win32 {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

// A fixed colour as it is; a system colour from the desktop's palette.
COLORREF ToColorRef(TColor color);
// A solid brush of that colour, kept for the program's life.
HBRUSH BrushOf(TColor color);

// The forms are laid out in pixels at 96 dots per inch; a window on a screen with
// another density gets every size scaled by dpi / 96.
UINT DpiOf(HWND window);
int Scale(int pixels, UINT dpi);

// The installed face that stands in for `requested`: the face itself if Windows has it,
// else another Japanese gothic face, else the system's dialog face.
std::wstring ResolveFontFace(const std::string& requested);
// A font for the control's description at the window's density, kept for the program's
// life (the game uses a handful).
HFONT FontOf(const TFont& font, UINT dpi);

// A caption as a button or radio item shows it: "&" stands for itself, not for a
// keyboard mnemonic.
std::wstring PlainCaption(const std::string& caption);

}  // namespace platform::win32
