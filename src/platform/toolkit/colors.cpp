/*
 * Gives a colour its constant's name, or a hex form when it matches none of them.
 */
#include "platform/toolkit/colors.h"

#include <cstdio>

namespace platform {

std::string ColorName(TColor c) {
  struct Named {
    TColor color;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {clWhite, "clWhite"},     {clBlack, "clBlack"},
      {clRed, "clRed"},         {clGray, "clGray"},
      {clSilver, "clSilver"},   {clBlue, "clBlue"},
      {clGreen, "clGreen"},     {clOlive, "clOlive"},
      {clBtnFace, "clBtnFace"}, {clWindowText, "clWindowText"},
  };
  for (const auto& n : kNames)
    if (n.color == c) return n.name;
  char buf[16];
  // The mask drops the system-colour flag, so an unlisted system colour such as kSystemColorFlag |
  // 3 prints as "#000003".
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c & 0xFFFFFFu));
  return buf;
}

}  // namespace platform
