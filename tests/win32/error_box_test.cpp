// The error box as the system shows it: the game's Japanese texts reach the box's title
// and message whole, through the conversion to the system's wide characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/messages.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/forms.h"
#include "platform/win32/win32_front_end.h"
#include "platform/win32/windows_api.h"
#include "win32/window_checks.h"

namespace {

using namespace platform;

// The system's own conversion, not the front end's: the test must not share its faults.
std::wstring WideOf(const std::string& utf8) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::wstring WideTextOf(HWND window) {
  wchar_t buffer[1024] = {};
  ::GetWindowTextW(window, buffer, 1024);
  return buffer;
}

// What the open box shows, read from inside its own loop; then its OK.
struct Seen {
  std::wstring title, message;
  bool found = false;
};
Seen seen;

void CALLBACK ReadTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = win32test::MessageBoxOnScreen();
  if (!box) return;
  ::KillTimer(nullptr, timer);
  seen.found = true;
  seen.title = WideTextOf(box);
  // The message box's text is its static control 0xFFFF.
  seen.message = WideTextOf(::GetDlgItem(box, 0xFFFF));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

class MainForm : public TForm {
 public:
  MainForm() : TForm("frmMain") { SetClientSize(200, 100); }
};

TEST(Win32ErrorBox, ShowsTheGamesJapaneseTextsWhole) {
  const std::string message =
      messages::CouldNotWrite("C:\\ゲーム\\Bingo.ini", messages::SystemReason(ERROR_ACCESS_DENIED));
  struct Case {
    const char* what;
    const char* main_caption;  // none: no main window yet
    std::string title;
  };
  const Case cases[] = {
      {"before the main window", nullptr, messages::kErrorBoxTitle},
      {"with the main window", "ヌピョラ！", "ヌピョラ！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Application().Reset();
    win32::TWin32FrontEnd fe;
    Application().SetFrontEnd(&fe);
    MainForm main;
    if (c.main_caption) {
      main.SetCaption(c.main_caption);
      Application().SetMainForm(&main);
    }
    seen = Seen{};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ReadTheBox);
    fe.ShowErrorBox(message);
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, WideOf(c.title));
    EXPECT_EQ(seen.message, WideOf(message));
    EXPECT_NE(seen.message.find(L"アクセスが拒否されました"), std::wstring::npos);
    Application().SetFrontEnd(nullptr);
    Application().Reset();
  }
}

}  // namespace
