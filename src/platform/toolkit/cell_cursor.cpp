/*
 * Implements the keyboard cursor that walks a grid of label cells, and finds the grids a form
 * holds so that a front end can present them as tables. The cursor is a 1-based index; key
 * handling splits it into row and column and moves it through SetCursor, which clamps it and
 * notifies the view only on a change. FindCellGrids first takes each cursor whose cells are all
 * labels, then scans the remaining labels for runs of equal size laid out on a regular lattice.
 * CellGridName names a grid from its cursor, or from the words its cells' names share.
 */
#include "platform/toolkit/cell_cursor.h"

#include <algorithm>

#include "platform/toolkit/forms.h"

namespace platform {

TCellCursor::TCellCursor(TForm& owner, std::string name, int columns, int rows)
    : TControl(owner, std::move(name)), columns_(std::max(1, columns)), rows_(std::max(1, rows)) {
  // Controls start at -1, out of the tab order; 0 gives the cursor a keyboard stop.
  SetTabOrder(0);
}

void TCellCursor::SetCursor(int index) {
  // In a 3 × 2 grid, 9 becomes 6 and 0 becomes 1.
  index = std::clamp(index, 1, columns_ * rows_);
  if (cursor_ == index) return;
  cursor_ = index;
  Notify();
}

TControl* TCellCursor::Cell(int index) const {
  // Bounded by the cells given, not by the grid's size: before SetCells every index gives nullptr.
  if (index < 1 || index > static_cast<int>(cells_.size())) return nullptr;
  return cells_[index - 1];
}

void TCellCursor::HandleKey(unsigned short key, TShiftState /*shift*/) {
  // Zero-based: with 3 columns, cursor 5 is row 1, column 1.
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
      // With 3 columns on row 1, Home goes to cell 4 and End to cell 6; neither raises OnEdge when
      // the cursor is already there.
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

namespace {

// Splits on the space character only; a run of spaces yields no empty word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool InGrid(const std::vector<TCellGrid>& grids, const TControl* c) {
  for (const TCellGrid& g : grids)
    if (std::find(g.cells.begin(), g.cells.end(), c) != g.cells.end()) return true;
  return false;
}

}  // namespace

std::vector<TCellGrid> FindCellGrids(const TForm& form) {
  std::vector<TCellGrid> grids;
  const std::vector<TControl*>& controls = form.Controls();
  for (TControl* c : controls) {
    auto* cursor = dynamic_cast<TCellCursor*>(c);
    if (!cursor) continue;
    TCellGrid grid{cursor, {}, cursor->Columns()};
    // Takes the cursor's cells in order, stopping at the first that is not a label (a nullptr cell
    // included) or already belongs to a grid; only a complete set becomes a grid.
    for (int n = 1; n <= cursor->Columns() * cursor->Rows(); ++n) {
      TControl* cell = cursor->Cell(n);
      if (!dynamic_cast<TLabel*>(cell) || InGrid(grids, cell)) break;
      grid.cells.push_back(cell);
    }
    if (static_cast<int>(grid.cells.size()) == cursor->Columns() * cursor->Rows())
      grids.push_back(std::move(grid));
  }
  // A fixed-size label outside every grid so far, with the same nonzero width and height as the
  // run's first control.
  auto fits = [&](std::size_t k, const TControl* first) {
    auto* l = dynamic_cast<const TLabel*>(controls[k]);
    return l && !l->AutoSize() && !InGrid(grids, l) && l->Width() == first->Width() &&
           l->Height() == first->Height() && l->Width() > 0 && l->Height() > 0;
  };
  std::size_t i = 0;
  while (i < controls.size()) {
    const TControl* first = controls[i];
    if (!fits(i, first)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < controls.size() && fits(end, first)) ++end;
    const int count = static_cast<int>(end - i);
    int columns = 1;
    while (columns < count && controls[i + columns]->Top() == first->Top()) ++columns;
    const int rows = count / columns;
    bool lattice = columns >= 2 && rows >= 2 && rows * columns == count;
    const int dx = lattice ? controls[i + 1]->Left() - first->Left() : 0;
    const int dy = lattice ? controls[i + columns]->Top() - first->Top() : 0;
    // Spacing at least one cell's size, so no two cells overlap.
    lattice = lattice && dx >= first->Width() && dy >= first->Height();
    // Each label must stand exactly on its lattice point: in 3 columns, k = 4 sits at first's left
    // + dx and top + dy.
    for (int k = 0; lattice && k < count; ++k) {
      const TControl* c = controls[i + k];
      lattice = c->Left() == first->Left() + (k % columns) * dx &&
                c->Top() == first->Top() + (k / columns) * dy;
    }
    if (lattice)
      grids.push_back(TCellGrid{nullptr, {controls.begin() + i, controls.begin() + end}, columns});
    // The whole run is consumed whether or not it formed a lattice, so it is never retried from a
    // later start.
    i = end;
  }
  return grids;
}

std::string CellGridName(const TCellGrid& grid) {
  if (grid.cursor && !grid.cursor->AccessibleName().empty()) return grid.cursor->AccessibleName();
  std::vector<std::string> common;
  bool first = true;
  for (const TControl* cell : grid.cells) {
    const std::vector<std::string> words = Words(cell->AccessibleName());
    // A cell whose name has fewer than two words leaves the grid nameless.
    if (words.size() < 2) return {};
    if (first) {
      common.assign(words.begin(), words.end() - 1);
      first = false;
      continue;
    }
    std::size_t shared = 0;
    // shared + 1 < words.size() keeps each cell's last word out: "A B 7" and "A C 8" share only
    // "A".
    while (shared < common.size() && shared + 1 < words.size() && common[shared] == words[shared])
      ++shared;
    common.resize(shared);
  }
  std::string name;
  for (const std::string& w : common) name += (name.empty() ? "" : " ") + w;
  return name;
}

}  // namespace platform
