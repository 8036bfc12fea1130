// A whole seeded game in the real windows of the Win32 front end, played twice: once
// with the mouse and once with the keys alone, each input the message the system would
// send. The two logs are the same, line for line: the keyboard player gets the whole game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/board.h"
#include "files/game_log.h"
#include "platform/system/exe_path.h"
#include "platform/system/random.h"
#include "platform/toolkit/application.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_front_end.h"
#include "support/temp_dir.h"
#include "ui/body/body.h"
#include "win32/window_checks.h"

namespace {

using namespace platform;

enum class Hands { Mouse, Keys };

// Plays one step per timer tick, each on the windows as the last step left them: a
// dialog is answered with its first choice, the card is filled row by row (cell n gets
// number n), the game is started with the player calling first, and the player's
// unmarked cells are called in order until the game ends; then the window is closed.
class Player {
 public:
  Player(Hands hands, std::unique_ptr<ui::TfrmBody>* body) : hands_(hands), body_(body) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 10, &Player::Tick);
  }
  ~Player() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  int Steps() const { return steps_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) current_->Step();
  }

  void Step() {
    if (++steps_ > 5000) {
      std::fputs("the whole game did not end\n", stderr);
      std::_Exit(1);
    }
    HWND active = ::GetActiveWindow();
    auto* window = win32::FormWindow::FromHandle(active);
    TForm* form = window ? window->Form() : nullptr;
    if (!form) return;
    ui::TfrmBody* body = body_->get();
    if (!body || form != body) return Answer(*form);
    if (Application().Terminated()) return;
    if (!body->Started) {
      if (body->NextNumber <= 25) return Cell(*body, body->NextNumber);
      return Press(*body, body->btnStart);
    }
    if (body->Finished) {
      ::PostMessageW(win32test::WindowOf(*body), WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    for (int n = 1; n <= 25; ++n)
      if (!board::IsMarked(*body->lblPos[n])) return Cell(*body, n);
  }

  // The name dialog takes Enter in its field; a question or the notice, its first
  // button: by the mouse, a click on it; by the keys, Enter on the button that has the
  // focus as the dialog opens.
  void Answer(TForm& dialog) {
    if (hands_ == Hands::Keys || dialog.FindControl("edtName")->Visible()) {
      win32test::PostKey(::GetFocus(), VK_RETURN);
      return;
    }
    for (const char* name : {"btnLeft", "btnCenter"}) {
      TControl* b = dialog.FindControl(name);
      if (b && b->Visible())
        return win32test::PostClick(win32test::ControlWindowOf(dialog, name), false);
    }
  }

  void Press(ui::TfrmBody& body, TButton& button) {
    if (hands_ == Hands::Mouse)
      return win32test::PostClick(win32test::ControlWindowOf(body, button.Name()), false);
    // The program put the focus on the start button once the card was full.
    EXPECT_EQ(::GetFocus(), win32test::ControlWindowOf(body, button.Name()));
    win32test::PostKey(::GetFocus(), VK_RETURN);
  }

  // The mouse clicks the cell; the keys walk the cursor there a key at a time, then
  // press Space.
  void Cell(ui::TfrmBody& body, int n) {
    if (hands_ == Hands::Mouse)
      return win32test::PostClick(win32test::ControlWindowOf(body, body.lblPos[n]->Name()), false);
    HWND cursor = win32test::ControlWindowOf(body, "crsCard");
    EXPECT_EQ(::GetFocus(), cursor) << "the card's cursor has the focus";
    const int at = body.crsCard.Cursor();
    const int row = (at - 1) / 5, col = (at - 1) % 5;
    const int want_row = (n - 1) / 5, want_col = (n - 1) % 5;
    unsigned short key = VK_SPACE;
    if (row < want_row)
      key = VK_DOWN;
    else if (row > want_row)
      key = VK_UP;
    else if (col < want_col)
      key = VK_RIGHT;
    else if (col > want_col)
      key = VK_LEFT;
    win32test::PostKey(::GetFocus(), key);
  }

  static inline Player* current_ = nullptr;
  Hands hands_;
  std::unique_ptr<ui::TfrmBody>* body_;
  UINT_PTR timer_ = 0;
  int steps_ = 0;
};

// The log of one whole game played with `hands`, the seed fixed.
std::string PlayWholeGame(Hands hands) {
  testsupport::TempDir dir;
  SetExeFullPathOverride(dir.File("bingo.exe"));
  FixSeed(2026);
  Application().Reset();
  win32::TWin32FrontEnd fe;
  Application().SetFrontEnd(&fe);
  std::unique_ptr<ui::TfrmBody> body;
  {
    Player player(hands, &body);
    body = ui::CreateMainWindow();
    Application().Run();
  }
  body.reset();
  Application().SetFrontEnd(nullptr);
  Application().Reset();
  ClearExeFullPathOverride();
  return testsupport::ReadBytes(dir.File(files::kLogFileName));
}

TEST(Win32WholeGame, ByTheKeysAloneGivesTheSameLogAsByTheMouse) {
  const std::string by_mouse = PlayWholeGame(Hands::Mouse);
  const std::string by_keys = PlayWholeGame(Hands::Keys);
  ASSERT_NE(by_mouse.find("You:"), std::string::npos) << "the mouse game called no number";
  EXPECT_NE(by_mouse.find("\r\n\x8f\x49\x97\xb9\r\n"), std::string::npos)
      << "the game ended with its closing line";
  EXPECT_EQ(by_keys, by_mouse);
}

}  // namespace
