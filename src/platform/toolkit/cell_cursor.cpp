#include "platform/toolkit/cell_cursor.h"

#include <algorithm>

namespace platform {

TCellCursor::TCellCursor(TForm& owner, std::string name, int columns, int rows)
    : TControl(owner, std::move(name)), columns_(std::max(1, columns)), rows_(std::max(1, rows)) {
  SetTabOrder(0);
}

void TCellCursor::SetCursor(int index) {
  index = std::clamp(index, 1, columns_ * rows_);
  if (cursor_ == index) return;
  cursor_ = index;
  Notify();
}

TControl* TCellCursor::Cell(int index) const {
  if (index < 1 || index > static_cast<int>(cells_.size())) return nullptr;
  return cells_[index - 1];
}

void TCellCursor::HandleKey(unsigned short key, TShiftState /*shift*/) {
  const int row = (cursor_ - 1) / columns_;
  const int col = (cursor_ - 1) % columns_;
  // The cursor stops at the edges: a key that cannot move it leaves it where it is, so
  // a player counting key presses never lands on the far side of the card, and hears
  // of the edge instead.
  auto step = [this](bool can, int to) {
    if (can)
      SetCursor(to);
    else if (OnEdge)
      OnEdge();
  };
  switch (key) {
    case VK_LEFT:
      step(col > 0, cursor_ - 1);
      break;
    case VK_RIGHT:
      step(col < columns_ - 1, cursor_ + 1);
      break;
    case VK_UP:
      step(row > 0, cursor_ - columns_);
      break;
    case VK_DOWN:
      step(row < rows_ - 1, cursor_ + columns_);
      break;
    case VK_HOME:
      SetCursor(row * columns_ + 1);
      break;
    case VK_END:
      SetCursor(row * columns_ + columns_);
      break;
    case VK_RETURN:
    case VK_SPACE:
      if (OnCellClick) OnCellClick(cursor_);
      break;
    default:
      break;
  }
}

}  // namespace platform
