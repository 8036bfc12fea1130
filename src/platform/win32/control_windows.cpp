#include "platform/win32/control_windows.h"

#include <algorithm>

#include "platform/win32/form_window.h"
#include "platform/win32/win32_accessibility.h"
#include "platform/win32/win32_look.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kLabelClass[] = L"BingoLabel";
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS;

HWND MakeChild(const wchar_t* window_class, DWORD style, DWORD ex_style, FormWindow& form,
               void* self) {
  HWND window = ::CreateWindowExW(ex_style, window_class, L"", kChildStyle | style, 0, 0, 0, 0,
                                  form.Handle(), nullptr, ::GetModuleHandleW(nullptr), self);
  accessibility::Watch(window);
  return window;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetText(HWND window, const std::wstring& text) {
  if (TextOf(window) != text) ::SetWindowTextW(window, text.c_str());
}

// Positions in a window's text count UTF-16 units; our edit counts characters.
int CodePoints(const std::wstring& text, std::size_t units) {
  int n = 0;
  for (std::size_t i = 0; i < std::min(units, text.size()); ++i)
    if (text[i] < 0xDC00 || text[i] > 0xDFFF) ++n;
  return n;
}

TShiftState ShiftNow() {
  return TShiftState{::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0,
                     ::GetKeyState(VK_MENU) < 0};
}

// --- labels: a window class of our own, painting its background and centred text

class LabelWindow : public ControlWindow {
 public:
  LabelWindow(TLabel& label, FormWindow& form) : ControlWindow(label, form) {
    RegisterOnce();
    handle_ = MakeChild(kLabelClass, 0, 0, form, this);
  }
  ~LabelWindow() override { ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0); }

  void Sync() override {
    const TLabel& l = Label();
    HFONT font = FontOf(l.Font(), form_.Dpi());
    SyncCommon(handle_);
    if (l.AutoSize()) {
      // An empty label keeps the size of one space, so it stays where it can be found.
      const std::wstring measured = l.Caption().empty() ? L" " : Wide(l.Caption());
      HDC dc = ::GetDC(handle_);
      HGDIOBJ old = ::SelectObject(dc, font);
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, measured.c_str(), static_cast<int>(measured.size()), &extent);
      TEXTMETRICW metrics{};
      ::GetTextMetricsW(dc, &metrics);
      ::SelectObject(dc, old);
      ::ReleaseDC(handle_, dc);
      const UINT dpi = form_.Dpi();
      // A right-aligned label grows to the left: its right edge stays where it was made.
      const int left = l.Alignment() == TAlignment::taRightJustify
                           ? Scale(l.Left() + l.Width(), dpi) - extent.cx
                           : Scale(l.Left(), dpi);
      ::SetWindowPos(handle_, nullptr, left, Scale(l.Top(), dpi), extent.cx, metrics.tmHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      Place(handle_, l.Left(), l.Top(), l.Width(), l.Height());
    }
    ::InvalidateRect(handle_, nullptr, TRUE);
  }

 private:
  TLabel& Label() const { return static_cast<TLabel&>(*control_); }

  static void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &LabelWindow::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kLabelClass;
    ::RegisterClassExW(&wc);
    registered = true;
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      ::SetWindowLongPtrW(
          window, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<LabelWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->control_) return ::DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills every pixel
      case WM_PAINT:
        self->Paint();
        return 0;
      case WM_LBUTTONDOWN:
        ::SetCapture(window);
        self->pressed_ = true;
        return 0;
      case WM_LBUTTONUP: {
        // A click is a press and a release on the same label, as a button counts it.
        const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        RECT r;
        ::GetClientRect(window, &r);
        const bool clicked = self->pressed_ && ::PtInRect(&r, at);
        self->pressed_ = false;
        ::ReleaseCapture();
        if (clicked) {
          TLabel* label = &self->Label();
          Deliver([label] { label->Click(); });
        }
        return 0;
      }
      case WM_CAPTURECHANGED:
        self->pressed_ = false;
        return 0;
      default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
  }

  void Paint() {
    const TLabel& l = Label();
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(handle_, &ps);
    RECT r;
    ::GetClientRect(handle_, &r);
    // A transparent label shows the form's background, which is all that lies under one.
    const TColor fill = l.Transparent() ? form_.Form()->Color() : l.Color();
    ::FillRect(dc, &r, BrushOf(fill));
    HGDIOBJ old = ::SelectObject(dc, FontOf(l.Font(), form_.Dpi()));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(l.FontColor()));
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if (l.Alignment() == TAlignment::taCenter) format |= DT_CENTER;
    if (l.Alignment() == TAlignment::taRightJustify) format |= DT_RIGHT;
    format |= l.CenterVertically() ? DT_VCENTER : DT_TOP;
    std::wstring text = Wide(l.Caption());
    ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, format);
    ::SelectObject(dc, old);
    ::EndPaint(handle_, &ps);
  }

  bool pressed_ = false;
};

// --- push buttons

class ButtonWindow : public ControlWindow {
 public:
  ButtonWindow(TButton& button, FormWindow& form) : ControlWindow(button, form) {
    handle_ = MakeChild(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, form, nullptr);
  }

  void Sync() override {
    const TButton& b = Button();
    SetText(handle_, PlainCaption(b.Caption()));
    Place(handle_, b.Left(), b.Top(), b.Width(), b.Height());
    SyncCommon(handle_);
  }

  void Command(HWND, WORD code) override {
    if (code == BN_CLICKED) Press();
  }

  // Enter presses the focused button at once (Space presses it on release, as Windows
  // does); no button stands in for the window as its default.
  bool Key(HWND, WPARAM key) override {
    if (key != platform::VK_RETURN) return false;
    if (::IsWindowEnabled(handle_)) Press();
    return true;
  }

 private:
  TButton& Button() const { return static_cast<TButton&>(*control_); }
  void Press() {
    TButton* b = &Button();
    Deliver([b] { b->Click(); });
  }
};

// --- the radio group: a group box with its caption on the frame, and an item per button

class RadioGroupWindow : public ControlWindow {
 public:
  RadioGroupWindow(TRadioGroup& group, FormWindow& form) : ControlWindow(group, form) {
    handle_ = MakeChild(L"BUTTON", BS_GROUPBOX, 0, form, nullptr);
  }
  ~RadioGroupWindow() override {
    for (HWND item : items_) ::DestroyWindow(item);
  }

  void Sync() override {
    const TRadioGroup& g = Group();
    if (shown_items_ != g.Items()) RebuildItems();
    SetText(handle_, PlainCaption(g.Caption()));
    Place(handle_, g.Left(), g.Top(), g.Width(), g.Height());
    SyncCommon(handle_);

    // The items share the space under the caption, one row each.
    const int count = static_cast<int>(items_.size());
    const int caption_height = std::abs(g.Font().Height) + 2;
    const int rows_top = g.Top() + caption_height;
    const int rows_height = g.Height() - caption_height - 6;
    const int selected = g.ItemIndex();
    // The group is one stop of the tab order, at its selected item; the arrow keys move
    // between the items.
    const int stop = std::max(0, selected);
    for (int i = 0; i < count; ++i) {
      HWND item = items_[i];
      const int top = rows_top + rows_height * i / count;
      const int bottom = rows_top + rows_height * (i + 1) / count;
      Place(item, g.Left() + 10, top, g.Width() - 20, bottom - top);
      SyncCommon(item);
      ::SendMessageW(item, BM_SETCHECK, i == selected ? BST_CHECKED : BST_UNCHECKED, 0);
      LONG_PTR style = ::GetWindowLongPtrW(item, GWL_STYLE);
      style = i == stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
      ::SetWindowLongPtrW(item, GWL_STYLE, style);
    }
  }

  bool Owns(HWND window) const override {
    return window == handle_ || std::find(items_.begin(), items_.end(), window) != items_.end();
  }

  std::vector<HWND> Windows() const override {
    std::vector<HWND> all{handle_};
    all.insert(all.end(), items_.begin(), items_.end());
    return all;
  }

  HWND FocusWindow() const override {
    if (items_.empty()) return handle_;
    const int selected = std::clamp(Group().ItemIndex(), 0, static_cast<int>(items_.size()) - 1);
    return items_[selected];
  }

  void TakeFocus() override { ::SetFocus(FocusWindow()); }

  void Command(HWND from, WORD code) override {
    if (code != BN_CLICKED) return;
    auto it = std::find(items_.begin(), items_.end(), from);
    if (it != items_.end()) Choose(static_cast<int>(it - items_.begin()));
  }

  // The arrow keys move the focus and the selection through the items, round the end.
  bool Key(HWND from, WPARAM key) override {
    auto it = std::find(items_.begin(), items_.end(), from);
    if (it == items_.end()) return false;
    int step = 0;
    if (key == VK_DOWN || key == VK_RIGHT) step = 1;
    if (key == VK_UP || key == VK_LEFT) step = -1;
    if (step == 0) return false;
    const int count = static_cast<int>(items_.size());
    const int next = (static_cast<int>(it - items_.begin()) + step + count) % count;
    ::SetFocus(items_[next]);
    Choose(next);
    return true;
  }

  void Raise() override {
    ControlWindow::Raise();
    for (HWND item : items_)
      ::SetWindowPos(item, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

 private:
  TRadioGroup& Group() const { return static_cast<TRadioGroup&>(*control_); }

  void RebuildItems() {
    for (HWND item : items_) ::DestroyWindow(item);
    items_.clear();
    shown_items_ = Group().Items();
    for (const std::string& text : shown_items_) {
      HWND item = MakeChild(L"BUTTON", BS_RADIOBUTTON, 0, form_, nullptr);
      ::SetWindowTextW(item, PlainCaption(text).c_str());
      ::SetWindowPos(item, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      items_.push_back(item);
    }
  }

  void Choose(int index) {
    TRadioGroup* g = &Group();
    // Only a change of selection is a selection, as with any radio group: a click on the
    // item already selected does nothing.
    if (index != g->ItemIndex()) Deliver([g, index] { g->SelectItem(index); });
    // The group may have refused the item; show what it holds.
    if (control_) Sync();
  }

  std::vector<HWND> items_;
  std::vector<std::string> shown_items_;
};

// --- the single-line edit, subclassed for its key-down event and the acceptance rule

class EditWindow : public ControlWindow {
 public:
  EditWindow(TEdit& edit, FormWindow& form) : ControlWindow(edit, form) {
    handle_ = MakeChild(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, form, nullptr);
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_proc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditWindow::Proc)));
  }
  ~EditWindow() override {
    ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_proc_));
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  }

  void Sync() override {
    const TEdit& e = Edit();
    const std::wstring text = Wide(e.Text());
    if (TextOf(handle_) != text) {
      updating_ = true;
      ::SetWindowTextW(handle_, text.c_str());
      updating_ = false;
    }
    Place(handle_, e.Left(), e.Top(), e.Width(), e.Height());
    SyncCommon(handle_);
  }

  void TakeFocus() override {
    ::SetFocus(handle_);
    ::SendMessageW(handle_, EM_SETSEL, 0, -1);
    SelectionMoved();
  }

  void Command(HWND, WORD code) override {
    if (code != EN_CHANGE || updating_ || !control_) return;
    // Whatever changed the text (a key, a paste, an input method's result), the change
    // stands only if the field accepts it; refused input never stays.
    if (!Edit().UserSetText(Utf8(TextOf(handle_)))) {
      updating_ = true;
      ::SetWindowTextW(handle_, Wide(Edit().Text()).c_str());
      ::SendMessageW(handle_, EM_SETSEL, before_.first, before_.second);
      updating_ = false;
    }
    SelectionMoved();
  }

 private:
  TEdit& Edit() const { return static_cast<TEdit&>(*control_); }

  void SelectionMoved() {
    if (!control_) return;
    DWORD start = 0, end = 0;
    ::SendMessageW(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    const std::wstring text = TextOf(handle_);
    const int from = CodePoints(text, start);
    Edit().SetSelection(from, CodePoints(text, end) - from);
  }

  static bool ChangesText(UINT message) {
    switch (message) {
      case WM_CHAR:
      case WM_KEYDOWN:
      case WM_IME_CHAR:
      case WM_IME_COMPOSITION:
      case WM_PASTE:
      case WM_CUT:
      case WM_CLEAR:
      case WM_UNDO:
      case EM_UNDO:
      case EM_REPLACESEL:
        return true;
      default:
        return false;
    }
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<EditWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    WNDPROC original = self->original_proc_;
    if (!self->control_) return ::CallWindowProcW(original, window, message, wparam, lparam);

    if (message == WM_KEYDOWN && (wparam == platform::VK_RETURN || wparam == platform::VK_ESCAPE)) {
      TEdit* edit = &self->Edit();
      const auto key = static_cast<unsigned short>(wparam);
      const TShiftState shift = ShiftNow();
      Deliver([edit, key, shift] { edit->KeyDown(key, shift); });
      // The key goes on to the field unchanged; a single-line field does nothing with it.
    }
    // A single-line field has no use for these characters; unhandled, they beep.
    if (message == WM_CHAR && (wparam == L'\r' || wparam == 0x1B || wparam == L'\n')) return 0;

    const bool outermost = self->depth_ == 0 && ChangesText(message);
    if (outermost) {
      DWORD start = 0, end = 0;
      ::CallWindowProcW(original, window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
      self->before_ = {start, end};
    }
    ++self->depth_;
    const LRESULT result = ::CallWindowProcW(original, window, message, wparam, lparam);
    --self->depth_;
    if (self->control_ &&
        (outermost || message == WM_KEYUP || message == WM_LBUTTONUP || message == WM_MOUSEMOVE))
      self->SelectionMoved();
    return result;
  }

  WNDPROC original_proc_ = nullptr;
  bool updating_ = false;
  int depth_ = 0;
  std::pair<DWORD, DWORD> before_{0, 0};
};

}  // namespace

ControlWindow::~ControlWindow() {
  if (handle_) ::DestroyWindow(handle_);
}

void ControlWindow::Changed() {
  if (!control_) return;
  Sync();
  accessibility::ControlChanged(*this);
}

void ControlWindow::TakeFocus() { ::SetFocus(FocusWindow()); }

void ControlWindow::Raise() {
  ::SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ControlWindow::Place(HWND window, int left, int top, int width, int height) const {
  const UINT dpi = form_.Dpi();
  ::SetWindowPos(window, nullptr, Scale(left, dpi), Scale(top, dpi), Scale(std::max(0, width), dpi),
                 Scale(std::max(0, height), dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlWindow::SyncCommon(HWND window) const {
  ::SendMessageW(window, WM_SETFONT,
                 reinterpret_cast<WPARAM>(FontOf(control_->Font(), form_.Dpi())), TRUE);
  ::EnableWindow(window, control_->Enabled());
  ::ShowWindow(window, control_->Visible() ? SW_SHOWNA : SW_HIDE);
}

std::unique_ptr<ControlWindow> CreateControlWindow(TControl& control, FormWindow& form) {
  if (auto* l = dynamic_cast<TLabel*>(&control)) return std::make_unique<LabelWindow>(*l, form);
  if (auto* b = dynamic_cast<TButton*>(&control)) return std::make_unique<ButtonWindow>(*b, form);
  if (auto* r = dynamic_cast<TRadioGroup*>(&control))
    return std::make_unique<RadioGroupWindow>(*r, form);
  if (auto* e = dynamic_cast<TEdit*>(&control)) return std::make_unique<EditWindow>(*e, form);
  return nullptr;
}

}  // namespace platform::win32
