#include "platform/web/web_front_end.h"

#include <algorithm>

#include "platform/system/messages.h"
#include "platform/web/form_window.h"
#include "platform/web/page_bridge.h"

namespace platform::web {

using page::TEvent;

TWebFrontEnd::TWebFrontEnd() {
  // Input left over from another front end's page is none of this one's.
  page::ClearEvents();
}

TWebFrontEnd::~TWebFrontEnd() {
  // Forms still alive keep their state; they only stop reporting to these windows.
  windows_.clear();
  if (Application().HasFrontEnd() && &Application().FrontEnd() == this)
    Application().SetFrontEnd(nullptr);
}

FormWindow* TWebFrontEnd::FindWindow(const TForm& form) const {
  for (const auto& w : windows_)
    if (w->Form() == &form) return w.get();
  return nullptr;
}

FormWindow* TWebFrontEnd::WindowById(int id) const {
  for (const auto& w : windows_)
    if (w->Id() == id) return w.get();
  return nullptr;
}

FormWindow& TWebFrontEnd::EnsureWindow(TForm& form, bool dialog) {
  if (FormWindow* w = FindWindow(form)) {
    if (w->Dialog() == dialog) return *w;
    // A form shown as a window and later modally (or the other way round) is made
    // again as the element of its kind: a page's dialog is a dialog only.
    windows_.erase(std::find_if(windows_.begin(), windows_.end(),
                                [w](const auto& p) { return p.get() == w; }));
  }
  windows_.push_back(std::make_unique<FormWindow>(form, dialog));
  return *windows_.back();
}

std::string TWebFrontEnd::WindowElementId(const TForm& form) const {
  const FormWindow* w = FindWindow(form);
  return w ? "bingo-w-" + page::Letters(w->Id()) : std::string();
}

std::string TWebFrontEnd::ClientElementId(const TForm& form) const {
  const std::string window = WindowElementId(form);
  return window.empty() ? window : window + "-client";
}

std::string TWebFrontEnd::ControlElementId(const TControl& control) const {
  const FormWindow* w = FindWindow(control.Owner());
  const ControlElement* e = w ? w->ElementOf(&control) : nullptr;
  return e ? "bingo-c-" + page::Letters(e->Id()) : std::string();
}

void TWebFrontEnd::FormShown(TForm& form) {
  const bool first = FindWindow(form) == nullptr || FindWindow(form)->Dialog();
  FormWindow& w = EnsureWindow(form, false);
  w.Changed();
  page::ShowWindow(w.Id());
  if (first) {
    if (!form.ActiveControl()) form.FocusFirstControl();
    if (modal_loops_.empty() && error_boxes_.empty()) w.ShowFocus(form.ActiveControl());
  }
  w.UpdateTabStop();
}

void TWebFrontEnd::FormHidden(TForm& form) {
  if (FormWindow* w = FindWindow(form)) page::HideWindow(w->Id());
}

void TWebFrontEnd::FormDestroyed(TForm& form) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&form](const auto& w) { return w->Form() == &form; });
  if (it == windows_.end()) return;
  // The form's controls are gone by now: the window lets go of them untouched.
  (*it)->Detach();
  windows_.erase(it);
}

int TWebFrontEnd::RunModal(TForm& form) {
  const int id = EnsureWindow(form, true).Id();
  page::ShowModal(id);
  WindowById(id)->ShowFocus(form.ActiveControl());
  WindowById(id)->UpdateTabStop();
  if (form.ModalResult() == mrNone) {
    ModalLoop loop{&form, false};
    modal_loops_.push_back(&loop);
    struct Pop {
      std::vector<ModalLoop*>& loops;
      ~Pop() { loops.pop_back(); }
    } pop{modal_loops_};
    while (!loop.closing) {
      Handle(NextEvent());
      EndFinishedLoops();
      UpdateTabStops();
    }
  }
  if (FindWindow(form)) page::CloseModal(id);
  // The window below takes the focus back where it had it, never on its frame.
  FocusInputWindow();
  return form.ModalResult();
}

void TWebFrontEnd::RunMainLoop(TForm& mainForm) {
  if (!FindWindow(mainForm) || FindWindow(mainForm)->Dialog()) FormShown(mainForm);
  while (!Application().Terminated()) {
    Handle(NextEvent());
    EndFinishedLoops();
    UpdateTabStops();
  }
  if (FormWindow* w = FindWindow(mainForm)) page::HideWindow(w->Id());
}

TEvent TWebFrontEnd::NextEvent() {
  while (!page::HasEvent() && before_wait_ && before_wait_()) {
  }
  return page::NextEvent();
}

bool TWebFrontEnd::TakesInput(const TForm& form) const {
  if (!error_boxes_.empty()) return false;
  if (!modal_loops_.empty()) return modal_loops_.back()->form == &form;
  return form.Visible() && !form.Modal();
}

void TWebFrontEnd::Handle(const TEvent& e) {
  FormWindow* w = WindowById(e.window);
  if (!w || !w->Form() || !TakesInput(*w->Form())) return;
  TForm& form = *w->Form();
  TControl* c = w->ControlById(e.control);
  switch (e.kind) {
    case TEvent::Click: {
      if (!c || !c->Visible() || !c->Enabled()) return;
      if (auto* l = dynamic_cast<TLabel*>(c)) {
        // The second press of a double-click is no new click on a label; a button
        // counts each press.
        if (e.detail >= 2) return;
        Application().Dispatch([l] { l->Click(); });
      } else if (auto* b = dynamic_cast<TButton*>(c)) {
        // A press focuses the button, as a mouse press does on the desktop.
        if (b->CanFocus() && form.ActiveControl() != b) {
          form.SetActiveControl(b);
          w->ShowFocus(b);
        }
        Application().Dispatch([b] { b->Click(); });
      }
      return;
    }
    case TEvent::Close:
      Application().Dispatch([&form] { form.Close(); });
      return;
    case TEvent::Key:
      HandleKey(*w, e);
      return;
    case TEvent::Radio: {
      auto* g = dynamic_cast<TRadioGroup*>(c);
      if (!g) return;
      if (g->CanFocus()) form.SetActiveControl(g);
      // Only a change of selection is a selection, as with any radio group.
      if (e.item != g->ItemIndex()) Application().Dispatch([g, i = e.item] { g->SelectItem(i); });
      // The group may have refused the item; the page shows what it holds.
      if (ControlElement* shown = w->ElementOf(g)) shown->Changed();
      return;
    }
    case TEvent::Edit: {
      auto* edit = dynamic_cast<TEdit*>(c);
      if (!edit) return;
      // The field's rule decides what of the person's edit stands; the page shows what
      // stood where it differs.
      if (edit->UserSetText(e.text, e.caret)) {
        edit->SetSelection(e.start, e.length);
      } else if (ControlElement* shown = w->ElementOf(edit)) {
        page::ShowEditText(shown->Id(), edit->Text(), edit->SelStart(), edit->SelLength());
      }
      return;
    }
    case TEvent::Selection:
      if (auto* edit = dynamic_cast<TEdit*>(c)) edit->SetSelection(e.start, e.length);
      return;
    case TEvent::Focus:
      if (c && c->CanFocus()) form.SetActiveControl(c);
      return;
    default:
      return;
  }
}

void TWebFrontEnd::HandleKey(FormWindow& w, const TEvent& e) {
  TForm& form = *w.Form();
  const TShiftState shift{e.shift, e.ctrl, e.alt};
  if (e.key == VK_TAB && !form.Modal()) {
    // A window of the page is part of the page: Tab past the last control of the tab
    // order (or Shift+Tab before the first) goes on to the page, as it would from any
    // other part of it, instead of round to the other end. A dialog keeps it in.
    std::vector<TControl*> order;
    for (TControl* c : form.TabOrderControls())
      if (c->CanFocus()) order.push_back(c);
    if (!order.empty()) {
      TControl* end = e.shift ? order.front() : order.back();
      if (form.ActiveControl() == end && page::LeaveWindow(w.Id(), !e.shift)) return;
    }
  }
  Application().Dispatch([&form, key = e.key, shift] { form.KeyDown(key, shift); });
}

void TWebFrontEnd::EndFinishedLoops() {
  for (ModalLoop* m : modal_loops_) {
    if (m->closing || m->form->ModalResult() == mrNone) continue;
    TForm* form = m->form;
    Application().Dispatch([form] { form->CloseModal(); });
    if (form->ModalResult() == mrNone) continue;
    m->closing = true;
  }
}

void TWebFrontEnd::UpdateTabStops() {
  for (const auto& w : windows_) w->UpdateTabStop();
}

void TWebFrontEnd::FocusInputWindow() {
  if (!error_boxes_.empty()) return;
  TForm* form = nullptr;
  if (!modal_loops_.empty())
    form = modal_loops_.back()->form;
  else if (TForm* main = Application().MainForm(); main && main->Visible())
    form = main;
  FormWindow* w = form ? FindWindow(*form) : nullptr;
  if (w) w->ShowFocus(form->ActiveControl());
}

void TWebFrontEnd::ShowErrorBox(const std::string& message) {
  const int id = NewElementId();
  std::string caption = messages::kErrorBoxTitle;
  if (TForm* main = Application().MainForm(); main && !main->Caption().empty())
    caption = main->Caption();
  page::OpenErrorBox(id, caption, message);
  {
    struct Open {
      std::vector<int>& boxes;
      int id;
      ~Open() {
        boxes.pop_back();
        page::CloseErrorBox(id);
      }
    } open{error_boxes_, id};
    error_boxes_.push_back(id);
    // The box takes all input until it is closed; what is done elsewhere meanwhile is
    // lost, as a click on a window under a modal box is.
    for (;;) {
      const TEvent e = NextEvent();
      if (e.kind == TEvent::ErrorOk && e.window == id) break;
    }
  }
  FocusInputWindow();
}

void TWebFrontEnd::Announce(const std::string& text) { page::Announce(text); }

}  // namespace platform::web
