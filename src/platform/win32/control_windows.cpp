#include "platform/win32/control_windows.h"

#include <algorithm>

#include "platform/toolkit/cell_cursor.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_accessibility.h"
#include "platform/win32/win32_look.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kLabelClass[] = L"BingoLabel";
constexpr wchar_t kCursorClass[] = L"BingoCellCursor";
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

// The UTF-16 position of the character at `points`.
DWORD Units(const std::wstring& text, int points) {
  std::size_t i = 0;
  for (int n = 0; n < points && i < text.size(); ++n)
    i += (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
  return static_cast<DWORD>(i);
}

TShiftState ShiftNow() {
  return TShiftState{::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0,
                     ::GetKeyState(VK_MENU) < 0};
}

// The window classes of our own: registered once, on the first window of each.
void RegisterClassOnce(bool& registered, const wchar_t* name, WNDPROC proc, UINT style) {
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  ::RegisterClassExW(&wc);
  registered = true;
}

// A window that paints itself whole: a paint, or a print into another device context (as
// a test or the system's thumbnails ask), goes to `paint`. Says whether it was either.
template <class PaintFn>
bool PaintMessage(HWND window, UINT message, WPARAM wparam, PaintFn paint) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(window, &ps);
    paint(dc);
    ::EndPaint(window, &ps);
    return true;
  }
  if (message == WM_PRINTCLIENT) {
    paint(reinterpret_cast<HDC>(wparam));
    return true;
  }
  return false;
}

// The object behind a window of our own classes: handed over with the first message,
// kept in the window's user data, null once the object is gone.
template <class Window>
Window* ObjectOf(HWND window, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    ::SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  }
  return reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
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
    // The window's text is what the system's accessibility layer reads as its name: the
    // accessible name where there is one, and never the caption of a hidden label.
    SetText(handle_, Wide(l.AccessibleHidden() || !l.AccessibleName().empty() ? l.AccessibleName()
                                                                              : l.Caption()));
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
    // A double-click arrives as a double-click message, not as a second press: the second
    // press of a double-click is no new click on a label (a button counts each press).
    RegisterClassOnce(registered, kLabelClass, &LabelWindow::Proc, CS_DBLCLKS);
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = ObjectOf<LabelWindow>(window, message, lparam);
    if (!self || !self->control_) return ::DefWindowProcW(window, message, wparam, lparam);
    if (PaintMessage(window, message, wparam, [self](HDC dc) { self->Paint(dc); })) return 0;
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills every pixel
      case WM_LBUTTONDBLCLK:
        self->pressed_ = false;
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

  void Paint(HDC dc) {
    const TLabel& l = Label();
    RECT r;
    ::GetClientRect(handle_, &r);
    // A transparent label shows the form's background, which is all that lies under one.
    // So does a label hidden from assistive technology (a covered card's cell): its fill
    // would show which cells are marked to a program that moves the cover away, and its
    // text would hand the numbers to a screen reader that reads text as it is drawn.
    const bool plain = l.Transparent() || l.AccessibleHidden();
    ::FillRect(dc, &r, BrushOf(plain ? form_.Form()->Color() : l.Color()));
    if (l.AccessibleHidden()) return;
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
  }

  bool pressed_ = false;
};

// --- the card's cursor: the keyboard stop over a grid of cells

// A window of its own, so that the focus has somewhere to be and assistive technology
// an object to ask. It lies just under the cells, as large as the frame around the cell
// under the cursor: the cells paint over its middle and leave only the frame in the gap
// between them, and a click anywhere passes through it to what lies beneath.
class CellCursorWindow : public ControlWindow {
 public:
  CellCursorWindow(TCellCursor& cursor, FormWindow& form) : ControlWindow(cursor, form) {
    RegisterOnce();
    handle_ = MakeChild(kCursorClass, WS_TABSTOP, 0, form, this);
  }
  ~CellCursorWindow() override { ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0); }

  void Sync() override {
    const TCellCursor& c = Cursor();
    SyncCommon(handle_);
    const TControl* cell = c.Cell(c.Cursor());
    if (cell) {
      Place(handle_, cell->Left() - kFrameGap, cell->Top() - kFrameGap,
            cell->Width() + 2 * kFrameGap, cell->Height() + 2 * kFrameGap);
    } else {
      Place(handle_, c.Left(), c.Top(), 0, 0);
    }
    ::InvalidateRect(handle_, nullptr, TRUE);
  }

  // Below the first cell, above whatever lies under the card.
  void Raise() override {
    const TCellCursor& c = Cursor();
    ControlWindow* first = c.Cell(1) ? form_.WindowOf(c.Cell(1)) : nullptr;
    if (first)
      ::SetWindowPos(handle_, first->FocusWindow(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    else
      ControlWindow::Raise();
  }

  bool Key(HWND, WPARAM key) override {
    switch (key) {
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
      case VK_HOME:
      case VK_END:
      case platform::VK_SPACE:
      case platform::VK_RETURN:
        break;
      default:
        return false;
    }
    TCellCursor* c = &Cursor();
    const auto k = static_cast<unsigned short>(key);
    const TShiftState shift = ShiftNow();
    Deliver([c, k, shift] { c->HandleKey(k, shift); });
    return true;
  }

  void KeyboardUsed() override { ::InvalidateRect(handle_, nullptr, TRUE); }

  // Whether the focus frame shows: the cursor has the focus, and the keyboard has been
  // used in this window, so a mouse player sees the window as it always was.
  bool FrameShown() const { return ::GetFocus() == handle_ && form_.KeyboardInUse(); }

 private:
  static constexpr int kFrameGap = 3;
  TCellCursor& Cursor() const { return static_cast<TCellCursor&>(*control_); }

  static void RegisterOnce() {
    static bool registered = false;
    RegisterClassOnce(registered, kCursorClass, &CellCursorWindow::Proc, 0);
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = ObjectOf<CellCursorWindow>(window, message, lparam);
    if (message == WM_NCHITTEST) return HTTRANSPARENT;  // clicks go to the cell beneath
    if (!self || !self->control_) return ::DefWindowProcW(window, message, wparam, lparam);
    if (PaintMessage(window, message, wparam, [self](HDC dc) { self->Paint(dc); })) return 0;
    switch (message) {
      case WM_ERASEBKGND:
        return 1;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
      default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
  }

  void Paint(HDC dc) {
    RECT r;
    ::GetClientRect(handle_, &r);
    ::FillRect(dc, &r, BrushOf(form_.Form() ? form_.Form()->Color() : clBtnFace));
    if (!FrameShown()) return;
    // Two pixels wide, in the gap around the cell, so the number stays in full view.
    const int width = Scale(2, form_.Dpi());
    HBRUSH highlight = ::GetSysColorBrush(COLOR_HIGHLIGHT);
    for (int i = 0; i < width; ++i) {
      RECT ring{r.left + i, r.top + i, r.right - i, r.bottom - i};
      ::FrameRect(dc, &ring, highlight);
    }
  }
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
  // does); no button stands in for the window as its default. The arrows go to the
  // keyboard model.
  bool Key(HWND, WPARAM key) override {
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
      // The arrows move among the form's buttons as the keyboard model says.
      TButton* b = &Button();
      const auto k = static_cast<unsigned short>(key);
      const TShiftState shift = ShiftNow();
      Deliver([b, k, shift] { b->HandleKey(k, shift); });
      return true;
    }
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
    // The group box draws its own frame and caption: the system's keeps the caption in
    // the text colour when disabled (wine does), so a disabled group would not look it.
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_proc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RadioGroupWindow::Proc)));
  }
  ~RadioGroupWindow() override {
    for (HWND item : items_) ::DestroyWindow(item);
    ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_proc_));
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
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

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<RadioGroupWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    WNDPROC original = self->original_proc_;
    if (self->control_) {
      if (PaintMessage(window, message, wparam, [self](HDC dc) { self->Paint(dc); })) return 0;
      switch (message) {
        case WM_ENABLE:
          ::InvalidateRect(window, nullptr, TRUE);
          return 0;
        default:
          break;
      }
    }
    return ::CallWindowProcW(original, window, message, wparam, lparam);
  }

  // An etched frame whose top line runs through the middle of the caption, which stands
  // on it near the left end over a gap in the line; the inside is the form's (the group
  // box paints no background, and the items lie over it).
  void Paint(HDC dc) {
    const TRadioGroup& g = Group();
    RECT r;
    ::GetClientRect(handle_, &r);
    HGDIOBJ old = ::SelectObject(dc, FontOf(g.Font(), form_.Dpi()));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    RECT frame{r.left, r.top + metrics.tmHeight / 2, r.right, r.bottom};
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::wstring caption = PlainCaption(g.Caption());
    if (!caption.empty()) {
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
      const int inset = Scale(8, form_.Dpi());
      RECT text{r.left + inset, r.top, r.left + inset + extent.cx + Scale(4, form_.Dpi()),
                r.top + metrics.tmHeight};
      ::FillRect(dc, &text, BrushOf(form_.Form() ? form_.Form()->Color() : clBtnFace));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc,
                     ::GetSysColor(::IsWindowEnabled(handle_) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    ::SelectObject(dc, old);
  }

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
  WNDPROC original_proc_ = nullptr;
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
    const std::string before = Edit().Text();
    const std::wstring typed = TextOf(handle_);
    DWORD typed_caret = 0;
    ::SendMessageW(handle_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&typed_caret));
    if (!Edit().UserSetText(Utf8(typed), CodePoints(typed, typed_caret))) {
      updating_ = true;
      const std::wstring kept = Wide(Edit().Text());
      ::SetWindowTextW(handle_, kept.c_str());
      if (Edit().Text() == before) {
        // Nothing of the edit stood: the field is as it was, selection and all.
        ::SendMessageW(handle_, EM_SETSEL, before_.first, before_.second);
      } else {
        // Part of it stood (a long paste cut at the limit): the caret goes after that
        // part, so the next key goes on from there.
        const DWORD caret = Units(kept, Edit().SelStart());
        ::SendMessageW(handle_, EM_SETSEL, caret, caret);
      }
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
  if (auto* c = dynamic_cast<TCellCursor*>(&control))
    return std::make_unique<CellCursorWindow>(*c, form);
  return nullptr;
}

}  // namespace platform::win32
