#pragma once
#include <cstdint>
#include <string>

namespace platform {

// A colour as 0xRRGGBB. System colours carry a flag bit so that a front end can
// paint them from the desktop's palette instead of a fixed value.
using TColor = std::uint32_t;

constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }
constexpr TColor kSystemColorFlag = 0x80000000u;
constexpr bool IsSystemColor(TColor c) { return (c & kSystemColorFlag) != 0; }

inline constexpr TColor clWhite = Rgb(255, 255, 255);
inline constexpr TColor clBlack = Rgb(0, 0, 0);
inline constexpr TColor clRed = Rgb(255, 0, 0);
inline constexpr TColor clGray = Rgb(128, 128, 128);
inline constexpr TColor clSilver = Rgb(192, 192, 192);
inline constexpr TColor clBlue = Rgb(0, 0, 255);
inline constexpr TColor clGreen = Rgb(0, 128, 0);
inline constexpr TColor clOlive = Rgb(128, 128, 0);
inline constexpr TColor clBtnFace = kSystemColorFlag | 1;
inline constexpr TColor clWindowText = kSystemColorFlag | 2;

// The value a system colour has when no desktop palette is at hand.
constexpr TColor ResolveDefault(TColor c) {
  if (c == clBtnFace) return Rgb(240, 240, 240);
  if (c == clWindowText) return clBlack;
  return c;
}

// "clWhite", "clBtnFace", or "#RRGGBB" for an unnamed colour.
std::string ColorName(TColor c);

}  // namespace platform
