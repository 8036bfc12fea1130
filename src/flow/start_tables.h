#pragma once
#include <iterator>

// What a game start draws from: the cover's caption and the PC's opening cell. The
// draws take their ranges from these tables, so a row added here takes part at once.
namespace ui::start {

inline constexpr const char* kCoverCaptions[] = {
    "見ないで下さい…", "見ちゃイヤッ！", "見るな、コラッ！",
    "見せません！",    "見んなって！",   "見ない見ない！",
};
inline constexpr int kCoverCaptionCount = static_cast<int>(std::size(kCoverCaptions));

// The PC's opening call: one draw picks a cell of a diagonal, the centre most often, the
// corners least. A draw up to `last_draw` (and past the row before) gives `cell`.
struct OpeningDraw {
  int last_draw;
  int cell;
};
inline constexpr OpeningDraw kOpeningCells[] = {
    {4, 13}, {7, 7}, {10, 9}, {13, 17}, {16, 19}, {17, 1}, {18, 5}, {19, 21}, {20, 25},
};
// The draw runs from 0 to the last row's last_draw.
inline constexpr int kOpeningDrawRange = std::end(kOpeningCells)[-1].last_draw + 1;

constexpr bool RowsAscend() {
  int before = -1;
  for (const auto& row : kOpeningCells) {
    if (row.last_draw <= before) return false;
    before = row.last_draw;
  }
  return true;
}
static_assert(RowsAscend(), "each opening row covers at least one draw, in order");

constexpr int OpeningCell(int draw) {
  for (const auto& row : kOpeningCells)
    if (draw <= row.last_draw) return row.cell;
  return std::end(kOpeningCells)[-1].cell;
}

}  // namespace ui::start
