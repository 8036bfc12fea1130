// A screen reader's view of bingo.exe, through the system's accessibility interface
// (MSAA: AccessibleObjectFromWindow, AccessibleObjectFromEvent, SetWinEventHook), while a
// whole game is played by key presses alone. Checks every control's name, role and
// state, the questions as dialogs that say what they ask, the focus and name-change
// events, the announcements of the PC's calls and of the game's end, and that the
// covered card gives no number away by any route: name, value, description, state,
// window text, or what its cells draw.
//
// usage: screen_reader_probe.exe BINGO_EXE   (the game starts in the executable's folder)
// Prints what it checks; the exit status is the number of failed checks (0: passed).
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

int failures = 0;
DWORD game_pid = 0;
DWORD game_thread = 0;

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
  return s;
}

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

std::wstring TakeBstr(BSTR b) {
  std::wstring s = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
  if (b) ::SysFreeString(b);
  return s;
}

VARIANT Child(long id) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// What a screen reader reads of one object.
struct Seen {
  bool ok = false;
  std::wstring name, description, value;
  bool has_value = false;
  long role = 0;
  long state = 0;
};

Seen Read(IAccessible* acc, long child) {
  Seen s;
  if (!acc) return s;
  const VARIANT c = Child(child);
  BSTR b = nullptr;
  s.ok = SUCCEEDED(acc->get_accName(c, &b));
  s.name = TakeBstr(b);
  b = nullptr;
  acc->get_accDescription(c, &b);
  s.description = TakeBstr(b);
  b = nullptr;
  s.has_value = acc->get_accValue(c, &b) == S_OK && b;
  s.value = TakeBstr(b);
  VARIANT v;
  ::VariantInit(&v);
  if (SUCCEEDED(acc->get_accRole(c, &v)) && v.vt == VT_I4) s.role = v.lVal;
  ::VariantClear(&v);
  if (SUCCEEDED(acc->get_accState(c, &v)) && v.vt == VT_I4) s.state = v.lVal;
  ::VariantClear(&v);
  return s;
}

IAccessible* ObjectOf(HWND hwnd, LONG id = OBJID_CLIENT) {
  IAccessible* acc = nullptr;
  const HRESULT hr = ::AccessibleObjectFromWindow(
      hwnd, static_cast<DWORD>(id), __uuidof(IAccessible), reinterpret_cast<void**>(&acc));
  if (FAILED(hr)) {
    std::fprintf(stderr, "no object for %p: %lx\n", static_cast<void*>(hwnd), hr);
    return nullptr;
  }
  return acc;
}

Seen ReadWindow(HWND hwnd, LONG id = OBJID_CLIENT) {
  IAccessible* acc = ObjectOf(hwnd, id);
  Seen s = Read(acc, CHILDID_SELF);
  if (acc) acc->Release();
  return s;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t buffer[512] = {};
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        5000, &copied);
  return buffer;
}

// --- the events the game raises, as a screen reader hears them

struct Heard {
  DWORD event;
  HWND hwnd;
  LONG object;
  LONG child;
  Seen seen;
};
std::vector<Heard> heard;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                      DWORD) {
  if (!hwnd) return;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid != game_pid) return;
  switch (event) {
    case EVENT_OBJECT_FOCUS:
    case EVENT_OBJECT_NAMECHANGE:
    case EVENT_OBJECT_STATECHANGE:
    case EVENT_OBJECT_DESCRIPTIONCHANGE:
    case EVENT_SYSTEM_ALERT:
    case EVENT_SYSTEM_DIALOGSTART:
    case 0x8019:  // a live region changed
      break;
    default:
      return;
  }
  Heard h{event, hwnd, object, child, {}};
  IAccessible* acc = nullptr;
  VARIANT c;
  ::VariantInit(&c);
  if (SUCCEEDED(::AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(object),
                                            static_cast<DWORD>(child), &acc, &c)) &&
      acc) {
    h.seen = Read(acc, c.vt == VT_I4 ? c.lVal : CHILDID_SELF);
    acc->Release();
  }
  heard.push_back(h);
}

void Pump(DWORD ms) {
  const DWORD end = ::GetTickCount() + ms;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    const DWORD now = ::GetTickCount();
    if (static_cast<LONG>(end - now) <= 0) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}

void Key(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, in, sizeof(INPUT));
  Pump(150);
}

// --- the game's windows

std::vector<HWND> TopWindows() {
  std::vector<HWND> found;
  ::EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        if (pid == game_pid && ::IsWindowVisible(hwnd))
          reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

SIZE ClientSize(HWND hwnd) {
  RECT r{};
  ::GetClientRect(hwnd, &r);
  return SIZE{r.right, r.bottom};
}

HWND WaitWindow(int width, int height, DWORD timeout = 60000) {
  const DWORD end = ::GetTickCount() + timeout;
  while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
    for (HWND h : TopWindows()) {
      const SIZE s = ClientSize(h);
      if (s.cx == width && s.cy == height) return h;
    }
    Pump(100);
  }
  return nullptr;
}

bool Gone(HWND hwnd, DWORD timeout = 20000) {
  const DWORD end = ::GetTickCount() + timeout;
  while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
    if (!::IsWindowVisible(hwnd)) return true;
    Pump(100);
  }
  return false;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  ::EnumChildWindows(
      parent,
      [](HWND hwnd, LPARAM out) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND Focused() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  ::GetGUIThreadInfo(game_thread, &info);
  return info.hwndFocus;
}

struct Cell {
  HWND hwnd;
  Seen seen;
};

const std::wregex kCellName(LR"((あなた|PC)のカード (\d)行(\d)列 (.*))");

// Every cell of both cards, by card and place ("あなた" or "PC", 1 to 25).
std::map<std::pair<std::wstring, int>, Cell> Cells(HWND main) {
  std::map<std::pair<std::wstring, int>, Cell> cells;
  for (HWND h : Children(main)) {
    Seen s = ReadWindow(h);
    std::wsmatch m;
    if (std::regex_match(s.name, m, kCellName)) {
      const int n = (std::stoi(m[2]) - 1) * 5 + std::stoi(m[3]);
      cells[{m[1], n}] = Cell{h, s};
    }
  }
  return cells;
}

HWND FindByName(HWND main, const std::wstring& name, long role = 0) {
  for (HWND h : Children(main)) {
    Seen s = ReadWindow(h);
    if (s.name == name && (role == 0 || s.role == role)) return h;
  }
  return nullptr;
}

HWND FindByDescription(HWND main, const std::wstring& description) {
  for (HWND h : Children(main))
    if (ReadWindow(h).description == description) return h;
  return nullptr;
}

HWND FindByRole(HWND main, long role) {
  for (HWND h : Children(main))
    if (ReadWindow(h).role == role) return h;
  return nullptr;
}

bool StartsWith(const std::wstring& s, const std::wstring& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool HasDigit(const std::wstring& s) {
  for (wchar_t c : s)
    if ((c >= L'0' && c <= L'9') || (c >= L'０' && c <= L'９')) return true;
  return false;
}

// The text of a covered cell after its place: nothing but "伏せてあります".
bool TellsOnlyPlace(const std::wstring& s) {
  std::wsmatch m;
  return std::regex_match(s, m, kCellName) && m[1] == L"PC" && m[4] == L"伏せてあります";
}

// Whether the screen shows one colour only inside `r` (no text drawn there).
bool OneColour(const RECT& r) {
  HDC screen = ::GetDC(nullptr);
  COLORREF first = ::GetPixel(screen, r.left + 1, r.top + 1);
  bool same = true;
  for (int y = r.top + 1; y < r.bottom - 1 && same; ++y)
    for (int x = r.left + 1; x < r.right - 1 && same; ++x) same = ::GetPixel(screen, x, y) == first;
  ::ReleaseDC(nullptr, screen);
  return same;
}

COLORREF ColourAt(const RECT& r) {
  HDC screen = ::GetDC(nullptr);
  const COLORREF c = ::GetPixel(screen, r.left + 1, r.top + 1);
  ::ReleaseDC(nullptr, screen);
  return c;
}

// Lifts the cover a moment: whether every cell under it is drawn in one colour, the same
// for all of them, so that the PC's marked cells do not show.
bool CoveredCellsLookAlike(HWND cover, const std::vector<HWND>& cells, std::string& seen) {
  ::ShowWindow(cover, SW_HIDE);
  Pump(800);
  std::set<COLORREF> colours;
  int blank = 0;
  for (HWND h : cells) {
    RECT r;
    ::GetWindowRect(h, &r);
    if (OneColour(r)) ++blank;
    colours.insert(ColourAt(r));
  }
  ::ShowWindow(cover, SW_SHOWNA);
  Pump(300);
  seen = std::to_string(blank) + " blank, " + std::to_string(colours.size()) + " colours";
  return blank == static_cast<int>(cells.size()) && colours.size() == 1;
}

void DialogSays(HWND dialog, const std::wstring& needle, const std::string& what) {
  const Seen d = ReadWindow(dialog);
  Check(d.role == ROLE_SYSTEM_DIALOG, what + ": the window is a dialog");
  Check(d.name == L"ヌピョラ！", what + ": the dialog's name is the title");
  Check(d.description.find(needle) != std::wstring::npos,
        what + ": the dialog says its question: " + Utf8(d.description));
  bool started = false, asked = false;
  for (const Heard& h : heard) {
    if (h.event == EVENT_SYSTEM_DIALOGSTART && h.hwnd == dialog) started = true;
    // As the focus enters the dialog, a screen reader hears the dialog and its question.
    if (h.event == EVENT_OBJECT_FOCUS && h.hwnd == dialog && h.seen.role == ROLE_SYSTEM_DIALOG &&
        h.seen.description.find(needle) != std::wstring::npos)
      asked = true;
  }
  Check(started, what + ": the dialog's start was raised");
  Check(asked, what + ": the focus entering the dialog tells its question");
}

// Waits for the next question, gives a screen reader time to hear it, and checks what
// it says; nothing if it never opened.
HWND QuestionOpens(const std::wstring& needle, const std::string& what, DWORD settle = 800) {
  HWND dialog = WaitWindow(361, 180);
  Check(dialog != nullptr, what + " opens");
  if (!dialog) return nullptr;
  Pump(settle);
  DialogSays(dialog, needle, what);
  return dialog;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_reader_probe.exe BINGO_EXE\n");
    return 100;
  }
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &OnEvent, 0, 0,
                                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  Check(hook != nullptr, "the event hook is set");

  std::wstring exe = argv[1];
  std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/"));
  std::wstring command = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start the game: %lu\n", ::GetLastError());
    return 100;
  }
  game_pid = pi.dwProcessId;
  game_thread = pi.dwThreadId;

  // The name question: a dialog that says what it asks, its field focused, whose value
  // is the offered name.
  HWND dialog = QuestionOpens(L"あなたのお名前なんてぇの？", "the name question", 1500);
  if (!dialog) return failures;
  {
    const HWND focus = Focused();
    const Seen field = ReadWindow(focus);
    Check(field.role == ROLE_SYSTEM_TEXT, "the name field is a text field");
    Check((field.state & STATE_SYSTEM_FOCUSED) != 0, "the name field has the focus");
    Check(field.has_value && field.value == WindowText(focus) && !field.value.empty(),
          "the name field's value is its text: " + Utf8(field.value));
  }
  Key(VK_RETURN);
  Check(Gone(dialog), "the name dialog closes");

  HWND main = WaitWindow(688, 426);
  Check(main != nullptr, "the main window opens");
  if (!main) return failures;
  Pump(1000);

  // Every control says what it is.
  {
    auto cells = Cells(main);
    Check(cells.size() == 50,
          "both cards' 50 cells are found by name: " + std::to_string(cells.size()));
    bool all_cells = true;
    for (auto& [key, c] : cells) all_cells = all_cells && c.seen.role == ROLE_SYSTEM_CELL;
    Check(all_cells, "every cell is a cell");
    const HWND group = FindByName(main, L"思考モード", ROLE_SYSTEM_GROUPING);
    Check(group != nullptr, "the mode group is a grouping named 思考モード");
    int radios = 0, checked = 0;
    std::set<std::wstring> record;
    int buttons = 0, texts = 0, unnamed = 0;
    for (HWND h : Children(main)) {
      const Seen s = ReadWindow(h);
      if (!::IsWindowVisible(h)) continue;
      if (s.role == ROLE_SYSTEM_RADIOBUTTON) {
        ++radios;
        if (s.state & STATE_SYSTEM_CHECKED) ++checked;
      }
      if (s.role == ROLE_SYSTEM_PUSHBUTTON) ++buttons;
      if (s.role == ROLE_SYSTEM_STATICTEXT) ++texts;
      if (s.name.empty() && s.role != ROLE_SYSTEM_ALERT) ++unnamed;
      if (StartsWith(s.name, L"基盤との戦績 ")) record.insert(s.name.substr(0, s.name.find(L'：')));
    }
    Check(radios == 3 && checked == 1, "the modes are 3 radio buttons, one checked: " +
                                           std::to_string(radios) + ", " + std::to_string(checked));
    Check(buttons >= 5, "the buttons are push buttons: " + std::to_string(buttons));
    Check(texts >= 5,
          "the names, the heading and the counters are static texts: " + std::to_string(texts));
    Check(unnamed == 0, "every shown control has a name: " + std::to_string(unnamed) + " unnamed");
    Check(record == std::set<std::wstring>{L"基盤との戦績 勝ち", L"基盤との戦績 負け",
                                           L"基盤との戦績 引き分け"},
          "the counters say their outcome and their mode");
  }

  // The card cursor: a table with the focused cell.
  const HWND table = FindByRole(main, ROLE_SYSTEM_TABLE);
  Check(table != nullptr, "the card's cursor is a table");
  if (table) {
    IAccessible* acc = ObjectOf(table);
    const Seen t = Read(acc, CHILDID_SELF);
    Check(t.name == L"あなたのカード", "the table is named あなたのカード: " + Utf8(t.name));
    Check(!t.description.empty(), "the table says how it is used");
    LONG count = 0;
    if (acc) acc->get_accChildCount(&count);
    Check(count == 25, "the table has 25 cells");
    Check(Focused() == table, "the table has the focus");
    VARIANT f;
    ::VariantInit(&f);
    if (acc) acc->get_accFocus(&f);
    Check(f.vt == VT_I4 && f.lVal == 1, "the table's focused cell is the first");
    const Seen first = Read(acc, 1);
    Check(first.role == ROLE_SYSTEM_CELL && first.name == L"あなたのカード 1行1列 空き" &&
              (first.state & STATE_SYSTEM_FOCUSED),
          "the focused cell is an empty focused cell: " + Utf8(first.name));
    // Every cell a child of the table, named by its row and column, and the table's own
    // navigation moving between them as on the card, stopping at its edges.
    int misplaced = 0, lost = 0;
    auto step = [&](long from, long direction) {
      VARIANT start, to;
      start.vt = VT_I4;
      start.lVal = from;
      ::VariantInit(&to);
      const HRESULT hr = acc ? acc->accNavigate(direction, start, &to) : E_FAIL;
      return hr == S_OK && to.vt == VT_I4 ? to.lVal : hr == S_FALSE ? 0L : -1L;
    };
    for (long n = 1; n <= 25; ++n) {
      const long row = (n - 1) / 5, col = (n - 1) % 5;
      const Seen cell = Read(acc, n);
      IDispatch* own = nullptr;
      VARIANT child;
      child.vt = VT_I4;
      child.lVal = n;
      const HRESULT simple = acc ? acc->get_accChild(child, &own) : E_FAIL;
      if (own) own->Release();
      const std::wstring name = L"あなたのカード " + std::to_wstring(row + 1) + L"行" +
                                std::to_wstring(col + 1) + L"列 空き";
      if (cell.role != ROLE_SYSTEM_CELL || cell.name != name || simple != S_FALSE) ++misplaced;
      if (step(n, NAVDIR_LEFT) != (col > 0 ? n - 1 : 0) ||
          step(n, NAVDIR_RIGHT) != (col < 4 ? n + 1 : 0) ||
          step(n, NAVDIR_UP) != (row > 0 ? n - 5 : 0) ||
          step(n, NAVDIR_DOWN) != (row < 4 ? n + 5 : 0) ||
          step(n, NAVDIR_NEXT) != (n < 25 ? n + 1 : 0) ||
          step(n, NAVDIR_PREVIOUS) != (n > 1 ? n - 1 : 0))
        ++lost;
    }
    Check(misplaced == 0, "each of the 25 children is its row and column's cell: " +
                              std::to_string(misplaced) + " not");
    Check(lost == 0, "the table's navigation moves between its cells as on the card: " +
                         std::to_string(lost) + " cells astray");
    Check(step(CHILDID_SELF, NAVDIR_FIRSTCHILD) == 1 && step(CHILDID_SELF, NAVDIR_LASTCHILD) == 25,
          "the table's first and last children are its first and last cells");
    if (acc) acc->Release();
  }

  // The card has the focus: place 1 to 25 row by row with the keys alone.
  heard.clear();
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 5; ++col) {
      Key(VK_RETURN);
      if (col < 4) Key(VK_RIGHT);
    }
    if (row < 4) {
      Key(VK_DOWN);
      Key(VK_HOME);
    }
  }
  Pump(500);
  {
    auto cells = Cells(main);
    const auto last = cells.find({L"あなた", 25});
    Check(last != cells.end() && last->second.seen.name == L"あなたのカード 5行5列 25",
          "the last number is placed and named");
    std::set<std::wstring> focused;
    std::set<std::wstring> renamed;
    for (const Heard& h : heard) {
      if (h.event == EVENT_OBJECT_FOCUS && h.hwnd == table && h.child > 0)
        focused.insert(h.seen.name);
      if (h.event == EVENT_OBJECT_NAMECHANGE && StartsWith(h.seen.name, L"あなたのカード"))
        renamed.insert(h.seen.name);
    }
    Check(focused.count(L"あなたのカード 1行2列 空き") == 1 && focused.size() >= 20,
          "moving the cursor raises the focus on each cell it reaches: " +
              std::to_string(focused.size()));
    Check(renamed.count(L"あなたのカード 3行3列 13") == 1,
          "placing a number raises the cell's name change");
  }

  // The start button has the focus now; the question opens with its first button
  // focused, and Enter answers it.
  Check(ReadWindow(Focused()).name == L"始めるよ！", "the start button has the focus");
  heard.clear();
  Key(VK_RETURN);
  dialog = QuestionOpens(L"開始するよ？", "the start question");
  if (!dialog) return failures;
  {
    const Seen button = ReadWindow(Focused());
    Check(button.role == ROLE_SYSTEM_PUSHBUTTON && button.name == L"うん" &&
              (button.state & STATE_SYSTEM_FOCUSED),
          "its first button うん has the focus");
    bool told = false;
    for (const Heard& h : heard)
      if (h.event == EVENT_OBJECT_FOCUS && h.seen.name == L"うん") told = true;
    Check(told, "the focus on うん is raised");
  }
  Key(VK_RETURN);
  Gone(dialog);
  dialog = QuestionOpens(L"どっちにするの", "the turn question");
  if (!dialog) return failures;
  Key(VK_RETURN);  // 先っ！
  Gone(dialog);
  Pump(800);

  // Under the cover the PC's card says nothing but where its cells are, by any route.
  std::vector<HWND> pc_cells;
  HWND cover = nullptr;
  {
    auto cells = Cells(main);
    int covered = 0;
    for (auto& [key, c] : cells) {
      if (key.first != L"PC") continue;
      pc_cells.push_back(c.hwnd);
      const Seen& s = c.seen;
      const Seen frame = ReadWindow(c.hwnd, OBJID_WINDOW);
      const bool quiet = TellsOnlyPlace(s.name) && s.description.empty() && !s.has_value &&
                         !(s.state & STATE_SYSTEM_CHECKED) && WindowText(c.hwnd) == s.name &&
                         !HasDigit(frame.value) && !HasDigit(frame.description) &&
                         (frame.name.empty() || frame.name == s.name);
      if (quiet)
        ++covered;
      else
        Check(false, "covered cell tells more than its place: " + Utf8(s.name) + " / " +
                         Utf8(WindowText(c.hwnd)) + " / " + Utf8(frame.name));
    }
    Check(covered == 25, "the 25 covered cells tell their place and 伏せてあります only");
    // What the cells draw: lift the cover a moment and look at them.
    cover = FindByDescription(main, L"PCのカードは伏せてあります");
    Check(cover != nullptr && ::IsWindowVisible(cover), "the cover is shown and says what it is");
    if (cover) {
      ::ShowWindow(cover, SW_HIDE);
      Pump(800);
      int blank = 0;
      for (HWND h : pc_cells) {
        RECT r;
        ::GetWindowRect(h, &r);
        if (OneColour(r)) ++blank;
      }
      // The same look at the player's cells, which show their numbers: the look sees text.
      int drawn = 0;
      for (auto& [key, c] : cells) {
        RECT r;
        ::GetWindowRect(c.hwnd, &r);
        if (key.first == L"あなた" && !OneColour(r)) ++drawn;
      }
      ::ShowWindow(cover, SW_SHOWNA);
      Pump(300);
      Check(blank == 25, "the covered cells draw no text: " + std::to_string(blank) + " blank");
      Check(drawn == 25, "the player's cells draw their numbers: " + std::to_string(drawn));
    }
  }

  // Call the cells in reading order until the result notice appears.
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_HOME);
  bool ended = false;
  // Every event since the start question, while the cover is on.
  std::size_t covered_events = 0;
  // From here on the cover's events are the game's own: the probe lifted it before.
  const std::size_t play_start = heard.size();
  for (int n = 0; n < 25 && !ended; ++n) {
    Key(VK_RETURN);
    Pump(300);
    for (HWND h : TopWindows()) {
      const SIZE s = ClientSize(h);
      if (s.cx == 361 && s.cy == 180) {
        Pump(500);
        const Seen d = ReadWindow(h);
        Check(d.role == ROLE_SYSTEM_DIALOG && d.description.find(L"さん") != std::wstring::npos,
              "the result notice is a dialog that says the result: " + Utf8(d.description));
        Key(VK_RETURN);
        Gone(h);
        ended = true;
        break;
      }
    }
    if (ended) break;
    if (n == 2 && cover) {
      // The PC has marked cells by now: under the cover they look as the others do.
      std::string seen;
      const bool alike = CoveredCellsLookAlike(cover, pc_cells, seen);
      Check(alike, "with cells marked, the covered cells all look alike: " + seen);
    }
    // While the game goes on, nothing heard of a covered cell gives its number.
    for (; covered_events < heard.size(); ++covered_events) {
      const Heard& h = heard[covered_events];
      if (StartsWith(h.seen.name, L"PCのカード") && !TellsOnlyPlace(h.seen.name))
        Check(false, "an event told a covered cell's number: " + Utf8(h.seen.name));
    }
    if (n % 5 < 4) {
      Key(VK_RIGHT);
    } else {
      Key(VK_DOWN);
      Key(VK_HOME);
    }
  }
  Check(ended, "the game ends with the result notice");
  Pump(800);

  {
    // A control whose name changes raises the change on its own window, as Windows' own
    // controls do: the start button, focused after the game as "も一度っ！", and the
    // counter of the game's outcome (the record was empty: it now says 1). A cell's
    // change is raised through the card's table as well, so the cells cannot show this.
    const HWND focus = Focused();
    const Seen button = ReadWindow(focus);
    Check(button.role == ROLE_SYSTEM_PUSHBUTTON && button.name == L"も一度っ！",
          "the start button has the focus as も一度っ！: " + Utf8(button.name));
    bool button_told = false;
    std::wstring counter_told;
    for (std::size_t i = play_start; i < heard.size(); ++i) {
      const Heard& h = heard[i];
      if (h.event != EVENT_OBJECT_NAMECHANGE || h.object != OBJID_CLIENT || h.child != CHILDID_SELF)
        continue;
      if (h.hwnd == focus && h.seen.name == L"も一度っ！") button_told = true;
      if (StartsWith(h.seen.name, L"基盤との戦績 ") && h.seen.name == ReadWindow(h.hwnd).name)
        counter_told = h.seen.name;
    }
    Check(button_told, "the start button's new name is raised on the button");
    Check(counter_told.size() > 2 && counter_told.substr(counter_told.size() - 2) == L"：1",
          "the counter's new value is raised on the counter: " + Utf8(counter_told));
  }

  {
    bool marked = false;
    for (const Heard& h : heard)
      if (h.event == EVENT_OBJECT_STATECHANGE && StartsWith(h.seen.name, L"あなたのカード") &&
          h.seen.name.find(L"マーク済み") != std::wstring::npos &&
          (h.seen.state & STATE_SYSTEM_CHECKED))
        marked = true;
    Check(marked, "a cell's marking is raised as a change of its checked state");
  }

  {
    // Windows itself raises the hiding of a window (EVENT_OBJECT_HIDE); wine does not,
    // so what is checked is the game's own event, the change of the cover's state.
    bool hidden = false;
    for (std::size_t i = play_start; i < heard.size(); ++i)
      if (heard[i].event == EVENT_OBJECT_STATECHANGE && heard[i].hwnd == cover &&
          (heard[i].seen.state & STATE_SYSTEM_INVISIBLE))
        hidden = true;
    Check(hidden && !::IsWindowVisible(cover), "the cover's going is raised as a change of state");
  }

  std::vector<std::wstring> said;
  for (const Heard& h : heard)
    if (h.event == EVENT_SYSTEM_ALERT && h.seen.role == ROLE_SYSTEM_ALERT)
      said.push_back(h.seen.name);
  int calls = 0, ends = 0, yours = -1;
  const std::wregex end_text(LR"(ゲーム終了：揃った列 あなた (\d+)、PC \d+)");
  for (const std::wstring& s : said) {
    if (StartsWith(s, L"PCが呼んだ数：") && HasDigit(s)) ++calls;
    std::wsmatch m;
    if (std::regex_match(s, m, end_text)) {
      ++ends;
      yours = std::stoi(m[1]);
    }
  }
  Check(calls >= 1, "the PC's calls are announced: " + std::to_string(calls));
  Check(ends == 1, "the game's end is announced once");

  {
    // A reader walking the tree finds every announcement the alert object counts, by
    // the child ids it walks with, and each alert still names its own text.
    HWND announcer = nullptr;
    std::vector<const Heard*> alerts;
    for (const Heard& h : heard)
      if (h.event == EVENT_SYSTEM_ALERT && h.seen.role == ROLE_SYSTEM_ALERT) {
        announcer = h.hwnd;
        alerts.push_back(&h);
      }
    IAccessible* acc = announcer ? ObjectOf(announcer) : nullptr;
    LONG count = 0;
    if (acc) acc->get_accChildCount(&count);
    std::vector<VARIANT> listed(static_cast<std::size_t>(std::max<LONG>(count, 1)));
    LONG obtained = 0;
    if (acc) ::AccessibleChildren(acc, 0, count, listed.data(), &obtained);
    int readable = 0;
    std::set<long> ids;
    for (LONG i = 0; i < obtained; ++i) {
      if (listed[i].vt == VT_I4) {
        const Seen s = Read(acc, listed[i].lVal);
        if (s.ok && s.role == ROLE_SYSTEM_ALERT && !s.name.empty()) ++readable;
        ids.insert(listed[i].lVal);
      }
      ::VariantClear(&listed[i]);
    }
    Check(count > 0 && obtained == count && readable == count,
          "the alert object's children are listed and read: " + std::to_string(count) +
              " counted, " + std::to_string(obtained) + " listed, " + std::to_string(readable) +
              " read");
    int walked = 0;
    if (acc) {
      VARIANT at;
      ::VariantInit(&at);
      HRESULT hr = acc->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &at);
      while (hr == S_OK && at.vt == VT_I4 && walked <= count) {
        ids.erase(at.lVal);
        ++walked;
        const long from = at.lVal;
        hr = acc->accNavigate(NAVDIR_NEXT, Child(from), &at);
      }
    }
    Check(walked == count && ids.empty(),
          "a walk from the first child finds them all: " + std::to_string(walked));
    // The last ones, which the object still keeps.
    int own = 0, recent = 0;
    for (std::size_t i = alerts.size() - std::min<std::size_t>(alerts.size(), 16);
         i < alerts.size(); ++i, ++recent)
      if (Read(acc, alerts[i]->child).name == alerts[i]->seen.name) ++own;
    Check(recent > 0 && own == recent, "the last alerts still read their own texts: " +
                                           std::to_string(own) + " of " + std::to_string(recent));
    if (acc) acc->Release();
  }

  {
    // The letters B I N G O that show, as a review of the window reads them: the ones
    // for the player's lines, each saying the count it stands for, and their showing
    // raised (by the game, as wine raises no EVENT_OBJECT_SHOW).
    const std::wregex letter(LR"(([BINGO]) 揃った列：(\d))");
    std::map<std::wstring, std::wstring> shown_by_count, raised_by_count;  // in B I N G O order
    for (HWND h : Children(main)) {
      const Seen s = ReadWindow(h);
      std::wsmatch m;
      if (!std::regex_match(s.name, m, letter) || !::IsWindowVisible(h) ||
          (s.state & STATE_SYSTEM_INVISIBLE))
        continue;
      shown_by_count[m[2]] = m[1].str() + m[2].str();
      for (std::size_t i = play_start; i < heard.size(); ++i)
        if (heard[i].event == EVENT_OBJECT_STATECHANGE && heard[i].hwnd == h &&
            !(heard[i].seen.state & STATE_SYSTEM_INVISIBLE)) {
          raised_by_count[m[2]] = m[1];
          break;
        }
    }
    std::wstring shown, raised;
    for (const auto& [k, s] : shown_by_count) shown += s;
    for (const auto& [k, s] : raised_by_count) raised += s;
    std::wstring expected, letters;
    for (int k = 0; k < std::min(yours, 5); ++k) {
      expected += std::wstring(1, L"BINGO"[k]) + std::to_wstring(k + 1);
      letters += L"BINGO"[k];
    }
    Check(yours >= 0 && shown == expected, "the letters for the player's " + std::to_string(yours) +
                                               " lines show and say so: " + Utf8(shown));
    Check(raised == letters, "each letter's showing is raised: " + Utf8(raised));
  }

  // The cover gone, the PC's cells give their numbers, and the called ones are checked.
  {
    auto cells = Cells(main);
    int revealed = 0, marked = 0, marked_named = 0;
    for (auto& [key, c] : cells) {
      if (key.first != L"PC") continue;
      if (HasDigit(c.seen.name.substr(c.seen.name.find(L"列") + 1))) ++revealed;
      if (c.seen.state & STATE_SYSTEM_CHECKED) {
        ++marked;
        if (c.seen.name.find(L"マーク済み") != std::wstring::npos) ++marked_named;
      }
    }
    Check(revealed == 25, "the uncovered PC cells give their numbers: " + std::to_string(revealed));
    Check(marked > 0 && marked == marked_named, "the called cells are checked and say so");
  }

  ::PostMessageW(main, WM_CLOSE, 0, 0);
  const bool closed = ::WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
  Check(closed, "the game ends when its window closes");
  if (!closed) ::TerminateProcess(pi.hProcess, 1);
  ::UnhookWinEvent(hook);
  std::printf("%s: %d failed\n", failures ? "FAILED" : "passed", failures);
  return failures;
}
