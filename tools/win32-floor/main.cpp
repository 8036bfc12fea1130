// win32-floor: one fixed 361x180 window with the name dialog's first text, field and
// button in the game's font, under the game's own manifest (floor.rc.in: common controls
// 6, DPI awareness), and nothing else: plain Win32 calls, no toolkit of ours. A Windows
// program that shows that dialog so can hardly start faster or smaller;
// scripts/measure-startup --windows holds bingo.exe against it.
#include <windows.h>

#include <initializer_list>

namespace {

// The game's rule: the Windows face if it is installed, else the first Japanese gothic
// face that is.
int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

HFONT DialogFont() {
  LOGFONTW lf{};
  lf.lfHeight = -19;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  HDC screen = GetDC(nullptr);
  for (const wchar_t* face : {L"ＭＳ ゴシック", L"MS Gothic", L"IPAGothic", L"IPAゴシック",
                              L"Noto Sans CJK JP", L"Noto Sans Mono CJK JP", L"VL Gothic"}) {
    LOGFONTW want{};
    want.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(want.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(screen, &want, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    if (found) {
      lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  return CreateFontIndirectW(&lf);
}

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"Floor";
  RegisterClassExW(&wc);

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, 361, 180};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  // The title the measuring script waits for, the same as the game's.
  HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, L"Floor", L"ヌピョラ！", style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, nullptr);
  const HFONT font = DialogFont();
  const struct {
    const wchar_t* window_class;
    const wchar_t* text;
    DWORD style;
    DWORD ex_style;
    int left, top, width, height;
  } kControls[] = {
      {L"STATIC", L"あなたのお名前なんてぇの？", 0, 0, 24, 24, 260, 19},
      {L"EDIT", L"名無し", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 48, 56, 257, 27},
      {L"BUTTON", L"進むよ", BS_PUSHBUTTON | WS_TABSTOP, 0, 128, 96, 89, 41},
  };
  HWND edit = nullptr;
  for (const auto& c : kControls) {
    HWND w = CreateWindowExW(c.ex_style, c.window_class, c.text, WS_CHILD | WS_VISIBLE | c.style,
                             c.left, c.top, c.width, c.height, dialog, nullptr, instance, nullptr);
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (c.ex_style == WS_EX_CLIENTEDGE) edit = w;
  }
  ShowWindow(dialog, SW_SHOW);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return 0;
}
