// The toolkit's key names first: Windows' macros of the same names come after them, as in
// every file of this front end.
#include "platform/toolkit/cell_cursor.h"
#include "platform/toolkit/forms.h"

// The COM interfaces of MSAA and UI Automation, from the system's headers; their
// functions are looked up at run time, nothing of them is linked.
#include <oleacc.h>
#include <uiautomationcore.h>

#include <atomic>
#include <map>
#include <vector>

#include "platform/win32/control_windows.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_accessibility.h"
#include "platform/win32/win32_look.h"

namespace platform::win32::accessibility {
namespace {

// --- the libraries, loaded when first needed

struct OleAcc {
  decltype(&::CreateStdAccessibleObject) create_std = nullptr;
  decltype(&::LresultFromObject) lresult_from_object = nullptr;
  decltype(&::SysAllocStringLen) alloc_string = nullptr;
  bool ok = false;
};

template <typename F>
F Find(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                : nullptr;
}

const OleAcc& Ole() {
  static const OleAcc api = [] {
    OleAcc a;
    // The objects are handed to other processes through COM: the thread joins a
    // single-threaded apartment, which the window's message loop serves.
    using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
    if (auto init = Find<CoInitializeExFn>(::LoadLibraryW(L"ole32.dll"), "CoInitializeEx"))
      init(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE oleacc = ::LoadLibraryW(L"oleacc.dll");
    HMODULE oleaut = ::LoadLibraryW(L"oleaut32.dll");
    a.create_std = Find<decltype(a.create_std)>(oleacc, "CreateStdAccessibleObject");
    a.lresult_from_object = Find<decltype(a.lresult_from_object)>(oleacc, "LresultFromObject");
    a.alloc_string = Find<decltype(a.alloc_string)>(oleaut, "SysAllocStringLen");
    a.ok = a.create_std && a.lresult_from_object && a.alloc_string;
    return a;
  }();
  return api;
}

// UI Automation's notification (Windows 10 from 1709 on), and what it needs. The
// functions' header does not compile as C++; these are their documented signatures.
enum { kNotificationKindOther = 4, kNotificationProcessingImportantAll = 0 };
using RaiseNotificationFn = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
using ClientsAreListeningFn = BOOL(WINAPI*)();
using HostProviderFromHwndFn = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
constexpr PROPERTYID kUiaControlTypeProperty = 30003;
constexpr PROPERTYID kUiaNameProperty = 30005;
constexpr PROPERTYID kUiaLiveSettingProperty = 30135;
constexpr long kUiaTextControlType = 50020;
constexpr long kUiaLiveAssertive = 2;
constexpr HRESULT kUiaElementNotAvailable = static_cast<HRESULT>(0x80040201L);
// A live region's change (Windows 8 on); older headers lack the name.
constexpr DWORD kEventLiveRegionChanged = 0x8019;

struct Uia {
  RaiseNotificationFn raise_notification = nullptr;
  ClientsAreListeningFn clients_listening = nullptr;
  HostProviderFromHwndFn host_provider = nullptr;
};

const Uia& UiaApi() {
  static const Uia api = [] {
    Uia a;
    HMODULE core = ::LoadLibraryW(L"UIAutomationCore.dll");
    a.raise_notification = Find<RaiseNotificationFn>(core, "UiaRaiseNotificationEvent");
    a.clients_listening = Find<decltype(a.clients_listening)>(core, "UiaClientsAreListening");
    a.host_provider = Find<decltype(a.host_provider)>(core, "UiaHostProviderFromHwnd");
    return a;
  }();
  return api;
}

BSTR MakeBstr(const std::wstring& text) {
  return Ole().alloc_string(text.data(), static_cast<UINT>(text.size()));
}

// --- what a window of ours is

HWND announcer = nullptr;
std::wstring announced;
// The last announcements are the announcer's children, numbered 1 to n as a reader walks
// any object's children. Each keeps its number while it is kept: the newest takes the
// place of the oldest, so a reader that reads an alert after later ones came still reads
// its own text.
std::vector<std::wstring> recent;
long last_announcement = 0;
constexpr std::size_t kKeptAnnouncements = 32;

long AnnouncementCount() { return static_cast<long>(recent.size()); }

const std::wstring* AnnouncementText(const VARIANT& child) {
  if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > AnnouncementCount()) return nullptr;
  return &recent[static_cast<std::size_t>(child.lVal - 1)];
}

// Keeps `text` and gives its child number.
long KeepAnnouncement(const std::wstring& text) {
  const std::size_t slot = static_cast<std::size_t>(last_announcement++) % kKeptAnnouncements;
  if (slot < recent.size())
    recent[slot] = text;
  else
    recent.push_back(text);
  return static_cast<long>(slot) + 1;
}

struct Target {
  FormWindow* form = nullptr;
  ControlWindow* window = nullptr;
  TControl* control = nullptr;
  int item = -1;  // a radio item's index, or -1 for the control itself
  bool announcer = false;
  bool valid() const { return announcer || (form && form->Form() && (control || !window)); }
};

Target Resolve(HWND hwnd) {
  Target t;
  if (!hwnd || !::IsWindow(hwnd)) return t;
  if (hwnd == announcer) {
    t.announcer = true;
    return t;
  }
  t.form = FormWindow::FromHandle(hwnd);
  if (!t.form || !t.form->Form()) return Target{};
  if (hwnd == t.form->Handle()) return t;
  t.window = t.form->ControlFor(hwnd);
  if (!t.window || !t.window->Control()) return Target{};
  t.control = t.window->Control();
  const std::vector<HWND> parts = t.window->Windows();
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (parts[i] == hwnd) t.item = static_cast<int>(i) - 1;
  return t;
}

TCellCursor* CursorOf(const Target& t) {
  return t.item < 0 ? dynamic_cast<TCellCursor*>(t.control) : nullptr;
}

// The cell under a focused card cursor, if any.
TControl* FocusedCell(HWND focus) {
  const Target t = Resolve(focus);
  const TCellCursor* c = CursorOf(t);
  return c ? c->Cell(c->Cursor()) : nullptr;
}

// --- the facts of each kind of control, as the other front ends give them

std::wstring NameOf(const TControl& c) {
  if (!c.AccessibleName().empty()) return Wide(c.AccessibleName());
  // A hidden control has its name only: nothing it shows is told.
  if (c.AccessibleHidden()) return {};
  if (dynamic_cast<const TEdit*>(&c)) return {};  // its text is its value
  if (dynamic_cast<const TCellCursor*>(&c)) return {};
  return Wide(c.DisplayText());
}

long RoleOf(const TControl& c) {
  if (dynamic_cast<const TLabel*>(&c))
    return c.AccessibleCheckable() || c.AccessibleHidden() ? ROLE_SYSTEM_CELL
                                                           : ROLE_SYSTEM_STATICTEXT;
  if (dynamic_cast<const TButton*>(&c)) return ROLE_SYSTEM_PUSHBUTTON;
  if (dynamic_cast<const TRadioGroup*>(&c)) return ROLE_SYSTEM_GROUPING;
  if (dynamic_cast<const TEdit*>(&c)) return ROLE_SYSTEM_TEXT;
  if (dynamic_cast<const TCellCursor*>(&c)) return ROLE_SYSTEM_TABLE;
  return ROLE_SYSTEM_CLIENT;
}

// The states the game decides; the rest (invisible, unavailable, focused) the system's
// object knows from the window.
long OwnStates(const TControl& c, HWND focus) {
  long s = 0;
  if (c.CanFocus()) s |= STATE_SYSTEM_FOCUSABLE;
  if (dynamic_cast<const TLabel*>(&c)) {
    s |= STATE_SYSTEM_READONLY;
    if (c.AccessibleCheckable() && !c.AccessibleHidden() && c.AccessibleChecked())
      s |= STATE_SYSTEM_CHECKED;
    // The cell under the card's cursor holds the focus, as far as a screen reader is
    // concerned: that is the cell Space or Enter would press.
    if (FocusedCell(focus) == &c) s |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED;
  }
  return s;
}

constexpr long kOwnStateMask = STATE_SYSTEM_CHECKED | STATE_SYSTEM_READONLY;

std::wstring ItemName(const TRadioGroup& g, int item) {
  return item >= 0 && item < static_cast<int>(g.Items().size()) ? Wide(g.Items()[item])
                                                                : std::wstring();
}

// The screen rectangle of a control of `form`, from the form's layout.
RECT ScreenRect(const FormWindow& form, const TControl& c) {
  const UINT dpi = form.Dpi();
  POINT origin{0, 0};
  ::ClientToScreen(form.Handle(), &origin);
  return RECT{origin.x + Scale(c.Left(), dpi), origin.y + Scale(c.Top(), dpi),
              origin.x + Scale(c.Left() + c.Width(), dpi),
              origin.y + Scale(c.Top() + c.Height(), dpi)};
}

// --- the object a window of ours hands out

constexpr HRESULT kGone = CO_E_OBJNOTCONNECTED;

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

void SetI4(VARIANT* v, long value) {
  v->vt = VT_I4;
  v->lVal = value;
}

// Wraps the system's own object for the window, which keeps what the system knows
// (parent, children, place, hit-testing, the focused child window); the texts, the role
// and the game's states are ours. It holds the window's handle only and finds the
// control anew on every call: a client may keep the object longer than the control lives.
class Accessible : public IAccessible, public IOleWindow {
 public:
  Accessible(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), std_(standard) {}
  virtual ~Accessible() {
    if (std_) std_->Release();
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (id == __uuidof(IOleWindow)) {
      *out = static_cast<IOleWindow*>(this);
    } else if (id == __uuidof(IEnumVARIANT) && std_ && !Cursor() && !Resolve(hwnd_).announcer) {
      // The child windows, as the system enumerates them; the card's cells and the
      // announcements are numbered 1 to n, which a reader walks without it.
      return std_->QueryInterface(id, out);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const long left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: clients call the interface itself.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = hwnd_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
    if (!Resolve(hwnd_).valid()) return kGone;
    return std_->get_accParent(out);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* out) override {
    if (!out) return E_POINTER;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (const TCellCursor* c = CursorOf(t)) {
      *out = c->Columns() * c->Rows();
      return S_OK;
    }
    if (t.announcer) {
      *out = AnnouncementCount();
      return S_OK;
    }
    return std_->get_accChildCount(out);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (const TCellCursor* c = CursorOf(t)) return CellOf(*c, child) ? S_FALSE : E_INVALIDARG;
    if (t.announcer) return AnnouncementText(child) ? S_FALSE : E_INVALIDARG;
    return std_->get_accChild(child, out);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
    return Text(child, out, &Accessible::Name, &IAccessible::get_accName);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
    return Text(child, out, &Accessible::Description, &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (!IsSelf(child) && !CursorOf(t)) return std_->get_accValue(child, out);
    // Only the name field has a value, its text; a cell's number is never a value.
    if (const auto* e = dynamic_cast<const TEdit*>(t.control); e && t.item < 0 && IsSelf(child)) {
      *out = MakeBstr(Wide(e->Text()));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (const TCellCursor* c = CursorOf(t); c && !IsSelf(child)) {
      if (!CellOf(*c, child)) return E_INVALIDARG;
      SetI4(out, ROLE_SYSTEM_CELL);
      return S_OK;
    }
    if (t.announcer && !IsSelf(child)) {
      if (!AnnouncementText(child)) return E_INVALIDARG;
      SetI4(out, ROLE_SYSTEM_ALERT);
      return S_OK;
    }
    if (!IsSelf(child)) return std_->get_accRole(child, out);
    long role = ROLE_SYSTEM_CLIENT;
    if (t.announcer) {
      role = ROLE_SYSTEM_ALERT;
    } else if (!t.window) {
      role = t.form->Form()->Modal() ? ROLE_SYSTEM_DIALOG : ROLE_SYSTEM_CLIENT;
    } else if (t.item >= 0) {
      role = ROLE_SYSTEM_RADIOBUTTON;
    } else {
      role = RoleOf(*t.control);
    }
    SetI4(out, role);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    const HWND focus = ::GetFocus();
    if (const TCellCursor* c = CursorOf(t); c && !IsSelf(child)) {
      const TControl* cell = CellOf(*c, child);
      if (!cell) return E_INVALIDARG;
      long s = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_READONLY;
      if (!cell->Visible()) s |= STATE_SYSTEM_INVISIBLE;
      if (cell->AccessibleCheckable() && !cell->AccessibleHidden() && cell->AccessibleChecked())
        s |= STATE_SYSTEM_CHECKED;
      if (focus == hwnd_ && child.lVal == c->Cursor()) s |= STATE_SYSTEM_FOCUSED;
      SetI4(out, s);
      return S_OK;
    }
    if (t.announcer && !IsSelf(child)) {
      if (!AnnouncementText(child)) return E_INVALIDARG;
      SetI4(out, STATE_SYSTEM_READONLY);
      return S_OK;
    }
    if (!IsSelf(child)) return std_->get_accState(child, out);
    VARIANT system;
    system.vt = VT_EMPTY;
    long s = 0;
    if (SUCCEEDED(std_->get_accState(child, &system)) && system.vt == VT_I4) s = system.lVal;
    s &= ~kOwnStateMask;
    if (!::IsWindowVisible(hwnd_)) s |= STATE_SYSTEM_INVISIBLE;
    if (!::IsWindowEnabled(hwnd_)) s |= STATE_SYSTEM_UNAVAILABLE;
    if (focus == hwnd_) s |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE;
    if (t.item >= 0) {
      s |= STATE_SYSTEM_FOCUSABLE;
      if (const auto* g = dynamic_cast<const TRadioGroup*>(t.control);
          g && g->ItemIndex() == t.item)
        s |= STATE_SYSTEM_CHECKED;
    } else if (t.control) {
      s |= OwnStates(*t.control, focus);
    } else if (t.announcer) {
      s |= STATE_SYSTEM_READONLY;
    }
    SetI4(out, s);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
    return Nothing(child, out, &IAccessible::get_accHelp);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    if (!Resolve(hwnd_).valid()) return kGone;
    if (Cursor() && !IsSelf(child)) return DISP_E_MEMBERNOTFOUND;
    return std_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
    return Nothing(child, out, &IAccessible::get_accKeyboardShortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
    return Nothing(child, out, &IAccessible::get_accDefaultAction);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (const TCellCursor* c = CursorOf(t)) {
      if (::GetFocus() != hwnd_) return S_FALSE;
      SetI4(out, c->Cursor());
      return S_OK;
    }
    return std_->get_accFocus(out);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
    if (!Resolve(hwnd_).valid()) return kGone;
    if (Cursor()) {
      out->vt = VT_EMPTY;
      return S_FALSE;
    }
    return std_->get_accSelection(out);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    if (!Resolve(hwnd_).valid()) return kGone;
    if (Cursor() && !IsSelf(child)) return DISP_E_MEMBERNOTFOUND;
    return std_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (const TCellCursor* c = CursorOf(t)) {
      // The cursor's window is only the frame round one cell; the table is the card.
      const TControl* part = IsSelf(child) ? c : CellOf(*c, child);
      if (!part) return E_INVALIDARG;
      const RECT r = ScreenRect(*t.form, *part);
      *left = r.left;
      *top = r.top;
      *width = r.right - r.left;
      *height = r.bottom - r.top;
      return S_OK;
    }
    if (t.announcer && !IsSelf(child)) {
      // An announcement stands where its announcer does.
      if (!AnnouncementText(child)) return E_INVALIDARG;
      VARIANT self;
      SetI4(&self, CHILDID_SELF);
      return std_->accLocation(left, top, width, height, self);
    }
    return std_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* out) override {
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (t.announcer) return NavigateAnnouncements(direction, start, out);
    const TCellCursor* c = CursorOf(t);
    if (!c) return std_->accNavigate(direction, start, out);
    const int count = c->Columns() * c->Rows();
    if (IsSelf(start)) {
      if (direction == NAVDIR_FIRSTCHILD) return SetI4(out, 1), S_OK;
      if (direction == NAVDIR_LASTCHILD) return SetI4(out, count), S_OK;
      return std_->accNavigate(direction, start, out);
    }
    if (!CellOf(*c, start)) return E_INVALIDARG;
    const int at = start.lVal;
    const int col = (at - 1) % c->Columns();
    int to = 0;
    switch (direction) {
      case NAVDIR_NEXT:
        to = at + 1;
        break;
      case NAVDIR_PREVIOUS:
        to = at - 1;
        break;
      case NAVDIR_LEFT:
        to = col > 0 ? at - 1 : 0;
        break;
      case NAVDIR_RIGHT:
        to = col < c->Columns() - 1 ? at + 1 : 0;
        break;
      case NAVDIR_UP:
        to = at - c->Columns();
        break;
      case NAVDIR_DOWN:
        to = at + c->Columns();
        break;
      default:
        return E_INVALIDARG;
    }
    if (to < 1 || to > count) return S_FALSE;
    SetI4(out, to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override {
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (const TCellCursor* c = CursorOf(t)) {
      const POINT p{x, y};
      for (int i = 1; i <= c->Columns() * c->Rows(); ++i) {
        if (const TControl* cell = c->Cell(i)) {
          const RECT r = ScreenRect(*t.form, *cell);
          if (::PtInRect(&r, p)) return SetI4(out, i), S_OK;
        }
      }
      const RECT r = ScreenRect(*t.form, *c);
      if (!::PtInRect(&r, p)) return S_FALSE;
      SetI4(out, CHILDID_SELF);
      return S_OK;
    }
    return std_->accHitTest(x, y, out);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!Resolve(hwnd_).valid()) return kGone;
    if (Cursor() && !IsSelf(child)) return DISP_E_MEMBERNOTFOUND;
    return std_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  const TCellCursor* Cursor() const { return CursorOf(Resolve(hwnd_)); }

  // The announcements stand in a row, in the order of their numbers.
  HRESULT NavigateAnnouncements(LONG direction, const VARIANT& start, VARIANT* out) {
    const long count = AnnouncementCount();
    if (IsSelf(start)) {
      if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
        if (count == 0) return S_FALSE;
        SetI4(out, direction == NAVDIR_FIRSTCHILD ? 1 : count);
        return S_OK;
      }
      return std_->accNavigate(direction, start, out);
    }
    if (!AnnouncementText(start)) return E_INVALIDARG;
    long to = 0;
    if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN || direction == NAVDIR_RIGHT)
      to = start.lVal + 1;
    else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP || direction == NAVDIR_LEFT)
      to = start.lVal - 1;
    else
      return E_INVALIDARG;
    if (to < 1 || to > count) return S_FALSE;
    SetI4(out, to);
    return S_OK;
  }

  static const TControl* CellOf(const TCellCursor& c, const VARIANT& child) {
    if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > c.Columns() * c.Rows()) return nullptr;
    return c.Cell(child.lVal);
  }

  // The name of the window's object, or of a cell of the card cursor.
  static std::wstring Name(const Target& t, const TControl* cell) {
    if (cell) return NameOf(*cell);
    if (t.announcer) return announced;
    if (!t.window) return Wide(t.form->Form()->Caption());
    if (t.item >= 0) {
      const auto* g = dynamic_cast<const TRadioGroup*>(t.control);
      return g ? ItemName(*g, t.item) : std::wstring();
    }
    return NameOf(*t.control);
  }
  static std::wstring Description(const Target& t, const TControl* cell) {
    if (cell) return Wide(cell->AccessibleDescription());
    if (t.announcer || t.item >= 0) return {};
    if (!t.window) return Wide(t.form->Form()->AccessibleDescription());
    return Wide(t.control->AccessibleDescription());
  }

  using Getter = std::wstring (*)(const Target&, const TControl*);
  using SystemGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);

  HRESULT Text(const VARIANT& child, BSTR* out, Getter ours, SystemGetter system) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    const TControl* cell = nullptr;
    if (t.announcer && !IsSelf(child)) {
      const std::wstring* text = AnnouncementText(child);
      if (!text) return E_INVALIDARG;
      if (ours == &Accessible::Description || text->empty()) return S_FALSE;
      *out = MakeBstr(*text);
      return *out ? S_OK : E_OUTOFMEMORY;
    }
    if (const TCellCursor* c = CursorOf(t); c && !IsSelf(child)) {
      cell = CellOf(*c, child);
      if (!cell) return E_INVALIDARG;
    } else if (!IsSelf(child)) {
      return (std_->*system)(child, out);
    }
    const std::wstring text = ours(t, cell);
    if (text.empty()) return S_FALSE;
    *out = MakeBstr(text);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // What the game's objects do not have: help, shortcuts, default actions. A label's
  // shortcut would come from its window text, which is its name already.
  HRESULT Nothing(const VARIANT& child, BSTR* out, SystemGetter system) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const Target t = Resolve(hwnd_);
    if (!t.valid()) return kGone;
    if (CursorOf(t) || dynamic_cast<const TLabel*>(t.control) || t.announcer) return S_FALSE;
    return (std_->*system)(child, out);
  }

  std::atomic<long> refs_{1};
  HWND hwnd_;
  IAccessible* std_;
};

LRESULT AnswerGetObject(HWND hwnd, WPARAM wparam) {
  const OleAcc& api = Ole();
  if (!api.ok || !Resolve(hwnd).valid()) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(api.create_std(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                            reinterpret_cast<void**>(&standard))) ||
      !standard)
    return 0;
  auto* object = new Accessible(hwnd, standard);
  const LRESULT result =
      api.lresult_from_object(__uuidof(IAccessible), wparam, static_cast<IAccessible*>(object));
  object->Release();
  return result;
}

// --- watching our windows

constexpr wchar_t kOriginalProc[] = L"BingoAccessibleProc";

// What was last told of a window, so a change is raised once, when it happens.
struct Told {
  std::wstring name;
  std::wstring description;
  long state = 0;
  int cursor = 0;
};
std::map<HWND, Told> told;

void Raise(DWORD event, HWND hwnd, LONG child = CHILDID_SELF) {
  ::NotifyWinEvent(event, hwnd, OBJID_CLIENT, child);
}

void TellCursorCell(HWND cursor_window, const TCellCursor& c) {
  if (::GetFocus() == cursor_window) Raise(EVENT_OBJECT_FOCUS, cursor_window, c.Cursor());
}

LRESULT CALLBACK WatchProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto original = reinterpret_cast<WNDPROC>(::GetPropW(hwnd, kOriginalProc));
  if (!original) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_GETOBJECT:
      if (static_cast<LONG>(lparam) == static_cast<LONG>(OBJID_CLIENT)) {
        if (const LRESULT answer = AnswerGetObject(hwnd, wparam)) return answer;
      }
      break;
    case WM_SETFOCUS: {
      // The card's cursor has the focus: so has its cell, as a list's focused item.
      const LRESULT result = ::CallWindowProcW(original, hwnd, message, wparam, lparam);
      if (const TCellCursor* c = CursorOf(Resolve(hwnd))) TellCursorCell(hwnd, *c);
      return result;
    }
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      ::RemovePropW(hwnd, kOriginalProc);
      told.erase(hwnd);
      break;
    default:
      break;
  }
  return ::CallWindowProcW(original, hwnd, message, wparam, lparam);
}

// The state a screen reader would read now, of the game's making.
long TellableState(const TControl& c, HWND hwnd) {
  long s = OwnStates(c, nullptr) & kOwnStateMask;
  if (!c.Visible()) s |= STATE_SYSTEM_INVISIBLE;
  if (!c.Enabled()) s |= STATE_SYSTEM_UNAVAILABLE;
  (void)hwnd;
  return s;
}

// The card cursors of `form` whose cells include `cell`, with the cell's index.
template <typename F>
void ForCursorsOf(const TControl& cell, F&& each) {
  for (TControl* control : cell.Owner().Controls()) {
    auto* c = dynamic_cast<TCellCursor*>(control);
    if (!c) continue;
    auto* view = dynamic_cast<ControlWindow*>(c->View());
    if (!view) continue;
    for (int i = 1; i <= c->Columns() * c->Rows(); ++i)
      if (c->Cell(i) == &cell) each(view->FocusWindow(), i);
  }
}

}  // namespace

void Watch(HWND hwnd) {
  if (!hwnd || ::GetPropW(hwnd, kOriginalProc)) return;
  const LONG_PTR original = ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
  ::SetPropW(hwnd, kOriginalProc, reinterpret_cast<HANDLE>(original));
  ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc));
}

void ControlChanged(ControlWindow& window) {
  TControl* control = window.Control();
  if (!control) return;
  const std::vector<HWND> parts = window.Windows();
  if (parts.empty() || !parts[0]) return;
  const HWND hwnd = parts[0];

  Told now{NameOf(*control), Wide(control->AccessibleDescription()), TellableState(*control, hwnd),
           0};
  const auto* cursor = dynamic_cast<const TCellCursor*>(control);
  if (cursor) now.cursor = cursor->Cursor();
  auto it = told.find(hwnd);
  if (it == told.end()) {
    // First sight: nothing has been told yet, so nothing has changed.
    told.emplace(hwnd, std::move(now));
    return;
  }
  Told& before = it->second;
  const bool name = before.name != now.name;
  const bool description = before.description != now.description;
  const bool state = before.state != now.state;
  const bool moved = before.cursor != now.cursor;
  before = std::move(now);
  if (name) Raise(EVENT_OBJECT_NAMECHANGE, hwnd);
  if (description) Raise(EVENT_OBJECT_DESCRIPTIONCHANGE, hwnd);
  if (state) Raise(EVENT_OBJECT_STATECHANGE, hwnd);
  if (cursor && moved) TellCursorCell(hwnd, *cursor);
  // A cell is a cell of the card cursor's table too.
  if (name || state) {
    ForCursorsOf(*control, [&](HWND cursor_window, int index) {
      if (name) Raise(EVENT_OBJECT_NAMECHANGE, cursor_window, index);
      if (state) Raise(EVENT_OBJECT_STATECHANGE, cursor_window, index);
    });
  }
  // A radio item's check follows the group's selection.
  if (const auto* g = dynamic_cast<const TRadioGroup*>(control)) {
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const long checked = g->ItemIndex() == static_cast<int>(i) - 1 ? STATE_SYSTEM_CHECKED : 0;
      auto item = told.find(parts[i]);
      if (item == told.end()) {
        told.emplace(parts[i], Told{ItemName(*g, static_cast<int>(i) - 1), {}, checked, 0});
      } else if (item->second.state != checked) {
        item->second.state = checked;
        Raise(EVENT_OBJECT_STATECHANGE, parts[i]);
      }
    }
  }
}

void FormChanged(FormWindow& window) {
  const TForm* form = window.Form();
  if (!form) return;
  const HWND hwnd = window.Handle();
  const std::wstring description = Wide(form->AccessibleDescription());
  auto it = told.find(hwnd);
  if (it == told.end()) {
    told.emplace(hwnd, Told{{}, description, 0, 0});
  } else if (it->second.description != description) {
    it->second.description = description;
    Raise(EVENT_OBJECT_DESCRIPTIONCHANGE, hwnd);
  }
}

void FocusEntered(HWND hwnd) { Raise(EVENT_OBJECT_FOCUS, hwnd); }

void DialogShown(HWND hwnd) { ::NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, hwnd, OBJID_WINDOW, 0); }
void DialogHidden(HWND hwnd) { ::NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, hwnd, OBJID_WINDOW, 0); }

namespace {

constexpr wchar_t kAnnouncerClass[] = L"BingoAnnouncer";

LRESULT CALLBACK AnnouncerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // no click lands on it
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      // It paints nothing: the form's background shows through its one pixel.
      PAINTSTRUCT ps;
      ::BeginPaint(hwnd, &ps);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

HWND AnnouncerFor(HWND main_window) {
  if (announcer && ::IsWindow(announcer) && ::GetParent(announcer) == main_window) return announcer;
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &AnnouncerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kAnnouncerClass;
    ::RegisterClassExW(&wc);
    registered = true;
  }
  // One pixel under every control, shown: a screen reader speaks what appears on
  // screen, and ignores an alert from a hidden object.
  announcer = ::CreateWindowExW(0, kAnnouncerClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                                main_window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  Watch(announcer);
  ::SetWindowPos(announcer, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return announcer;
}

// The announcer as UI Automation sees it, for its notification: an element hosted by
// the announcer's window.
class AnnouncerProvider : public IRawElementProviderSimple {
 public:
  explicit AnnouncerProvider(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~AnnouncerProvider() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (id != __uuidof(IUnknown) && id != __uuidof(IRawElementProviderSimple)) return E_NOINTERFACE;
    *out = static_cast<IRawElementProviderSimple*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const long left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                        ProviderOptions_UseComThreading);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id, VARIANT* out) override {
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;
    if (id == kUiaNameProperty) {
      out->vt = VT_BSTR;
      out->bstrVal = MakeBstr(announced);
    } else if (id == kUiaControlTypeProperty) {
      SetI4(out, kUiaTextControlType);
    } else if (id == kUiaLiveSettingProperty) {
      SetI4(out, kUiaLiveAssertive);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!::IsWindow(hwnd_)) return kUiaElementNotAvailable;
    return UiaApi().host_provider(hwnd_, out);
  }

 private:
  std::atomic<long> refs_{1};
  HWND hwnd_;
};

// Windows 10 from 1709 on speaks a UI Automation notification whatever has the focus.
bool NotifyThroughUia(HWND hwnd, const std::wstring& text) {
  const Uia& uia = UiaApi();
  if (!uia.raise_notification || !uia.host_provider || !uia.clients_listening ||
      !uia.clients_listening())
    return false;
  if (!Ole().alloc_string) return false;
  using SysFreeStringFn = void(WINAPI*)(BSTR);
  static const auto free_string =
      Find<SysFreeStringFn>(::GetModuleHandleW(L"oleaut32.dll"), "SysFreeString");
  if (!free_string) return false;
  auto* provider = new AnnouncerProvider(hwnd);
  BSTR display = MakeBstr(text);
  BSTR activity = MakeBstr(L"bingo.announcement");
  const HRESULT hr = uia.raise_notification(provider, kNotificationKindOther,
                                            kNotificationProcessingImportantAll, display, activity);
  free_string(display);
  free_string(activity);
  provider->Release();
  return SUCCEEDED(hr);
}

}  // namespace

void Announce(HWND main_window, const std::string& text) {
  if (!main_window || !::IsWindow(main_window)) return;
  const HWND hwnd = AnnouncerFor(main_window);
  if (!hwnd) return;
  announced = Wide(text);
  const long child = KeepAnnouncement(announced);
  ::SetWindowTextW(hwnd, announced.c_str());
  if (NotifyThroughUia(hwnd, announced)) return;
  // Without UI Automation's notification (older Windows, or a screen reader that speaks
  // MSAA only): the announcer, a live region, changed its name, and the announcement is
  // an alert of its own.
  Raise(EVENT_OBJECT_NAMECHANGE, hwnd);
  Raise(kEventLiveRegionChanged, hwnd);
  Raise(EVENT_SYSTEM_ALERT, hwnd, child);
}

}  // namespace platform::win32::accessibility
