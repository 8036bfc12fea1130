/*
 * Turns the toolkit's colours, fonts, sizes and captions into Windows values and GDI objects.
 * Brushes, fonts and resolved face names are cached in function-local static maps that are never
 * released, so each distinct request creates its object once. FontOf ties the rest together: it
 * resolves the face, scales the height by the window's density, and caches the result per
 * description and density.
 */
#include "platform/win32/win32_look.h"

#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/system/wide_windows.h"

namespace platform::win32 {

std::wstring Wide(const std::string& utf8) { return wide::Path(utf8); }
std::string Utf8(const std::wstring& utf16) { return wide::ToUtf8(utf16); }

COLORREF ToColorRef(TColor color) {
  // Only these two colours follow the desktop's palette. Every other colour is read as 0xRRGGBB
  // after ResolveDefault, so 0x102030 gives RGB(0x10, 0x20, 0x30).
  if (color == clBtnFace) return ::GetSysColor(COLOR_BTNFACE);
  if (color == clWindowText) return ::GetSysColor(COLOR_WINDOWTEXT);
  const TColor rgb = ResolveDefault(color);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

HBRUSH BrushOf(TColor color) {
  // The button face brush belongs to the system and is not cached. Any other colour gets one
  // brush, made on its first request.
  if (color == clBtnFace) return ::GetSysColorBrush(COLOR_BTNFACE);
  static std::map<TColor, HBRUSH> brushes;
  auto it = brushes.find(color);
  if (it == brushes.end()) it = brushes.emplace(color, ::CreateSolidBrush(ToColorRef(color))).first;
  return it->second;
}

UINT DpiOf(HWND window) {
  // Windows 10 knows each monitor's density; older systems have one for the screen.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up once, at run time. Where user32 lacks the function, the pointer is null and the
  // screen's density serves.
  static const auto get_dpi_for_window =
      reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
          ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (window && get_dpi_for_window) {
    // A zero answer also falls back to the screen's density.
    if (UINT dpi = get_dpi_for_window(window)) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// MulDiv rounds to nearest: 19 pixels at 144 dpi gives 29.
int Scale(int pixels, UINT dpi) { return ::MulDiv(pixels, static_cast<int>(dpi), 96); }

namespace {

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 stops the enumeration at the first family found.
  return 0;
}

bool HasFace(const std::wstring& face) {
  LOGFONTW want{};
  want.lfCharSet = DEFAULT_CHARSET;
  // `want` is zero-filled, so the copied name stays terminated. A longer name is cut short.
  face.copy(want.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesExW(screen, &want, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

std::wstring ResolveFontFace(const std::string& requested) {
  static std::map<std::string, std::wstring> resolved;
  // Misses are cached too, so the installed faces are searched once per requested name.
  if (auto it = resolved.find(requested); it != resolved.end()) return it->second;

  // The same stand-ins as on Linux, after the face's English name: they have the same
  // fixed-width Japanese glyphs, so captions keep their widths.
  static const wchar_t* const kGothicFaces[] = {
      L"MS Gothic", L"IPAGothic", L"IPAゴシック", L"Noto Sans CJK JP", L"Noto Sans Mono CJK JP",
      L"VL Gothic"};
  std::wstring face = Wide(requested);
  if (!HasFace(face)) {
    face.clear();
    for (const wchar_t* f : kGothicFaces) {
      if (HasFace(f)) {
        face = f;
        break;
      }
    }
  }
  if (face.empty()) face = L"MS Shell Dlg 2";
  resolved.emplace(requested, face);
  return face;
}

HFONT FontOf(const TFont& font, UINT dpi) {
  using Key = std::tuple<std::string, int, bool, UINT>;
  static std::map<Key, HFONT> fonts;
  // The density is part of the key, so one description on two screens makes two fonts.
  const Key key{font.Name, font.Height, font.Bold, dpi};
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;

  LOGFONTW lf{};
  // A negative height is the height of the characters in pixels, as the forms give it.
  lf.lfHeight = -Scale(std::abs(font.Height), dpi);
  lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  ResolveFontFace(font.Name).copy(lf.lfFaceName, LF_FACESIZE - 1);
  HFONT created = ::CreateFontIndirectW(&lf);
  fonts.emplace(key, created);
  return created;
}

std::wstring PlainCaption(const std::string& caption) {
  std::wstring out;
  for (wchar_t c : Wide(caption)) {
    out += c;
    // "A&B" becomes "A&&B", which Windows shows as "A&B" with no underlined key.
    if (c == L'&') out += L'&';
  }
  return out;
}

}  // namespace platform::win32
