#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/controls.h"

namespace platform {

class TFormView {
 public:
  virtual ~TFormView() = default;
  virtual void Changed() = 0;
  // The program moved the keyboard focus to the form's ActiveControl().
  virtual void ActiveControlChanged() {}
};

using TCloseQueryEvent = std::function<void(bool& canClose)>;

// A window: its controls in creation order (which is also their stacking order,
// the last on top), its modal state and its close protocol.
class TForm {
 public:
  explicit TForm(std::string name);
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  int ClientWidth() const { return client_width_; }
  int ClientHeight() const { return client_height_; }
  void SetClientSize(int w, int h);
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f) { font_ = f; }

  const std::vector<TControl*>& Controls() const { return controls_; }
  TControl* FindControl(const std::string& name) const;
  // The control a click at (x, y) lands on: the topmost visible one there.
  TControl* ControlAt(int x, int y) const;

  bool Visible() const { return visible_; }
  void Show();
  void Hide();

  // Runs modally through the application's front end; returns the modal result.
  int ShowModal();
  // The modal loop's step once the form has a result, however it got it (a button, the
  // close box): OnCloseQuery has its say, and a refusal takes the result back, so the
  // form stays open. Every front end's modal loop calls it before it ends.
  void CloseModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int r) { modal_result_ = r; }

  // The close box: a modal form gets mrCancel, and its modal loop then asks OnCloseQuery
  // as for any other result; another form asks OnCloseQuery and, if it allows, the main
  // form ends the program. Returns whether the form closes (or, if modal, is to).
  bool Close();
  // Runs OnCloseQuery; whether it lets the form close.
  bool CloseQuery();

  // Keyboard focus: the focused control, and the rule for a form that opens.
  TControl* ActiveControl() const { return active_control_; }
  void SetActiveControl(TControl* c) { active_control_ = c; }
  // Focus goes to the first visible control in tab order; an edit gets its whole
  // text selected.
  void FocusFirstControl();
  std::vector<TControl*> TabOrderControls() const;
  // The program gives the focus to `control` (nothing happens if it cannot take it),
  // and the front end shows it there.
  void FocusControl(TControl* control);
  // The keyboard model every front end shares: Tab and Shift+Tab move the focus along
  // the tab order, round the ends, skipping what cannot take it; any other key goes to
  // the focused control.
  void KeyDown(unsigned short key, TShiftState shift);
  // Tab's move: the focus to the next control of the tab order that can take it (the
  // previous one if not `forward`), round the ends.
  void SelectNext(bool forward);

  // What assistive technology reads when the form opens (a dialog's question).
  const std::string& AccessibleDescription() const { return accessible_description_; }
  void SetAccessibleDescription(const std::string& d);

  TNotifyEvent OnCreate;
  TCloseQueryEvent OnCloseQuery;

  void SetView(TFormView* view) { view_ = view; }
  TFormView* View() const { return view_; }

 private:
  friend class TControl;
  void Register(TControl* c) { controls_.push_back(c); }
  void Unregister(TControl* c);

  std::string name_;
  std::string caption_;
  int client_width_ = 0, client_height_ = 0;
  TColor color_ = clBtnFace;
  TFont font_;
  std::vector<TControl*> controls_;
  bool visible_ = false;
  bool modal_ = false;
  int modal_result_ = mrNone;
  TControl* active_control_ = nullptr;
  TFormView* view_ = nullptr;
  std::string accessible_description_;
};

}  // namespace platform
