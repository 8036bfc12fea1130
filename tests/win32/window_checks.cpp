/*
 * Implements the helpers the Win32 tests use to act on the front end's windows as the system would
 * and to read back what those windows show. Clicks and keys are posted, not sent, so they take
 * effect only when Pump or a modal loop handles them. ShowModalWith feeds its steps into a form's
 * modal loop from a thread timer, through the pending_steps and next_step globals that NextStep
 * reads. Render captures a client area with WM_PRINTCLIENT. The MSAA readers all go through
 * WithObjectOf, which gets the window's client object, lends it with a self child id and releases
 * it.
 */
#include "win32/window_checks.h"

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/control_windows.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_look.h"

namespace win32test {

using platform::win32::FormWindow;

HWND WindowOf(const platform::TForm& form) {
  // A form without a view, or whose view is not a FormWindow, gives null, which the tests'
  // ASSERT_NE catches.
  auto* w = dynamic_cast<FormWindow*>(form.View());
  return w ? w->Handle() : nullptr;
}

HWND ControlWindowOf(const platform::TForm& form, const std::string& name) {
  auto* w = dynamic_cast<FormWindow*>(form.View());
  const platform::TControl* c = form.FindControl(name);
  // Null when the form has no window, has no control of that name, or the control has no window of
  // its own.
  platform::win32::ControlWindow* cw = w && c ? w->WindowOf(c) : nullptr;
  return cw ? cw->Handle() : nullptr;
}

void PostClick(HWND target, bool twice) {
  RECT r;
  ::GetClientRect(target, &r);
  // The centre in client coordinates: an 80×30 button is clicked at (40, 15).
  const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
  ::PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(target, WM_LBUTTONUP, 0, at);
  if (!twice) return;
  // The class style decides the second press, so a window without CS_DBLCLKS sees two ordinary
  // clicks, as it would from the system.
  const bool asks = (::GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS) != 0;
  ::PostMessageW(target, asks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(target, WM_LBUTTONUP, 0, at);
}

void PostKey(HWND target, unsigned short key) {
  const UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  // Repeat count 1 in the low word, the scan code from bit 16.
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
  // The release adds the previous-state bit (30) and the transition bit (31).
  const LPARAM up = down | (1L << 30) | (1L << 31);
  ::PostMessageW(target, WM_KEYDOWN, key, down);
  ::PostMessageW(target, WM_KEYUP, key, up);
}

void Pump() {
  MSG msg;
  // Handles only what is already queued and returns as soon as the queue is empty; it never waits
  // for later messages.
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

namespace {
std::vector<std::function<void()>>* pending_steps = nullptr;
std::size_t next_step = 0;

// Runs at most one step per tick, so the messages a step posts are handled by the modal loop
// before the next step runs. After the last step it counts ticks, and 1000 more (about 15 s at 15
// ms) exit the process so a loop that never ends cannot hang the run.
void CALLBACK NextStep(HWND, UINT, UINT_PTR, DWORD) {
  if (!pending_steps) return;
  if (next_step < pending_steps->size()) {
    // The index advances before the step runs, so a step that pumps messages and re-enters
    // NextStep does not run itself again.
    const std::size_t i = next_step++;
    (*pending_steps)[i]();
  } else if (++next_step > pending_steps->size() + 1000) {
    std::fputs("a modal loop never ended\n", stderr);
    std::_Exit(1);
  }
}
}  // namespace

int ShowModalWith(platform::TForm& form, std::vector<std::function<void()>> steps) {
  // `steps` lives in this frame for the whole ShowModal call; a nested ShowModalWith would replace
  // both globals.
  pending_steps = &steps;
  next_step = 0;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 15, &NextStep);
  const int result = form.ShowModal();
  ::KillTimer(nullptr, timer);
  // Cleared so that a tick already queued before KillTimer does nothing.
  pending_steps = nullptr;
  return result;
}

Picture Render(HWND window) {
  Picture p;
  RECT r;
  ::GetClientRect(window, &r);
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  // A zero-sized client area gives a picture with no pixels, which OneColour counts as one colour.
  if (p.width <= 0 || p.height <= 0) return p;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  // A negative height makes the DIB top-down, so row 0 is the top row.
  info.bmiHeader.biHeight = -p.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  // What the window leaves unpainted stays in a colour no control uses.
  HBRUSH unpainted = ::CreateSolidBrush(kUnpainted);
  ::FillRect(dc, &r, unpainted);
  ::DeleteObject(unpainted);
  ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  ::GdiFlush();
  const auto* px = static_cast<const DWORD*>(bits);
  p.pixels.reserve(static_cast<std::size_t>(p.width * p.height));
  for (int i = 0; i < p.width * p.height; ++i) {
    const DWORD v = px[i];  // 0x00RRGGBB
    // The DIB holds 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue are swapped:
    // 0x00FF0000 becomes RGB(255, 0, 0), 0x000000FF.
    p.pixels.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return p;
}

bool OneColour(const Picture& picture) {
  for (COLORREF c : picture.pixels)
    if (c != picture.pixels.front()) return false;
  return true;
}

std::string TextOf(HWND window) {
  // One more character for the terminator; the text is then cut to what was actually copied.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return platform::win32::Utf8(text);
}

HWND MessageBoxOnScreen() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND w, LPARAM out) -> BOOL {
        wchar_t name[16] = {};
        ::GetClassNameW(w, name, 16);
        // The first visible window of the dialog class "#32770" stops the enumeration.
        if (std::wstring(name) != L"#32770" || !::IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

namespace {

// Calls `read` with the window's own object (OBJID_CLIENT) and its self child id;
// false if the window gives no object.
bool WithObjectOf(HWND window, const std::function<void(IAccessible*, VARIANT)>& read) {
  IAccessible* object = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
      !object)
    return false;
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  read(object, self);
  object->Release();
  return true;
}

}  // namespace

std::optional<std::string> AccessibleTextsOf(HWND window) {
  std::string all = TextOf(window);
  const bool read = WithObjectOf(window, [&](IAccessible* object, VARIANT self) {
    using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    for (Getter get : {Getter{&IAccessible::get_accName}, Getter{&IAccessible::get_accDescription},
                       Getter{&IAccessible::get_accValue}}) {
      BSTR text = nullptr;
      // Only S_OK with a string adds a part, each after " | ": a button could read "go | go".
      if ((object->*get)(self, &text) == S_OK && text) {
        all += " | " + platform::win32::Utf8(std::wstring(text, ::SysStringLen(text)));
        ::SysFreeString(text);
      }
    }
  });
  if (!read) return std::nullopt;
  return all;
}

std::optional<bool> AccessiblyVisible(HWND window) {
  std::optional<bool> visible;
  // Also empty when the object gives no state or a state that is not VT_I4.
  WithObjectOf(window, [&](IAccessible* object, VARIANT self) {
    VARIANT state;
    ::VariantInit(&state);
    if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4)
      visible = (state.lVal & STATE_SYSTEM_INVISIBLE) == 0;
    ::VariantClear(&state);
  });
  return visible;
}

std::optional<MsaaCellPlace> MsaaCellPlaceOf(HWND window, long child) {
  std::optional<MsaaCellPlace> place;
  WithObjectOf(window, [&](IAccessible* object, VARIANT self) {
    // Set before the checks, so an object that is no table, or a child that is no cell, gives row
    // and column -1.
    place = MsaaCellPlace{};
    auto role = [&](VARIANT of) {
      VARIANT r;
      ::VariantInit(&r);
      const long got = SUCCEEDED(object->get_accRole(of, &r)) && r.vt == VT_I4 ? r.lVal : 0;
      ::VariantClear(&r);
      return got;
    };
    VARIANT cell;
    cell.vt = VT_I4;
    cell.lVal = child;
    if (role(self) != ROLE_SYSTEM_TABLE || role(cell) != ROLE_SYSTEM_CELL) return;
    // A cell is a simple element of the table's object, not an object of its own.
    IDispatch* own = nullptr;
    // Only S_FALSE with no object means a simple element; anything else marks the place -2.
    if (object->get_accChild(cell, &own) != S_FALSE || own) {
      if (own) own->Release();
      place->row = place->column = -2;
      return;
    }
    // The steps from `from` in `direction` until the edge.
    auto steps = [&](long from, long direction) {
      int n = 0;
      VARIANT at;
      at.vt = VT_I4;
      at.lVal = from;
      // Capped at 100 steps, so a navigation that goes round in a loop still ends.
      for (; n < 100; ++n) {
        VARIANT to;
        ::VariantInit(&to);
        if (object->accNavigate(direction, at, &to) != S_OK || to.vt != VT_I4) break;
        at.lVal = to.lVal;
      }
      return n;
    };
    LONG count = 0;
    object->get_accChildCount(&count);
    place->row = steps(child, NAVDIR_UP);
    place->column = steps(child, NAVDIR_LEFT);
    // From child 1, four steps down on a 5×5 card give 5 rows, and 5×5 must match the object's
    // child count.
    place->rows = steps(1, NAVDIR_DOWN) + 1;
    place->columns = steps(1, NAVDIR_RIGHT) + 1;
    if (place->rows * place->columns != count) place->row = place->column = -2;
    BSTR name = nullptr;
    if (object->get_accName(self, &name) == S_OK && name) {
      place->table = platform::win32::Utf8(std::wstring(name, ::SysStringLen(name)));
      ::SysFreeString(name);
    }
  });
  return place;
}

}  // namespace win32test
