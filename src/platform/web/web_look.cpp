#include "platform/web/web_look.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::web {
namespace {

// A family's name as a CSS string: quoted, with quotes and backslashes escaped.
std::string Quoted(const std::string& family) {
  std::string out = "\"";
  for (char c : family) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string CssColor(TColor color) {
  if (color == clBtnFace) return "ButtonFace";
  if (color == clWindowText) return "CanvasText";
  const TColor rgb = ResolveDefault(color) & 0xFFFFFFu;
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
  return text;
}

std::string CssFontFamily(const std::string& requested) {
  // The same stand-ins as the desktop's, after the face's English name: they have the
  // same fixed-width Japanese glyphs, so captions keep their widths. The browser takes
  // the first one installed, character by character.
  static const char* const kGothicFaces[] = {
      "MS Gothic", "IPAGothic", "IPAゴシック", "Noto Sans CJK JP", "Noto Sans Mono CJK JP",
      "VL Gothic"};
  std::string list;
  if (!requested.empty()) list = Quoted(requested) + ", ";
  for (const char* face : kGothicFaces) list += Quoted(face) + ", ";
  return list + "sans-serif";
}

int CssFontSize(int height) {
  // A negative height is the height of the characters in pixels; a positive one
  // includes the leading, which comes to nearly the same at these sizes.
  return std::max(1, std::abs(height));
}

}  // namespace platform::web
