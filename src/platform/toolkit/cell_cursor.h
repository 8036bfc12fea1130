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

}  // namespace platform
