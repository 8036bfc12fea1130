#include "platform/qt/form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>

#include "platform/qt/control_widgets.h"
#include "platform/qt/qt_front_end.h"
#include "platform/qt/qt_look.h"
#include "platform/toolkit/cell_cursor.h"

namespace platform::qt {
namespace {

// A fixed frame with the system menu, minimize and the close box, and no maximize.
constexpr Qt::WindowFlags kFrameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | kFrameHints;
// A dialog keeps the same title-bar buttons. Only a window of the dialog type gets its
// transient hint written on X11.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | kFrameHints;

}  // namespace

FormWindow::FormWindow(TForm& form, TQtFrontEnd& frontEnd)
    : QWidget(nullptr, kWindowFlags), form_(&form), front_end_(frontEnd) {
  setObjectName(ToQString(form.Name()));
  setWindowIcon(frontEnd.Icon());
  setAutoFillBackground(true);
  for (TControl* c : form.Controls()) {
    ControlBinding* b = CreateControlWidget(*c, frontEnd, this);
    if (!b) continue;
    // Each control lies above those made before it: a cover made last takes the
    // clicks on everything under it.
    b->Widget()->raise();
    bindings_.push_back(b);
  }
  for (const TCellGrid& grid : FindCellGrids(form)) {
    CellTable t;
    if (grid.cursor) {
      ControlBinding* b = BindingFor(grid.cursor);
      t.table = b ? b->Widget() : nullptr;
    } else {
      // A lattice's table is an object of its own, known by its first cell's name.
      auto* lattice = new QObject(this);
      lattice->setObjectName(ToQString(grid.cells.front()->Name()) + QStringLiteral("Table"));
      t.table = lattice;
    }
    for (TControl* c : grid.cells)
      if (ControlBinding* b = BindingFor(c)) t.cells.push_back(b->Widget());
    t.columns = grid.columns;
    t.rows = grid.Rows();
    if (t.table && static_cast<int>(t.cells.size()) == t.columns * t.rows)
      cell_tables_.push_back(std::move(t));
  }
  SyncAll();
  ApplyTabOrder();
  form.SetView(this);
  for (ControlBinding* b : bindings_) b->Control()->SetView(b);
}

FormWindow::~FormWindow() {
  if (form_) Unhook();
}

void FormWindow::Changed() {
  if (!form_) return;
  setWindowTitle(ToQString(form_->Caption()));
  setFixedSize(std::max(1, form_->ClientWidth()), std::max(1, form_->ClientHeight()));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(form_->Color()));
  setPalette(pal);
  setFont(ToQFont(form_->Font()));
  const QString description = ToQString(form_->AccessibleDescription());
  if (accessibleDescription() != description) setAccessibleDescription(description);
}

void FormWindow::ActiveControlChanged() {
  if (form_) FocusControl(form_->ActiveControl());
}

void FormWindow::SyncAll() {
  Changed();
  for (ControlBinding* b : bindings_) b->Changed();
}

int CellTable::IndexOf(const QObject* cell) const {
  if (!cell) return -1;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i] == cell) return static_cast<int>(i);
  return -1;
}

const CellTable* FormWindow::CellTableOf(const QObject* member) const {
  if (!member) return nullptr;
  for (const CellTable& t : cell_tables_)
    if (t.table == member || t.IndexOf(member) >= 0) return &t;
  return nullptr;
}

ControlBinding* FormWindow::BindingFor(const TControl* control) const {
  for (ControlBinding* b : bindings_)
    if (b->Control() == control) return b;
  return nullptr;
}

void FormWindow::ApplyTabOrder() {
  if (!form_) return;
  for (ControlBinding* b : bindings_)
    if (b->Control()->TabOrder() < 0)
      for (QWidget* w : b->FocusWidgets()) w->setFocusPolicy(Qt::NoFocus);
  QWidget* previous = nullptr;
  for (TControl* c : form_->TabOrderControls()) {
    ControlBinding* b = BindingFor(c);
    if (!b) continue;
    for (QWidget* w : b->FocusWidgets()) {
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
  }
}

void FormWindow::FocusControl(TControl* control) {
  // A keyboard player sees at once where the program put the focus.
  if (front_end_.KeyboardInUse()) setAttribute(Qt::WA_KeyboardFocusChange);
  if (ControlBinding* b = BindingFor(control)) b->TakeFocus();
}

void FormWindow::BecomeDialogOf(QWidget* owner) {
  if (windowType() == Qt::Dialog && parentWidget() == owner) return;
  // As a child window of its owner, Qt makes the owner its transient parent: the window
  // manager keeps it above the owner and minimizes and restores the two together.
  setParent(owner, kDialogFlags);
}

void FormWindow::CentreOnScreen() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  // The client area's own place: every window lands at the same spot whether or not Qt
  // knows its frame yet, which it does not before a window first maps.
  QRect client(QPoint(), size());
  client.moveCenter(area.center());
  setGeometry(client);
  placed_once_ = true;
}

void FormWindow::Detach() {
  form_ = nullptr;
  for (ControlBinding* b : bindings_) b->Detach();
}

void FormWindow::Unhook() {
  if (form_ && form_->View() == this) form_->SetView(nullptr);
  for (ControlBinding* b : bindings_)
    if (TControl* c = b->Control(); c && c->View() == b) c->SetView(nullptr);
  Detach();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The form decides what its close box does: a dialog ends with mrCancel, the main
  // window ends the program. The window itself goes only when the form says so.
  event->ignore();
  if (!form_) return;
  TForm* form = form_;
  front_end_.Deliver([form] { form->Close(); });
}

}  // namespace platform::qt
