/*
 * Creates and runs the top-level window of one form and the child windows of its controls. The
 * constructor registers the window class once, creates the window, and makes one ControlWindow per
 * control, raising each in turn. It then shows the whole state and links the form and its controls
 * to these views. Proc finds the object through the pointer stored at WM_NCCREATE and passes each
 * message to Handle. That method paints the background, routes notifications and keys to the
 * control that owns the sending window, brings focus back to a control and resizes on a DPI
 * change. After Detach, form_ is null and the form-dependent methods return early.
 */
#include "platform/win32/form_window.h"

#include <algorithm>

#include "platform/toolkit/application.h"
#include "platform/win32/control_windows.h"
#include "platform/win32/resources.h"
#include "platform/win32/win32_accessibility.h"
#include "platform/win32/win32_look.h"

namespace platform::win32 {
namespace {

// FromHandle compares a root window's class with this name to tell the windows of forms from any
// other window.
constexpr wchar_t kClassName[] = L"BingoForm";
// A fixed frame with the system menu, minimize and the close box, and no maximize.
// No WS_CLIPCHILDREN: a group box paints only its frame and caption, and relies on the
// window under it for its inside.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// FrameSize passes the same style and extended style to the frame-adjusting call, so the size it
// computes matches the real frame.
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

// The width metric sets both sides, so the icon is loaded square.
HICON LoadAppIcon(int size_metric) {
  const int size = ::GetSystemMetrics(size_metric);
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconId),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// The static flag means only the first form registers the class; later calls, and the proc they
// pass, change nothing.
void RegisterClassOnce(WNDPROC proc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hIcon = LoadAppIcon(SM_CXICON);
  wc.hIconSm = LoadAppIcon(SM_CXSMICON);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // painted in the form's own colour
  wc.lpszClassName = kClassName;
  ::RegisterClassExW(&wc);
  registered = true;
}

// The outer size of a frame whose client area is width x height at `dpi`.
SIZE FrameSize(int width, int height, UINT dpi) {
  // The client rectangle is scaled to `dpi` first, then grown by the borders and caption.
  RECT r{0, 0, Scale(width, dpi), Scale(height, dpi)};
  using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  // Looked up once at run time, so the program also runs where user32 lacks this function; the
  // older call then uses the system's density instead of `dpi`.
  static const auto adjust_for_dpi = reinterpret_cast<AdjustFn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (adjust_for_dpi) {
    adjust_for_dpi(&r, kStyle, FALSE, kExStyle, dpi);
  } else {
    ::AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
  }
  // Adjusting makes left and top negative, so only the differences are kept.
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

// `this` goes in as the creation parameter so Proc can store it at WM_NCCREATE, before
// CreateWindowExW returns; the 100 x 100 size is replaced by FitFrame during SyncAll.
FormWindow::FormWindow(TForm& form, HWND owner) : form_(&form) {
  RegisterClassOnce(&FormWindow::Proc);
  handle_ =
      ::CreateWindowExW(kExStyle, kClassName, Wide(form.Caption()).c_str(), kStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, 100, 100, owner, nullptr, ::GetModuleHandleW(nullptr), this);
  // The density is read from the window just made, so the first SyncAll sizes everything for the
  // screen it landed on.
  dpi_ = DpiOf(handle_);
  accessibility::Watch(handle_);
  for (TControl* c : form.Controls()) {
    std::unique_ptr<ControlWindow> w = CreateControlWindow(*c, *this);
    // Some controls get no window; they are skipped.
    if (!w) continue;
    // Each control lies above those made before it: a cover made last takes the clicks
    // on everything under it.
    w->Raise();
    controls_.push_back(std::move(w));
  }
  // Views are set only after every window exists and shows its state, so the models' later calls
  // reach complete views.
  SyncAll();
  form.SetView(this);
  for (auto& w : controls_) w->Control()->SetView(w.get());
}

FormWindow::~FormWindow() {
  if (form_) {
    // Each view is cleared only if it still points here, so a view set since by another window
    // stays.
    if (form_->View() == this) form_->SetView(nullptr);
    for (auto& w : controls_)
      if (TControl* c = w->Control(); c && c->View() == w.get()) c->SetView(nullptr);
  }
  // Controls are detached before their windows are destroyed, so no destructor reaches a control
  // that may be gone.
  Detach();
  controls_.clear();
  // With the user data zeroed, messages sent during DestroyWindow go to DefWindowProc in Proc, not
  // to this object.
  if (handle_) {
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    ::DestroyWindow(handle_);
  }
}

FormWindow* FormWindow::FromHandle(HWND window) {
  if (!window) return nullptr;
  HWND root = ::GetAncestor(window, GA_ROOT);
  wchar_t name[32];
  // A window inside any other top-level window yields nullptr.
  if (!root || !::GetClassNameW(root, name, 32) || std::wstring(name) != kClassName) return nullptr;
  return reinterpret_cast<FormWindow*>(::GetWindowLongPtrW(root, GWLP_USERDATA));
}

void FormWindow::Changed() {
  if (!form_) return;
  ::SetWindowTextW(handle_, Wide(form_->Caption()).c_str());
  FitFrame();
  ::InvalidateRect(handle_, nullptr, TRUE);
  accessibility::FormChanged(*this);
}

void FormWindow::FitFrame() {
  // Both sides are kept at least 1, even if the form reports zero or less.
  const SIZE size =
      FrameSize(std::max(1, form_->ClientWidth()), std::max(1, form_->ClientHeight()), dpi_);
  ::SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::SyncAll() {
  Changed();
  for (auto& w : controls_) w->Changed();
}

void FormWindow::CentreOnScreen() {
  HWND owner = ::GetWindow(handle_, GW_OWNER);
  // The work area of the owner's monitor, or of the primary one, excludes the taskbar; a work area
  // 1920 wide and a frame 400 wide give left 760.
  HMONITOR monitor = owner ? ::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                           : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ::GetMonitorInfoW(monitor, &info);
  RECT frame;
  ::GetWindowRect(handle_, &frame);
  const RECT& area = info.rcWork;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  ::SetWindowPos(handle_, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  placed_once_ = true;
}

ControlWindow* FormWindow::ControlFor(HWND window) const {
  for (auto& w : controls_)
    if (w->Control() && w->Owns(window)) return w.get();
  return nullptr;
}

ControlWindow* FormWindow::WindowOf(const TControl* control) const {
  for (auto& w : controls_)
    if (control && w->Control() == control) return w.get();
  return nullptr;
}

void FormWindow::FocusControl(TControl* control) {
  if (ControlWindow* w = WindowOf(control)) w->TakeFocus();
}

void FormWindow::RestoreFocus() {
  if (!form_) return;
  TControl* c = form_->ActiveControl();
  // If no control can take the focus, FocusControl gets nullptr and does nothing.
  if (!c || !c->CanFocus()) {
    form_->FocusFirstControl();
    c = form_->ActiveControl();
  }
  FocusControl(c);
}

void FormWindow::ActiveControlChanged() {
  if (form_) FocusControl(form_->ActiveControl());
}

void FormWindow::MoveFocus(bool backwards) {
  if (!form_) return;
  std::vector<TControl*> order;
  for (TControl* c : form_->TabOrderControls())
    if (c->CanFocus()) order.push_back(c);
  if (order.empty()) return;
  ControlWindow* now = ControlFor(::GetFocus());
  auto at = std::find(order.begin(), order.end(), now ? now->Control() : nullptr);
  std::size_t next = 0;
  if (at == order.end()) {
    // When the focus is on none of them, forwards starts at the first and backwards at the last.
    next = backwards ? order.size() - 1 : 0;
  } else {
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    // The index wraps: with 3 controls, backwards from 0 gives (0+3-1)%3 = 2, and forwards from 2
    // gives 0.
    next = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
  }
  FocusControl(order[next]);
}

bool FormWindow::HandleKey(HWND from, WPARAM key) {
  if (!form_) return false;
  if (!keyboard_in_use_) {
    keyboard_in_use_ = true;
    for (auto& w : controls_) w->KeyboardUsed();
  }
  // A negative GetKeyState means the key is down, so Ctrl+Tab and Alt+Tab fall through to the
  // control.
  if (key == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
    MoveFocus(::GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  ControlWindow* control = ControlFor(from);
  return control && control->Key(from, key);
}

void FormWindow::Detach() {
  form_ = nullptr;
  for (auto& w : controls_) w->Detach();
}

LRESULT CALLBACK FormWindow::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages before WM_NCCREATE find no pointer and go to DefWindowProc; handle_ is set here
  // because Handle uses it before CreateWindowExW returns.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->handle_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      ::GetClientRect(handle_, &r);
      ::FillRect(reinterpret_cast<HDC>(wparam), &r, BrushOf(form_ ? form_->Color() : clBtnFace));
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // The radio group and its items stand on the form's own background.
      HDC dc = reinterpret_cast<HDC>(wparam);
      const TColor color = form_ ? form_->Color() : clBtnFace;
      ::SetBkColor(dc, ToColorRef(color));
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(BrushOf(color));
    }
    case WM_ACTIVATE:
      // The form's own control takes the focus whenever the window becomes active again
      // (after a dialog, or back from another program), never the frame.
      ::DefWindowProcW(handle_, message, wparam, lparam);
      // A nonzero HIWORD means the window is minimized, and then no focus is given.
      if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) RestoreFocus();
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_COMMAND:
      // A zero lparam means a menu or accelerator, not a control.
      if (lparam != 0) {
        HWND from = reinterpret_cast<HWND>(lparam);
        if (ControlWindow* c = ControlFor(from)) c->Command(from, HIWORD(wparam));
      }
      return 0;
    case WM_CLOSE:
      // The form decides what its close box does: a dialog ends with mrCancel, the main
      // window ends the program. The window itself goes only when the form says so.
      if (TForm* form = form_) Deliver([form] { form->Close(); });
      return 0;
    case WM_DPICHANGED: {
      // Dragged to a screen of another density: every size anew, in the place Windows
      // suggests.
      dpi_ = HIWORD(wparam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(handle_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      SyncAll();
      return 0;
    }
    default:
      return ::DefWindowProcW(handle_, message, wparam, lparam);
  }
}

}  // namespace platform::win32
