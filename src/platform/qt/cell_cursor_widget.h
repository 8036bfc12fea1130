#pragma once
#include <QWidget>

#include "platform/qt/control_widgets.h"
#include "platform/toolkit/cell_cursor.h"

namespace platform::qt {

// The keyboard stop over a card: a see-through widget over the cells that takes no
// mouse click and draws nothing but a focus frame around the cell under the cursor,
// and that only while it has the focus from a keyboard user. Keys go to the toolkit's
// cursor, which moves itself and clicks the cell.
class CellCursorWidget : public QWidget, public ControlBinding {
  Q_OBJECT
 public:
  CellCursorWidget(TCellCursor& cursor, TQtFrontEnd& frontEnd, QWidget* parent);
  QWidget* Widget() override { return this; }
  void Sync() override;
  TCellCursor* CursorControl() const { return static_cast<TCellCursor*>(control_); }
  // The cell under the cursor, in the window's coordinates.
  QRect CellRect() const;
  // Whether the focus frame shows: focused, and the keyboard in use in this window.
  bool FrameShown() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Tells assistive technology that the cell under the cursor has the focus.
  void ReportFocusedCell();
  int shown_cursor_ = 0;
};

// The label widget of the cell under a focused cursor, or nullptr.
QWidget* FocusedCellWidget();

}  // namespace platform::qt
