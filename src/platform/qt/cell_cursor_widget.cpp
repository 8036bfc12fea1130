#include "platform/qt/cell_cursor_widget.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "platform/qt/qt_front_end.h"

namespace platform::qt {
namespace {

// The cursor widget that has the focus, if any.
QPointer<CellCursorWidget> focused_cursor;

unsigned short ToKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    default:
      return 0;
  }
}

QWidget* WidgetOf(TControl* control, QWidget* window) {
  if (!control || !window) return nullptr;
  return window->findChild<QWidget*>(QString::fromStdString(control->Name()));
}

}  // namespace

CellCursorWidget::CellCursorWidget(TCellCursor& cursor, TQtFrontEnd& frontEnd, QWidget* parent)
    : QWidget(parent), ControlBinding(cursor, frontEnd) {
  // Clicks fall through to the cells, exactly as before there was a cursor.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::TabFocus);
}

void CellCursorWidget::Sync() {
  const TCellCursor& c = *CursorControl();
  SyncPlace(c.Left(), c.Top(), c.Width(), c.Height());
  setEnabled(c.Enabled());
  setVisible(c.Visible());
  setAccessibleName(QString::fromStdString(c.AccessibleName()));
  setAccessibleDescription(QString::fromStdString(c.AccessibleDescription()));
  if (shown_cursor_ != c.Cursor()) {
    shown_cursor_ = c.Cursor();
    if (hasFocus()) ReportFocusedCell();
  }
  update();
}

QRect CellCursorWidget::CellRect() const {
  const TCellCursor* c = CursorControl();
  TControl* cell = c ? c->Cell(c->Cursor()) : nullptr;
  if (!cell) return {};
  return QRect(cell->Left(), cell->Top(), cell->Width(), cell->Height());
}

bool CellCursorWidget::FrameShown() const {
  return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void CellCursorWidget::paintEvent(QPaintEvent* /*event*/) {
  if (!FrameShown()) return;
  // Around the cell, in the gap between cells, so the number stays in full view.
  const QRect cell = CellRect().translated(-pos()).adjusted(-3, -3, 3, 3);
  QPainter p(this);
  QPen pen(palette().color(QPalette::Highlight), 2, Qt::SolidLine);
  p.setPen(pen);
  p.drawRect(cell.adjusted(1, 1, -1, -1));
}

void CellCursorWidget::keyPressEvent(QKeyEvent* event) {
  const unsigned short key = ToKey(event->key());
  if (!key || !control_) return QWidget::keyPressEvent(event);
  event->accept();
  // The keyboard is in use: from now on the frame shows where the cursor is.
  if (!window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    update();
  }
  const Qt::KeyboardModifiers m = event->modifiers();
  const TShiftState shift{m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                          m.testFlag(Qt::AltModifier)};
  TCellCursor* c = CursorControl();
  front_end_.Deliver([c, key, shift] { c->HandleKey(key, shift); });
}

void CellCursorWidget::focusInEvent(QFocusEvent* event) {
  focused_cursor = this;
  QWidget::focusInEvent(event);
  // Qt tells assistive technology of the card's own focus after this event; the cell's
  // comes after that, or a screen reader would name the card and never the cell that
  // Enter would press.
  QTimer::singleShot(0, this, [this] {
    if (hasFocus()) ReportFocusedCell();
  });
  update();
}

void CellCursorWidget::focusOutEvent(QFocusEvent* event) {
  if (focused_cursor == this) focused_cursor = nullptr;
  QWidget::focusOutEvent(event);
  update();
}

void CellCursorWidget::ReportFocusedCell() {
  if (QWidget* cell = FocusedCellWidget()) {
    QAccessibleEvent event(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
}

QWidget* FocusedCellWidget() {
  CellCursorWidget* w = focused_cursor.data();
  if (!w || !w->hasFocus() || !w->CursorControl()) return nullptr;
  const TCellCursor* c = w->CursorControl();
  return WidgetOf(c->Cell(c->Cursor()), w->window());
}

}  // namespace platform::qt
