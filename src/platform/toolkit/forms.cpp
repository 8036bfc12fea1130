/*
 * Keeps a form's model: its registered controls, visibility, modal state, close protocol and
 * keyboard focus. It reports changes to the attached TFormView, and reports showing, hiding and
 * destruction to the application's front end. Controls register in creation order, and that order
 * serves two uses: ControlAt reads it back to front as stacking, and TabOrderControls sorts it for
 * focus moves. ShowModal hands control to the front end's RunModal, whose loop calls CloseModal
 * once a result is set.
 */
#include "platform/toolkit/forms.h"

#include <algorithm>

#include "platform/toolkit/application.h"

namespace platform {

TForm::TForm(std::string name) : name_(std::move(name)) {}

TForm::~TForm() {
  if (Application().HasFrontEnd()) Application().FrontEnd().FormDestroyed(*this);
  // Clearing the application's main-form pointer keeps it from pointing at a destroyed form.
  if (Application().MainForm() == this) Application().SetMainForm(nullptr);
}

void TForm::SetCaption(const std::string& c) {
  caption_ = c;
  if (view_) view_->Changed();
}

void TForm::SetClientSize(int w, int h) {
  client_width_ = w;
  client_height_ = h;
  if (view_) view_->Changed();
}

void TForm::Unregister(TControl* c) {
  // Erase-remove drops every occurrence, and the focus is cleared too, so neither keeps a control
  // that is going.
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  if (active_control_ == c) active_control_ = nullptr;
}

TControl* TForm::FindControl(const std::string& name) const {
  for (TControl* c : controls_)
    if (c->Name() == name) return c;
  return nullptr;
}

TControl* TForm::ControlAt(int x, int y) const {
  // Back to front: where controls overlap, the one registered last, which lies on top, wins.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || !c->TakesClicks()) continue;
    // Half-open bounds: a control at Left 10, Width 20 takes x 10 through 29, so two adjacent
    // controls never both match one point.
    if (x >= c->Left() && x < c->Left() + c->Width() && y >= c->Top() && y < c->Top() + c->Height())
      return c;
  }
  return nullptr;
}

void TForm::Show() {
  visible_ = true;
  if (Application().HasFrontEnd()) Application().FrontEnd().FormShown(*this);
}

void TForm::Hide() {
  visible_ = false;
  if (Application().HasFrontEnd()) Application().FrontEnd().FormHidden(*this);
}

int TForm::ShowModal() {
  modal_result_ = mrNone;
  modal_ = true;
  visible_ = true;
  // The program waits for the user from here, as after a handler.
  Application().Idle();
  FocusFirstControl();
  int result = mrNone;
  // The flags are reset on both paths, so a throwing modal loop does not leave the form marked
  // modal and visible.
  try {
    result = Application().FrontEnd().RunModal(*this);
  } catch (...) {
    modal_ = false;
    visible_ = false;
    throw;
  }
  modal_ = false;
  visible_ = false;
  return result;
}

bool TForm::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(can_close);
  return can_close;
}

void TForm::CloseModal() {
  // With no result there is nothing to ask; a refusal puts mrNone back, so the modal loop keeps
  // running.
  if (modal_result_ == mrNone) return;
  if (!CloseQuery()) modal_result_ = mrNone;
}

bool TForm::Close() {
  // A modal form only gets its result here; its modal loop asks the close query, as it
  // does for a button's result.
  if (modal_) {
    modal_result_ = mrCancel;
    return true;
  }
  if (!CloseQuery()) return false;
  if (Application().MainForm() == this) {
    Application().Terminate();
  } else {
    Hide();
  }
  return true;
}

std::vector<TControl*> TForm::TabOrderControls() const {
  std::vector<TControl*> out;
  // A negative tab order keeps a control out; stable_sort keeps creation order among equal tab
  // orders.
  for (TControl* c : controls_)
    if (c->TabOrder() >= 0) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return out;
}

void TForm::FocusFirstControl() {
  // Unlike FocusControl, this does not notify the view.
  active_control_ = nullptr;
  for (TControl* c : TabOrderControls()) {
    if (!c->CanFocus()) continue;
    active_control_ = c;
    if (auto* edit = dynamic_cast<TEdit*>(c)) edit->SelectAll();
    break;
  }
}

void TForm::FocusControl(TControl* control) {
  if (!control || !control->CanFocus()) return;
  active_control_ = control;
  if (view_) view_->ActiveControlChanged();
}

void TForm::SelectNext(bool forward) {
  std::vector<TControl*> order = TabOrderControls();
  if (!forward) std::reverse(order.begin(), order.end());
  const auto at = std::find(order.begin(), order.end(), active_control_);
  // A focus outside the order starts at the last slot, so the first step lands on index 0. With
  // three controls, the focus on index 2 and going forward, k=1 gives (2+1)%3 = 0, wrapping round.
  // An empty order runs no step at all.
  const std::size_t start = at == order.end() ? order.size() - 1 : at - order.begin();
  for (std::size_t k = 1; k <= order.size(); ++k) {
    TControl* c = order[(start + k) % order.size()];
    if (!c->CanFocus()) continue;
    if (auto* edit = dynamic_cast<TEdit*>(c)) edit->SelectAll();
    FocusControl(c);
    return;
  }
}

void TForm::KeyDown(unsigned short key, TShiftState shift) {
  if (key == VK_TAB) {
    SelectNext(!shift.Shift);
    return;
  }
  // Other keys reach the focused control only while it can still take the focus.
  if (active_control_ && active_control_->CanFocus()) active_control_->HandleKey(key, shift);
}

void TForm::SetAccessibleDescription(const std::string& d) {
  accessible_description_ = d;
  if (view_) view_->Changed();
}

}  // namespace platform
