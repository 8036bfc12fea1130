#pragma once
#include <string>

#include "platform/win32/windows_api.h"

// What the Win32 front end tells assistive technology (a screen reader, through MSAA and
// UI Automation's bridge from it): every window of ours answers WM_GETOBJECT with an
// object that gives the control's own accessible name, description, role and state, as
// the game sets them; changes and the card cursor's moves are raised as the system's
// events; announcements are spoken whatever has the focus.
//
// The accessibility libraries (oleacc, oleaut32, ole32, UIAutomationCore) are loaded on
// first use only: when a client first asks for an object, or at the first announcement,
// so a player without a screen reader never loads them.
namespace platform::win32 {

class ControlWindow;
class FormWindow;

namespace accessibility {

// Makes a window of ours answer assistive technology; once per window, as it is made.
void Watch(HWND window);
// A control's state changed: its window text and the events a screen reader follows.
void ControlChanged(ControlWindow& window);
// A form's texts changed (a dialog's question).
void FormChanged(FormWindow& window);
// The focus has entered a window of ours, which the system did not tell.
void FocusEntered(HWND window);
// A modal form has opened or closed.
void DialogShown(HWND window);
void DialogHidden(HWND window);
// Tells assistive technology `text`, to be spoken whatever has the focus; `main_window`
// is the window the announcement belongs to.
void Announce(HWND main_window, const std::string& text);

}  // namespace accessibility
}  // namespace platform::win32
