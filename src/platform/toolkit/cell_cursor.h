#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/controls.h"

namespace platform {

// A keyboard stop over a grid of cells that are labels and so take no focus of their
// own: one place in the tab order with a cursor over the cells. The arrow keys move
// the cursor, Home and End go to the ends of its row, and Space or Enter clicks the
// cell under it. It lies over the cells' area but takes no mouse click: a click goes
// to the cell under it, as before.
class TCellCursor : public TControl {
 public:
  TCellCursor(TForm& owner, std::string name, int columns, int rows);
  const char* ClassName() const override { return "TCellCursor"; }

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // The cell under the cursor, 1 to Columns() × Rows(), row by row from the top-left.
  int Cursor() const { return cursor_; }
  void SetCursor(int index);

  // The controls that show the cells, in cell order, so that a front end can frame the
  // one under the cursor and tell assistive technology which cell it is on.
  void SetCells(std::vector<TControl*> cells) { cells_ = std::move(cells); }
  // The control of cell `index`, or nullptr.
  TControl* Cell(int index) const;

  // Space or Enter on the cell `index`.
  std::function<void(int index)> OnCellClick;
  // An arrow key that could not move the cursor: it stands at that edge.
  TNotifyEvent OnEdge;

  void HandleKey(unsigned short key, TShiftState shift) override;
  bool TakesClicks() const override { return false; }
  std::string DisplayText() const override { return "cell " + std::to_string(cursor_); }

 private:
  int columns_;
  int rows_;
  int cursor_ = 1;
  std::vector<TControl*> cells_;
};

// Cells that assistive technology reads as one table, row by row: a cell cursor's cells,
// or labels of one size, made one after the other, that fill a lattice of two rows and two
// columns or more (a card no cursor walks). Each front end gives every such grid to its
// screen readers as a table whose children are the cells.
struct TCellGrid {
  TCellCursor* cursor = nullptr;  // nullptr: a lattice no cursor walks
  std::vector<TControl*> cells;
  int columns = 0;
  int Rows() const { return columns > 0 ? static_cast<int>(cells.size()) / columns : 0; }
};

// The grids of `form`, in the order of their first cells' making: each cursor's whose
// cells are all labels, then the lattices among the labels left.
std::vector<TCellGrid> FindCellGrids(const TForm& form);

// The name of a grid: its cursor's, else the words that all its cells' names begin with
// ("PCのカード" of "PCのカード 2行3列 7"), each cell keeping at least one word of its own, so
// that no cell's own word (a number) can be the table's.
std::string CellGridName(const TCellGrid& grid);

}  // namespace platform
