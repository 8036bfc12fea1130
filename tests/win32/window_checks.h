#pragma once
// What the Win32 tests do to windows as the system would, and how they look at them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/forms.h"
#include "platform/win32/windows_api.h"

namespace win32test {

// The window of a form on screen, and the window of one of its controls.
HWND WindowOf(const platform::TForm& form);
HWND ControlWindowOf(const platform::TForm& form, const std::string& name);

// A left click (or a double-click) at the centre of `target`, as the system posts it:
// the second press of a double-click is WM_LBUTTONDBLCLK only for a window class that
// asks for double-clicks.
void PostClick(HWND target, bool twice);
// A key pressed and released while `target` has the focus.
void PostKey(HWND target, unsigned short key);
// Handles the messages waiting for this thread.
void Pump();
// Runs `form` modally and, one at a time once the front end's loop has handled what
// the last left behind, each step; returns the modal result.
int ShowModalWith(platform::TForm& form, std::vector<std::function<void()>> steps);

// The window's client area as it draws itself, one colour per pixel, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
// What the window leaves unpainted is kUnpainted.
Picture Render(HWND window);
inline constexpr COLORREF kUnpainted = RGB(255, 0, 255);
bool OneColour(const Picture& picture);
std::string TextOf(HWND window);
// The message box (the system's dialog class) this thread has on screen, if any.
HWND MessageBoxOnScreen();
// Everything a screen reader reads of the window through the system's accessibility
// layer (MSAA): its object's name, description and value, and the window's text, run
// together; nothing if the window gives no object.
std::optional<std::string> AccessibleTextsOf(HWND window);
// Whether the window's object tells a screen reader it is visible (no
// STATE_SYSTEM_INVISIBLE); nothing if the window gives no object.
std::optional<bool> AccessiblyVisible(HWND window);

// A cell of a table as MSAA gives it: child `child` of the window's object, a table,
// placed by the object's own navigation (left and up to the edges), the table's size by
// the same navigation from its first child, and its name. Row and column -1 where the
// window's object is no table or the child is no cell of it, -2 where its navigation
// and its count of children disagree; nothing where the window gives no object.
struct MsaaCellPlace {
  int row = -1, column = -1, rows = 0, columns = 0;
  std::string table;
};
std::optional<MsaaCellPlace> MsaaCellPlaceOf(HWND window, long child);

}  // namespace win32test
