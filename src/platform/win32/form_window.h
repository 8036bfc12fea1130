#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/forms.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

class ControlWindow;

// Runs the handler of one user event as the application's event loop does.
void Deliver(const std::function<void()>& handler);

// The window of one form: fixed-size, with an exact client area, holding a window per
// control, stacked in creation order (the last on top).
class FormWindow : public TFormView {
 public:
  // `owner`: the window a dialog stands over, or nullptr.
  FormWindow(TForm& form, HWND owner);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HWND Handle() const { return handle_; }
  // nullptr once the form is gone.
  TForm* Form() const { return form_; }
  UINT Dpi() const { return dpi_; }

  // Caption, client size, background and font of the form.
  void Changed() override;
  // The program moved the focus: the window of the form's ActiveControl() takes it.
  void ActiveControlChanged() override;
  void SyncAll();
  void CentreOnScreen();
  bool PlacedOnce() const { return placed_once_; }
  // Gives the keyboard focus to a control's window.
  void FocusControl(TControl* control);
  // The control whose window (or part of it) is `window`.
  ControlWindow* ControlFor(HWND window) const;
  // The window of `control`, or nullptr.
  ControlWindow* WindowOf(const TControl* control) const;
  // Whether a key has been pressed in this window: focus frames show from then on.
  bool KeyboardInUse() const { return keyboard_in_use_; }
  // Keys the form handles itself before Windows does: Tab and Shift+Tab through the tab
  // order, and whatever the focused control takes. True if handled.
  bool HandleKey(HWND from, WPARAM key);

  // The form is being destroyed: its controls may already be gone, so forget them all.
  void Detach();

  static FormWindow* FromHandle(HWND window);

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void FitFrame();
  void MoveFocus(bool backwards);
  // Gives the focus back to the form's active control (its first, if that cannot take it).
  void RestoreFocus();

  TForm* form_;
  HWND handle_ = nullptr;
  UINT dpi_ = 96;
  bool placed_once_ = false;
  bool keyboard_in_use_ = false;
  std::vector<std::unique_ptr<ControlWindow>> controls_;
};

}  // namespace platform::win32
