#pragma once
#include "platform/toolkit/colors.h"
#include "platform/toolkit/controls.h"

// The main window as it is created: every control's place, size, caption, font,
// colours and first state. Kept as data so it reads like the window's description.
namespace ui::layout {

using platform::TAlignment;
using platform::TColor;

enum class Kind { Label, Button, RadioGroup };

struct FontLook {
  int height;  // negative: character height in pixels
  bool bold;
  TColor color;
};

inline constexpr FontLook kWindowFont{-19, true, platform::clWindowText};
inline constexpr FontLook kButtonFont{-15, true, platform::clWindowText};
inline constexpr FontLook kPCCellFont{-19, true, platform::clSilver};
constexpr FontLook LetterFont(TColor c) { return {-40, true, c}; }

inline constexpr TColor kNoFill = 0xFFFFFFFFu;  // the window's own background

struct ControlEntry {
  const char* name;
  Kind kind;
  int left, top, width, height;  // a right-aligned label gives its right edge as `left`
  const char* caption;
  FontLook font;
  TColor fill;
  bool visible;
  bool enabled;
  int tab_order;  // -1: takes no focus
  TAlignment alignment;
  bool auto_size;
};

inline constexpr int kClientWidth = 688;
inline constexpr int kClientHeight = 426;

// Cell n of a card: five to a row, 40 pixels apart, 33 pixels square.
inline constexpr int kCellSize = 33;
inline constexpr int kPlayerCardLeft = 24;
inline constexpr int kPCCardLeft = 448;
inline constexpr int kCardTop = 56;
constexpr int CellLeft(int cardLeft, int n) { return cardLeft + 40 * ((n - 1) % 5); }
constexpr int CellTop(int n) { return kCardTop + 40 * ((n - 1) / 5); }

using enum Kind;
using enum TAlignment;
inline constexpr bool kShown = true, kHidden = false, kEnabled = true, kDisabled = false;

// Everything but the cells and the record's counters, in creation order.
// clang-format off
inline constexpr ControlEntry kControls[] = {
    // name          kind    left top  w    h    caption            font              fill            visible  enabled    tab alignment      auto
    {"btnBack",     Button, 264, 24, 137, 33, "1つやりなおす",  kButtonFont,      kNoFill,        kShown,  kDisabled, 0,  taCenter,      false},
    {"btnClear",    Button, 264, 80, 137, 33, "全部消しちゃう", kButtonFont,      kNoFill,        kShown,  kDisabled, 1,  taCenter,      false},
    {"btnStart",    Button, 264, 136, 137, 33, "始めるよ！",    kButtonFont,      kNoFill,        kShown,  kDisabled, 2,  taCenter,      false},
    {"rdgMode",     RadioGroup, 248, 240, 185, 121, "思考モード", kWindowFont,    kNoFill,        kShown,  kEnabled,  3,  taLeftJustify, false},
    {"lblHide",     Label,  440, 48, 209, 209, "見せないよ",    kWindowFont,      platform::clWhite, kHidden, kEnabled, -1, taCenter,     false},
    {"btnEnd",      Button, 264, 192, 137, 33, "証拠隠滅",      kButtonFont,      kNoFill,        kShown,  kEnabled,  4,  taCenter,      false},
    {"btnAuto",     Button, 24, 272, 89, 33,   "お～と",        kWindowFont,      kNoFill,        kShown,  kEnabled,  5,  taCenter,      false},
    // here the record's counters, made from the outcome table: CounterEntry below
    {"lblYourName", Label,  24, 24, 0, 19,     "",              kWindowFont,      kNoFill,        kShown,  kEnabled, -1,  taLeftJustify, true},
    {"lblPCName",   Label,  448, 24, 0, 19,    "",              kWindowFont,      kNoFill,        kShown,  kEnabled, -1,  taLeftJustify, true},
    {"lblMode",     Label,  635, 272, 0, 19,   "",              kWindowFont,      kNoFill,        kShown,  kEnabled, -1,  taRightJustify, true},
    {"lblB",        Label,  16, 336, 0, 40,    "B", LetterFont(platform::clRed),   kNoFill,        kHidden, kEnabled, -1,  taLeftJustify, true},
    {"lblI",        Label,  48, 336, 0, 40,    "I", LetterFont(platform::clBlue),  kNoFill,        kHidden, kEnabled, -1,  taLeftJustify, true},
    {"lblN",        Label,  80, 336, 0, 40,    "N", LetterFont(platform::clGreen), kNoFill,        kHidden, kEnabled, -1,  taLeftJustify, true},
    {"lblG",        Label,  112, 336, 0, 40,   "G", LetterFont(platform::clWhite), kNoFill,        kHidden, kEnabled, -1,  taLeftJustify, true},
    {"lblO",        Label,  144, 336, 0, 40,   "O", LetterFont(platform::clOlive), kNoFill,        kHidden, kEnabled, -1,  taLeftJustify, true},
};
// clang-format on

// The record's counters, one per row of files/outcomes.h from the top, created after
// btnAuto; each caption is its prefix and the count. They must fit in the window.
inline constexpr int kCounterLeft = 464, kCounterTop = 304, kCounterPitch = 32, kCounterHeight = 19;
// clang-format off
constexpr ControlEntry CounterEntry(const char* name, int row) {
  return {name, Label, kCounterLeft, kCounterTop + kCounterPitch * row, 0, kCounterHeight, "",
          kWindowFont, kNoFill, kShown, kEnabled, -1, taLeftJustify, true};
}
// clang-format on

// The keyboard cursor over the player's card: the card's area with room for the focus
// frame around a cell, and the last stop of the tab order, after お～と right under the
// card, so the buttons keep their order.
struct CursorEntry {
  int left, top, width, height;
  int tab_order;
};
inline constexpr CursorEntry kCardCursor{kPlayerCardLeft - 4, kCardTop - 4, 4 * 40 + kCellSize + 8,
                                         4 * 40 + kCellSize + 8, 6};

}  // namespace ui::layout
