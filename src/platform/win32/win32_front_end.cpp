#include "platform/win32/win32_front_end.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/system/messages.h"
#include "platform/win32/control_windows.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_accessibility.h"
#include "platform/win32/win32_look.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

void Deliver(const std::function<void()>& handler) { Application().Dispatch(handler); }

class FrontEndState {
 public:
  std::map<const TForm*, std::unique_ptr<FormWindow>> windows;

  FormWindow* Find(const TForm& form) const {
    auto it = windows.find(&form);
    return it == windows.end() ? nullptr : it->second.get();
  }

  FormWindow* Ensure(TForm& form, HWND owner) {
    if (FormWindow* w = Find(form)) return w;
    auto window = std::make_unique<FormWindow>(form, owner);
    FormWindow* w = window.get();
    windows[&form] = std::move(window);
    return w;
  }

  // The main form's window while it is on screen: what a dialog stands over.
  HWND VisibleMainWindow(const TForm& besides) const {
    TForm* main = Application().MainForm();
    if (!main || main == &besides) return nullptr;
    FormWindow* w = Find(*main);
    return w && ::IsWindowVisible(w->Handle()) ? w->Handle() : nullptr;
  }

  // One message: the form's own keys first, then Windows'. False once the system asks the
  // program to quit.
  bool PumpOne() {
    MSG msg;
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
    bool handled = false;
    if (msg.message == WM_KEYDOWN) {
      if (FormWindow* w = FormWindow::FromHandle(msg.hwnd))
        handled = w->HandleKey(msg.hwnd, msg.wParam);
    }
    if (!handled) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    TrackFocus();
    return true;
  }

  // The form knows its focused control, as the scripted front end keeps it.
  static void TrackFocus() {
    HWND focus = ::GetFocus();
    FormWindow* w = FormWindow::FromHandle(focus);
    if (!w || !w->Form()) return;
    if (ControlWindow* c = w->ControlFor(focus)) w->Form()->SetActiveControl(c->Control());
  }

  void Show(FormWindow& w) {
    if (!w.PlacedOnce()) w.CentreOnScreen();
    ::ShowWindow(w.Handle(), SW_SHOW);
    ::SetForegroundWindow(w.Handle());
  }

  std::vector<HWND> modal_stack;
};

TWin32FrontEnd::TWin32FrontEnd() : state_(std::make_unique<FrontEndState>()) {}

TWin32FrontEnd::~TWin32FrontEnd() {
  // Forms still alive keep their state; they only stop reporting to these windows.
  state_->windows.clear();
  if (Application().HasFrontEnd() && &Application().FrontEnd() == this)
    Application().SetFrontEnd(nullptr);
}

void TWin32FrontEnd::FormShown(TForm& form) {
  FormWindow* w = state_->Ensure(form, nullptr);
  const bool first = !w->PlacedOnce();
  state_->Show(*w);
  if (first) {
    if (!form.ActiveControl()) form.FocusFirstControl();
    w->FocusControl(form.ActiveControl());
  }
}

void TWin32FrontEnd::FormHidden(TForm& form) {
  if (FormWindow* w = state_->Find(form)) ::ShowWindow(w->Handle(), SW_HIDE);
}

void TWin32FrontEnd::FormDestroyed(TForm& form) {
  auto it = state_->windows.find(&form);
  if (it == state_->windows.end()) return;
  it->second->Detach();
  state_->windows.erase(it);
}

int TWin32FrontEnd::RunModal(TForm& form) {
  // Over the innermost open dialog, else over the main window once there is one on
  // screen; at start-up a dialog stands alone.
  HWND owner =
      state_->modal_stack.empty() ? state_->VisibleMainWindow(form) : state_->modal_stack.back();
  FormWindow* w = state_->Ensure(form, owner);
  HWND dialog = w->Handle();
  // Input goes to the innermost dialog only: every other window of ours is disabled
  // while it is open.
  std::vector<HWND> disabled;
  for (auto& [f, other] : state_->windows) {
    HWND h = other->Handle();
    if (h != dialog && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
      ::EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  }
  // A dialog opens in the middle of the screen every time it is shown.
  w->CentreOnScreen();
  // A dialog's activation moves the focus from the window below to the dialog, then to
  // its control, and a screen reader hears the dialog, its question, as the focus enters
  // it. The program's first window takes the focus from nowhere, which the system does
  // not tell (wine at least): the dialog tells it itself.
  const bool first_window = ::GetFocus() == nullptr;
  state_->Show(*w);
  if (first_window) accessibility::FocusEntered(dialog);
  w->FocusControl(form.ActiveControl());
  accessibility::DialogShown(dialog);

  state_->modal_stack.push_back(dialog);
  bool quit = false;
  // A result set before the loop starts returns at once; one set by the user's input
  // has to pass the form's close query, whatever set it (a button, the close box).
  while (form.ModalResult() == mrNone && !quit) {
    quit = !state_->PumpOne();
    if (form.ModalResult() != mrNone) Deliver([&form] { form.CloseModal(); });
  }
  state_->modal_stack.pop_back();
  if (quit) ::PostQuitMessage(0);

  // The windows below take input again before the dialog goes, so Windows hands the
  // activation to the owner instead of some other program's window.
  for (HWND h : disabled) ::EnableWindow(h, TRUE);
  if (FormWindow* still = state_->Find(form)) {
    ::ShowWindow(still->Handle(), SW_HIDE);
    accessibility::DialogHidden(still->Handle());
  }
  // The focus goes back to the control of the window below that had it.
  if (FormWindow* below = FormWindow::FromHandle(owner); below && below->Form()) {
    ::SetActiveWindow(owner);
    below->FocusControl(below->Form()->ActiveControl());
  }
  return form.ModalResult();
}

void TWin32FrontEnd::RunMainLoop(TForm& mainForm) {
  FormWindow* w = state_->Ensure(mainForm, nullptr);
  if (!::IsWindowVisible(w->Handle())) FormShown(mainForm);
  while (!Application().Terminated()) {
    if (!state_->PumpOne()) break;
  }
  if (FormWindow* still = state_->Find(mainForm)) ::ShowWindow(still->Handle(), SW_HIDE);
}

void TWin32FrontEnd::Announce(const std::string& text) {
  TForm* main = Application().MainForm();
  FormWindow* w = main ? state_->Find(*main) : nullptr;
  if (w) accessibility::Announce(w->Handle(), text);
}

void TWin32FrontEnd::ShowErrorBox(const std::string& message) {
  HWND owner = nullptr;
  if (!state_->modal_stack.empty()) {
    owner = state_->modal_stack.back();
  } else if (TForm* main = Application().MainForm()) {
    FormWindow* w = state_->Find(*main);
    if (w && ::IsWindowVisible(w->Handle())) owner = w->Handle();
  }
  std::wstring caption = Wide(messages::kErrorBoxTitle);
  if (TForm* main = Application().MainForm(); main && !main->Caption().empty())
    caption = Wide(main->Caption());
  ::MessageBoxW(owner, Wide(message).c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace platform::win32
