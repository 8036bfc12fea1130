#pragma once
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/toolkit/forms.h"

namespace platform::qt {

class ControlBinding;
class TQtFrontEnd;

// A grid of cells (FindCellGrids) as assistive technology reads it: one table whose
// children are the cells' widgets. A cursor's widget is its cells' table; a lattice no
// cursor walks gets an object of its own, which is no widget, so that nothing on
// screen changes.
struct CellTable {
  QPointer<QObject> table;
  std::vector<QPointer<QWidget>> cells;  // row by row
  int columns = 0;
  int rows = 0;
  int IndexOf(const QObject* cell) const;  // 0 to cells.size() - 1, or -1
};

// The window of one form: a fixed-size top-level widget whose client area holds a
// widget per control, stacked in creation order (the last on top).
class FormWindow : public QWidget, public TFormView {
  // Its own class name lets our accessibility factory describe it (a dialog while modal).
  Q_OBJECT
 public:
  FormWindow(TForm& form, TQtFrontEnd& frontEnd);
  ~FormWindow() override;

  // nullptr once the form is gone.
  TForm* Form() const { return form_; }

  // Caption, client size, background and font of the form.
  void Changed() override;
  void ActiveControlChanged() override;
  // Everything: the form and each of its controls.
  void SyncAll();
  // Chains the widgets in the controls' tab order; labels take no focus.
  void ApplyTabOrder();
  // Gives the keyboard focus to a control's widget, as the form opens.
  void FocusControl(TControl* control);
  // Makes the window a dialog, of `owner` when one is given, before it is shown.
  void BecomeDialogOf(QWidget* owner);
  void CentreOnScreen();
  bool PlacedOnce() const { return placed_once_; }

  // The cell table whose table or cell `member` is, or nullptr.
  const CellTable* CellTableOf(const QObject* member) const;

  // The form is being destroyed: its controls may already be gone, so forget them all.
  void Detach();
  // The front end goes while the form lives on: the form and its controls stop
  // reporting to this window.
  void Unhook();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ControlBinding* BindingFor(const TControl* control) const;

  TForm* form_;
  TQtFrontEnd& front_end_;
  std::vector<ControlBinding*> bindings_;  // owned by Qt as children of this window
  std::vector<CellTable> cell_tables_;
  bool placed_once_ = false;
};

}  // namespace platform::qt
