// The Win32 front end under the front-end conformance tests: the mouse and key messages
// the system would send, posted to the window under the point or with the focus, the
// close box's system command, the windows' own drawing and their text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conformance/front_end_conformance.h"
#include "platform/toolkit/cell_cursor.h"
#include "platform/win32/control_windows.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_front_end.h"
#include "platform/win32/win32_look.h"
#include "win32/window_checks.h"

namespace conformance {
namespace {

using platform::TForm;
using platform::win32::FormWindow;

class Win32Driver : public Driver {
 public:
  Win32Driver() {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 15, &Win32Driver::Tick);
    // What a screen reader hears of this program's state changes, as it hears them.
    state_hook_ = ::SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, nullptr,
                                    &Win32Driver::StateChanged, ::GetCurrentProcessId(), 0,
                                    WINEVENT_OUTOFCONTEXT);
  }
  ~Win32Driver() override {
    if (state_hook_) ::UnhookWinEvent(state_hook_);
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }

  platform::TFrontEnd& FrontEnd() override { return fe_; }
  void Click(TForm& form, const std::string& name) override {
    Queue(form, [&form, name] {
      if (HWND target = TargetAt(form, name)) win32test::PostClick(target, false);
    });
  }
  void DoubleClick(TForm& form, const std::string& name) override {
    Queue(form, [&form, name] {
      if (HWND target = TargetAt(form, name)) win32test::PostClick(target, true);
    });
  }
  // The close box and Alt+F4 are the system command, which ends in WM_CLOSE.
  void CloseBox(TForm& form) override {
    Queue(form, [&form] {
      HWND window = win32test::WindowOf(form);
      if (window && ::IsWindowEnabled(window)) ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
  }
  void Key(TForm& form, unsigned short key) override {
    Queue(form, [&form, key] {
      HWND window = win32test::WindowOf(form);
      HWND focus = ::GetFocus();
      if (!focus || ::GetAncestor(focus, GA_ROOT) != window) focus = window;
      win32test::PostKey(focus, key);
    });
  }
  std::optional<bool> PaintsBackgroundOnly(TForm& form, const std::string& name) override {
    HWND window = win32test::ControlWindowOf(form, name);
    if (!window) return std::nullopt;
    return win32test::OneColour(win32test::Render(window));
  }
  std::optional<bool> DrawnAlike(TForm& form, const std::string& first,
                                 const std::string& second) override {
    HWND a = win32test::ControlWindowOf(form, first);
    HWND b = win32test::ControlWindowOf(form, second);
    if (!a || !b) return std::nullopt;
    const win32test::Picture pa = win32test::Render(a), pb = win32test::Render(b);
    return pa.width == pb.width && pa.height == pb.height && pa.pixels == pb.pixels;
  }
  std::optional<std::vector<bool>> VisibilityTold(TForm& form, const std::string& name) override {
    HWND window = win32test::ControlWindowOf(form, name);
    if (!window || !state_hook_) return std::nullopt;
    win32test::Pump();
    std::vector<bool> told;
    for (const auto& [hwnd, visible] : state_told_)
      if (hwnd == window) told.push_back(visible);
    state_told_.clear();
    // A state change that leaves the window as the last one told is no change of its
    // visibility.
    std::vector<bool> changes;
    for (bool v : told)
      if (last_visible_.count(window) == 0 || last_visible_[window] != v) {
        changes.push_back(v);
        last_visible_[window] = v;
      }
    return changes;
  }
  // What the accessibility layer tells, and for a system button the text it draws,
  // which a screen reader that reads the screen gets too: the button class reads "&" in
  // its window text as a mnemonic ("&&" draws one "&", a lone "&" underlines the next).
  std::optional<std::string> AccessibleTexts(TForm& form, const std::string& name) override {
    HWND window = win32test::ControlWindowOf(form, name);
    if (!window) return std::nullopt;
    std::optional<std::string> texts = win32test::AccessibleTextsOf(window);
    wchar_t class_name[16] = {};
    ::GetClassNameW(window, class_name, 16);
    if (texts && ::lstrcmpiW(class_name, L"Button") == 0) {
      const std::string text = win32test::TextOf(window);
      std::string drawn;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        drawn += text[i];
      }
      *texts += "\n" + drawn;
    }
    return texts;
  }
  // A cursor's cell is a child of the cursor's object, a table; MSAA tells its place by
  // the table's navigation.
  std::optional<TablePlace> TablePlaceOf(TForm& form, const std::string& name) override {
    const platform::TControl* target = form.FindControl(name);
    if (!target) return std::nullopt;
    for (const platform::TControl* c : form.Controls()) {
      const auto* cursor = dynamic_cast<const platform::TCellCursor*>(c);
      if (!cursor) continue;
      for (int n = 1; n <= cursor->Columns() * cursor->Rows(); ++n) {
        if (cursor->Cell(n) != target) continue;
        const auto place =
            win32test::MsaaCellPlaceOf(win32test::ControlWindowOf(form, cursor->Name()), n);
        if (!place) return std::nullopt;
        return TablePlace{place->row, place->column, place->rows, place->columns, place->table};
      }
    }
    return TablePlace{};
  }
  // Two clicks, the second at once: the system makes the second press a double-click's
  // only on the window the first one hit.
  void QuickClicks(TForm& form, const std::string& first, const std::string& second) override {
    Queue(form, [&form, first, second] {
      HWND a = TargetAt(form, first);
      HWND b = TargetAt(form, second);
      if (a) win32test::PostClick(a, false);
      if (!b) return;
      if (b == a) {
        win32test::PostClick(b, true);
        return;
      }
      win32test::PostClick(b, false);
    });
  }
  std::optional<bool> OnScreen(TForm& form) override {
    HWND window = win32test::WindowOf(form);
    return window && ::IsWindowVisible(window);
  }
  std::optional<Bounds> DrawnBounds(TForm& form, const std::string& name) override {
    HWND window = win32test::WindowOf(form);
    HWND control = win32test::ControlWindowOf(form, name);
    if (!window || !control) return std::nullopt;
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    const int dpi = static_cast<int>(platform::win32::DpiOf(window));
    const auto at96 = [dpi](int v) { return v * 96 / dpi; };
    return Bounds{at96(r.left), at96(r.top), at96(r.right - r.left), at96(r.bottom - r.top)};
  }
  std::optional<std::vector<platform::TColor>> ColoursDrawn(TForm& form,
                                                            const std::string& name) override {
    HWND window = win32test::ControlWindowOf(form, name);
    if (!window) return std::nullopt;
    const win32test::Picture picture = win32test::Render(window);
    std::map<platform::TColor, int> count;
    for (COLORREF c : picture.pixels)
      ++count[platform::Rgb(GetRValue(c), GetGValue(c), GetBValue(c))];
    return MostUsedFirst(count);
  }
  // The front end's own box: the system's message box of this thread, once it is up.
  void CloseErrorBox(bool by_enter) override {
    actions_.push_back({nullptr, [this, by_enter] {
                          HWND box = win32test::MessageBoxOnScreen();
                          if (!box) return;
                          boxes_read_.push_back(win32test::TextOf(::GetDlgItem(box, 0xFFFF)));
                          if (by_enter) {
                            HWND focus = ::GetFocus();
                            win32test::PostKey(
                                focus && ::GetAncestor(focus, GA_ROOT) == box ? focus : box,
                                platform::VK_RETURN);
                          } else if (HWND ok = ::GetDlgItem(box, IDOK)) {
                            win32test::PostClick(ok, false);
                          }
                        }});
  }
  std::optional<std::vector<std::string>> ErrorBoxesRead() override { return boxes_read_; }
  std::span<const Inability> Cannot() const override { return kCannot; }

 private:
  static constexpr Inability kCannot[] = {
      {Check::Announcements,
       "the announcements go to UI Automation or an MSAA alert, which this driver does not "
       "read back; the screen_reader_wine test hears them"},
      {Check::LatticeTables,
       "the Win32 front end gives a lattice of labels no cursor walks as the window's own "
       "cells, each a window of its own: no table object groups them yet"},
  };

  // The window a click at the control's centre lands on, as the system finds it; none
  // where the system would deliver no click (a disabled window, as below a dialog).
  static HWND TargetAt(TForm& form, const std::string& name) {
    HWND window = win32test::WindowOf(form);
    const platform::TControl* c = form.FindControl(name);
    if (!window || !c) return nullptr;
    const UINT dpi = platform::win32::DpiOf(window);
    POINT at{platform::win32::Scale(c->Left() + c->Width() / 2, dpi),
             platform::win32::Scale(c->Top() + c->Height() / 2, dpi)};
    ::ClientToScreen(window, &at);
    HWND target = ::WindowFromPoint(at);
    if (!target || !::IsWindowEnabled(::GetAncestor(target, GA_ROOT))) return nullptr;
    if (!::IsWindowEnabled(target)) return nullptr;
    return target;
  }

  struct Action {
    TForm* form;
    std::function<void()> act;
  };
  void Queue(TForm& form, std::function<void()> act) {
    actions_.push_back({&form, std::move(act)});
  }

  // A person acts on a window once it is on screen and has stopped moving (a window
  // manager may still place it just after it shows): for some ticks now in one place.
  bool Settled(TForm* form) {
    HWND window = form ? win32test::WindowOf(*form) : win32test::MessageBoxOnScreen();
    if (!window || !::IsWindowVisible(window)) {
      settled_ticks_ = 0;
      return false;
    }
    RECT now;
    ::GetWindowRect(window, &now);
    if (window != watched_ || !::EqualRect(&now, &watched_place_)) {
      watched_ = window;
      watched_place_ = now;
      settled_ticks_ = 0;
    }
    return ++settled_ticks_ > kSettleTicks;
  }

  // One action per tick: a timer's turn comes only once the messages posted before it
  // are handled, so each action finds the windows as the last one left them.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Win32Driver* self = current_;
    if (!self) return;
    // A loop the actions cannot end stops the run with a message instead of hanging.
    if (++self->waiting_ticks_ > kGiveUpTicks) {
      std::fputs("a front end's loop never ended\n", stderr);
      std::_Exit(1);
    }
    if (self->actions_.empty() || !self->Settled(self->actions_.front().form)) return;
    self->waiting_ticks_ = 0;
    self->settled_ticks_ = 0;
    Action action = std::move(self->actions_.front());
    self->actions_.pop_front();
    action.act();
  }

  static void CALLBACK StateChanged(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD,
                                    DWORD) {
    if (!current_ || object != OBJID_CLIENT || child != CHILDID_SELF) return;
    if (std::optional<bool> visible = win32test::AccessiblyVisible(hwnd))
      current_->state_told_.emplace_back(hwnd, *visible);
  }

  static constexpr int kSettleTicks = 8;
  static constexpr int kGiveUpTicks = 1000;
  static inline Win32Driver* current_ = nullptr;
  platform::win32::TWin32FrontEnd fe_;
  UINT_PTR timer_ = 0;
  HWINEVENTHOOK state_hook_ = nullptr;
  std::vector<std::pair<HWND, bool>> state_told_;
  std::map<HWND, bool> last_visible_;
  int waiting_ticks_ = 0;
  int settled_ticks_ = 0;
  HWND watched_ = nullptr;
  RECT watched_place_{};
  std::deque<Action> actions_;
  std::vector<std::string> boxes_read_;
};

}  // namespace

std::unique_ptr<Driver> MakeDriver() { return std::make_unique<Win32Driver>(); }

}  // namespace conformance
