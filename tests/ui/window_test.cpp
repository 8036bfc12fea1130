// The main window as created, its click routing, the exit button and the questions.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/board.h"
#include "platform/toolkit/application.h"
#include "support/game_fixture.h"

using platform::clBlack;
using platform::clGray;
using platform::clSilver;
using platform::clWhite;
using testsupport::GameFixture;

class WindowTest : public GameFixture {};

TEST_F(WindowTest, ControlsAsCreated) {
  auto& b = Launch();
  EXPECT_EQ(b.Caption(), "ヌピョラ！");
  EXPECT_EQ(b.ClientWidth(), 688);
  EXPECT_EQ(b.ClientHeight(), 426);

  // The cell geometry of both cards.
  struct {
    // n is the cell number, left and top place the player's cell, and pleft is the left of the
    // PC's cell in the same row. Cells sit 40 pixels apart: cell 13 is two columns and two rows
    // from cell 1, so 24 + 80 = 104 and 56 + 80 = 136. The PC's card is the same grid shifted 424
    // pixels right.
    int n, left, top, pleft;
  } cells[] = {{1, 24, 56, 448},
               {5, 184, 56, 608},
               {13, 104, 136, 528},
               {21, 24, 216, 448},
               {25, 184, 216, 608}};
  for (const auto& c : cells) {
    EXPECT_EQ(b.lblPos[c.n]->Left(), c.left);
    EXPECT_EQ(b.lblPos[c.n]->Top(), c.top);
    EXPECT_EQ(b.lblPPos[c.n]->Left(), c.pleft);
    EXPECT_EQ(b.lblPPos[c.n]->Top(), c.top);
    // Width is checked on the player's card and height on the PC's; a 33-pixel cell leaves a
    // 7-pixel gap in each 40-pixel step.
    EXPECT_EQ(b.lblPos[c.n]->Width(), 33);
    EXPECT_EQ(b.lblPPos[c.n]->Height(), 33);
  }
  for (int n = 1; n <= 25; ++n) {
    EXPECT_EQ(b.lblPos[n]->Caption(), "");
    EXPECT_FALSE(board::IsMarked(*b.lblPos[n]));
    EXPECT_EQ(b.lblPos[n]->Color(), clWhite);
    EXPECT_EQ(b.lblPPos[n]->FontColor(), clSilver);
    EXPECT_EQ(b.lblPPos[n]->Color(), clGray);
  }

  // The cover lies 8 pixels beyond the PC's card on every side, and above it.
  EXPECT_EQ(b.lblHide.Left(), 448 - 8);
  EXPECT_EQ(b.lblHide.Top(), 56 - 8);
  // Four 40-pixel steps reach the last cell's left edge, one 33-pixel cell follows, and 8 pixels
  // on each side add 16: 160 + 33 + 16 = 209.
  EXPECT_EQ(b.lblHide.Width(), 4 * 40 + 33 + 16);
  EXPECT_FALSE(b.lblHide.Visible());
  EXPECT_EQ(b.lblHide.Caption(), "見せないよ");

  struct {
    platform::TButton* button;
    const char* caption;
    bool enabled;
  } buttons[] = {{&b.btnBack, "1つやりなおす", false},
                 {&b.btnClear, "全部消しちゃう", false},
                 {&b.btnStart, "始めるよ！", false},
                 {&b.btnEnd, "証拠隠滅", true},
                 {&b.btnAuto, "お～と", true}};
  for (const auto& c : buttons) {
    EXPECT_EQ(c.button->Caption(), c.caption);
    EXPECT_EQ(c.button->Enabled(), c.enabled) << c.caption;
  }
  EXPECT_EQ(b.rdgMode.Caption(), "思考モード");
  EXPECT_EQ(b.rdgMode.Items(), (std::vector<std::string>{"基盤", "基盤＋α", "基盤＋α’"}));
  EXPECT_EQ(b.rdgMode.ItemIndex(), 0);

  // Letters hidden, G in white.
  for (auto* l : {&b.lblB, &b.lblI, &b.lblN, &b.lblG, &b.lblO}) EXPECT_FALSE(l->Visible());
  EXPECT_EQ(b.lblG.FontColor(), clWhite);
  EXPECT_EQ(b.lblG.Font().Height, -40);

  // Focus order; labels take none, and the keyboard's way onto the card comes last.
  std::vector<std::string> order;
  // Labels are left out of this list, so only controls that take the focus appear, with the card
  // after the buttons.
  for (auto* c : b.TabOrderControls()) order.push_back(c->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"btnBack", "btnClear", "btnStart", "rdgMode", "btnEnd",
                                             "btnAuto", "crsCard"}));
}

TEST_F(WindowTest, ClickOnThePCCardPlacesOnThePlayersCellBeforeAGame) {
  auto& b = Launch();
  Do("click lblPPos7");
  EXPECT_EQ(b.lblPos[7]->Caption(), "1");
  EXPECT_EQ(b.lblPPos[7]->Caption(), "");
}

// With the cover shown, a click aimed at the PC's cell 19 lands on the cover, which counts as cell
// 1. So the first number goes into the player's cell 1 and cell 19 stays empty.
TEST_F(WindowTest, ClickOnACoveredCellLandsOnTheCoverWhichIsCellOne) {
  auto& b = Launch();
  b.lblHide.SetVisible(true);
  Do("click lblPPos19");
  EXPECT_EQ(b.lblPos[1]->Caption(), "1");
  EXPECT_EQ(b.lblPos[19]->Caption(), "");
}

TEST_F(WindowTest, ExitButtonAsksAndOnlyYesCloses) {
  auto& b = Launch();
  Do("click btnEnd", {"click btnRight"});
  EXPECT_FALSE(platform::Application().Terminated());
  Do("click btnEnd", {"close"});
  EXPECT_FALSE(platform::Application().Terminated());
  // The last dialog is the one the close box dismissed, and it still shows the question as asked.
  const auto& d = Fe().Dialogs().back();
  EXPECT_EQ(d.Text("lblSub"), "消しちゃうよ？");
  EXPECT_EQ(d.Text("btnLeft"), "うん");
  EXPECT_EQ(d.Text("btnRight"), "エ～！");
  EXPECT_EQ(d.focused, "btnLeft");
  Do("click btnEnd", {"key btnLeft Enter"});
  EXPECT_TRUE(platform::Application().Terminated());
  (void)b;
}

// A close in play adds nothing to the log after the start lines. No record file appears, because
// no game end was reached.
TEST_F(WindowTest, CloseBoxEndsTheProgramAtOnceInPlayAndWritesNothing) {
  Launch();
  FillAndStart();
  const auto logBefore = LogLines();
  Do("close");
  EXPECT_TRUE(platform::Application().Terminated());
  EXPECT_EQ(LogLines(), logBefore);
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(WindowTest, EscapeClosesNoQuestion) {
  auto& b = Launch();
  // Escape on either button leaves the question open, so the queue needs the third answer to close
  // it. NextNumber staying at 1 shows that the auto-fill did not run.
  Do("click btnAuto", {"key btnLeft Escape", "key btnRight Escape", "click btnRight"});
  EXPECT_EQ(b.NextNumber, 1);
}
