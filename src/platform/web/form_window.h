#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/cell_cursor.h"
#include "platform/toolkit/forms.h"

namespace platform::web {

class FormWindow;

// A new id for an element of the page: a window, a control, a grid.
int NewElementId();

// The element of one control, kept in step with the control's state. The control may go
// before its window does (a form's controls are gone by the time the form tells the
// front end it goes), so a detached element touches the control no more.
class ControlElement : public TControlView {
 public:
  ControlElement(TControl& control, FormWindow& window, int id);
  TControl* Control() const { return control_; }
  int Id() const { return id_; }
  void Detach() { control_ = nullptr; }
  void Changed() override;

 private:
  void SyncLabel(const TLabel& label);
  void SyncButton(const TButton& button);
  void SyncRadioGroup(const TRadioGroup& group);
  void SyncEdit(const TEdit& edit);
  void SyncCellCursor(const TCellCursor& cursor);

  TControl* control_;
  FormWindow& window_;
  int id_;
};

// A form's window in the page: a box with the form's caption as its title bar and its
// close box, over the client area that holds an element per control, each at the
// control's place in the form's client pixels, stacked in the order they were created.
// A modal form's window is a modal dialog of the page.
class FormWindow : public TFormView {
 public:
  FormWindow(TForm& form, bool dialog);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  TForm* Form() const { return form_; }
  int Id() const { return id_; }
  bool Dialog() const { return dialog_; }

  void Changed() override;
  void ActiveControlChanged() override;

  ControlElement* ElementOf(const TControl* control) const;
  ControlElement* ElementById(int id) const;
  TControl* ControlById(int id) const;
  // Shows the focus on the control's element, as the program has put it there.
  void ShowFocus(TControl* control);
  // The window's stops for the page's Tab: the focused control (else the first that can
  // take the focus), and the first and last of the tab order, where the page's Tab and
  // Shift+Tab come in.
  void UpdateTabStop();
  // A grid's cell or its cursor has changed: the grid's name may have.
  void RefreshGridName(const TControl& member);
  // The grid of cells that `control` belongs to, its cursor and its origin.
  struct Grid {
    int id = 0;
    TCellCursor* cursor = nullptr;  // nullptr: cells that no cursor walks
    std::vector<TControl*> cells;
    std::string shown_name;
  };
  const Grid* GridOf(const TControl& control) const;
  // The name of a grid: its cursor's, else the words that all its cells' names begin with.
  std::string GridName(const Grid& grid) const;

  // The form is going: its controls may be gone already; only the page's element goes.
  void Detach();
  // The form stays but this window goes: the form and its controls stop reporting here.
  void Unhook();

 private:
  void MakeGrids();

  TForm* form_;
  bool dialog_;
  int id_;
  std::vector<std::unique_ptr<ControlElement>> elements_;
  std::vector<Grid> grids_;
  int tab_stops_[3] = {-1, -1, -1};
};

}  // namespace platform::web
