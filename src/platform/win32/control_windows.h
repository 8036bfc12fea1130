#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controls.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

class FormWindow;

// What the window of every control shares: the control it shows and the form window it
// lies in. The control may go before its window does (a form is destroyed with its
// controls first), so a detached window touches the control no more.
class ControlWindow : public TControlView {
 public:
  ControlWindow(TControl& control, FormWindow& form) : control_(&control), form_(form) {}
  ~ControlWindow() override;
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

  TControl* Control() const { return control_; }
  // The control's own window (a radio group's frame, not its items).
  HWND Handle() const { return handle_; }
  void Detach() { control_ = nullptr; }
  // Shows the control's whole state: texts, colours, font, place, visibility, Enabled.
  virtual void Sync() = 0;
  // The state shown anew, and what changed told to assistive technology.
  void Changed() override;
  // Whether `window` is this control's window or one of its parts (a radio item).
  virtual bool Owns(HWND window) const { return window == handle_; }
  // The control's windows: its own first, then its parts (the radio items).
  virtual std::vector<HWND> Windows() const { return {handle_}; }
  // The window that takes this control's focus.
  virtual HWND FocusWindow() const { return handle_; }
  // The control gets the focus, from the keyboard or as its form opens.
  virtual void TakeFocus();
  // A notification (WM_COMMAND) from one of the control's windows.
  virtual void Command(HWND /*from*/, WORD /*code*/) {}
  // A key pressed while one of the control's windows has the focus, before Windows
  // handles it; true if the control took it.
  virtual bool Key(HWND /*from*/, WPARAM /*key*/) { return false; }
  // Puts the control's windows on top of those made before.
  virtual void Raise();
  // The keyboard has just come into use in the form (focus frames show from now on).
  virtual void KeyboardUsed() {}

 protected:
  // Places a window at a place given at 96 dots per inch.
  void Place(HWND window, int left, int top, int width, int height) const;
  void SyncCommon(HWND window) const;

  HWND handle_ = nullptr;
  TControl* control_;
  FormWindow& form_;
};

// The window for a control of any kind, a child of the form's window.
std::unique_ptr<ControlWindow> CreateControlWindow(TControl& control, FormWindow& form);

}  // namespace platform::win32
