// Playing by keys alone: the card's cursor, the focus between steps, and a whole game
// driven through the keyboard model every front end shares.
#include <gtest/gtest.h>

#include "board/board.h"
#include "platform/system/random.h"
#include "platform/toolkit/application.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

namespace {

class KeyboardTest : public GameFixture {
 protected:
  // One key press on whatever has the focus in the window that takes input.
  void Key(const std::string& key, std::initializer_list<std::string> answers = {}) {
    Do("key " + Fe().InputForm()->Name() + " " + key, answers);
  }
  // Walks the cursor to `cell` with the arrow keys, from wherever it is.
  void MoveTo(int cell) {
    auto& c = Body().crsCard;
    while ((c.Cursor() - 1) / 5 < (cell - 1) / 5) Key("Down");
    while ((c.Cursor() - 1) / 5 > (cell - 1) / 5) Key("Up");
    while (c.Cursor() < cell) Key("Right");
    while (c.Cursor() > cell) Key("Left");
  }
  std::string Focused() {
    auto* c = Body().ActiveControl();
    return c ? c->Name() : "";
  }
  // A whole game with the keys alone: the card filled in the order of a walk, the game
  // started, then the player's cells called in the order of their numbers.
  void PlayByKeys(const std::vector<int>& placement) {
    for (int cell : placement) {
      MoveTo(cell);
      Key("Space");
    }
    EXPECT_EQ(Focused(), "btnStart") << "the start button follows a full card";
    Key("Enter", {"key frmSub Enter", "key frmSub Enter"});  // 開始するよ？ うん; 先っ！
    for (int n = 1; n <= 25 && !Body().Finished; ++n) {
      const int cell = CellOf(n);
      if (board::IsMarked(*Body().lblPos[cell])) continue;
      ASSERT_EQ(Focused(), "crsCard");
      MoveTo(cell);
      // The result notice, should this call end the game, is answered with Enter.
      try {
        Fe().Queue("key frmSub Enter");
        Fe().Apply(*platform::script::ParseLine("key frmBody Enter", 0));
        Fe().ClearQueue();
      } catch (const platform::script::ScriptError& e) {
        FAIL() << e.message;
      }
    }
  }
};

std::vector<int> RowByRow() {
  std::vector<int> cells;
  for (int i = 1; i <= 25; ++i) cells.push_back(i);
  return cells;
}

}  // namespace

TEST_F(KeyboardTest, CursorMovesWithinTheCardAndStopsAtItsEdges) {
  auto& b = Launch({"key frmSub Enter"});
  auto& c = b.crsCard;
  EXPECT_EQ(Focused(), "crsCard") << "the card takes the focus while numbers are placed";
  struct Step {
    const char* key;
    int cursor;
  } steps[] = {{"Left", 1},  {"Up", 1},   {"Right", 2}, {"End", 5},   {"Right", 5},
               {"Down", 10}, {"Home", 6}, {"Down", 11}, {"Down", 16}, {"Down", 21},
               {"Down", 21}, {"End", 25}, {"Up", 20},   {"Left", 19}};
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(c.Cursor(), s.cursor) << "after " << s.key;
  }
  // Space places the next number in the cell under the cursor, as a click there does.
  Key("Space");
  EXPECT_EQ(b.lblPos[19]->Caption(), "1");
  Key("Enter");  // a number stays where it stands
  EXPECT_EQ(b.lblPos[19]->Caption(), "1");
  EXPECT_EQ(b.NextNumber, 2);
}

TEST_F(KeyboardTest, TabWalksTheButtonsAndEndsOnTheCard) {
  Launch({"key frmSub Enter"});
  // In setup with an empty card only the mode, the exit and the auto-fill buttons are
  // enabled; the card is the last stop, after お～と under it.
  const char* expected[] = {"rdgMode", "btnEnd", "btnAuto", "crsCard", "rdgMode"};
  for (const char* name : expected) {
    Key("Tab");
    EXPECT_EQ(Focused(), name);
  }
  Key("Tab shift");
  EXPECT_EQ(Focused(), "crsCard");
  // Arrows on the mode selector select a mode and show its record; the focus stays.
  Key("Tab");
  Key("Down");
  EXPECT_EQ(Body().rdgMode.ItemIndex(), 1);
  EXPECT_EQ(Body().lblMode.Caption(), "基盤＋αとの戦績");
  EXPECT_EQ(Focused(), "rdgMode");
}

// "key <control> K" is K pressed with that control focused, through the one keyboard
// model: the radio group, the card's cursor and Tab as much as a button or the field.
TEST_F(KeyboardTest, AKeyNamingAControlFocusesItAndGoesThroughTheKeyboardModel) {
  auto& b = Launch({"key edtName Enter"});
  Do("key rdgMode Down");
  EXPECT_EQ(b.rdgMode.ItemIndex(), 1);
  EXPECT_EQ(Focused(), "rdgMode");
  Do("key crsCard Right");
  Do("key crsCard Enter");
  EXPECT_EQ(b.lblPos[2]->Caption(), "1");
  EXPECT_EQ(Focused(), "crsCard");
  Do("key btnAuto Tab");  // the card comes after お～と
  EXPECT_EQ(Focused(), "crsCard");
  Do("key btnClear Space", {"key btnLeft Enter"});  // クリアするよ？ うん
  EXPECT_EQ(b.lblPos[2]->Caption(), "");
}

TEST_F(KeyboardTest, AWholeGameByKeysAloneLogsAsTheMouseDoes) {
  Launch({"key frmSub Enter"});
  PlayByKeys(RowByRow());
  ASSERT_TRUE(Body().Finished);
  const auto keyed = LogLines();
  EXPECT_EQ(Focused(), "btnStart") << "も一度っ！ is the next step after a game";
  // The same game with the mouse, from the same seed: the same log, line for line.
  body_.reset();
  platform::Application().Reset();
  platform::Application().SetFrontEnd(&fe_);
  platform::FixSeed(12345);
  Launch();
  for (int cell = 1; cell <= 25; ++cell) Do("click lblPos" + std::to_string(cell));
  Do("click btnStart", {"click btnLeft", "click btnLeft"});
  PlayToEnd();
  EXPECT_EQ(LogLines(), keyed);
}

TEST_F(KeyboardTest, FocusAfterResetAndQuitIsTheCardNeverTheExitButton) {
  Launch({"key frmSub Enter"});
  PlayByKeys(RowByRow());
  ASSERT_EQ(Focused(), "btnStart");
  Key("Enter");  // も一度っ！: back to setup
  EXPECT_FALSE(Body().Started);
  EXPECT_EQ(Focused(), "crsCard");

  // A quit through the start button: the button is disabled after it.
  Key("Tab");
  Key("Tab");
  Key("Tab");  // rdgMode, btnEnd, btnAuto
  ASSERT_EQ(Focused(), "btnAuto");
  Key("Enter", {"key frmSub Enter"});  // お～とで数字をもらう？ うん
  EXPECT_EQ(Focused(), "btnStart");
  Key("Enter", {"key frmSub Enter", "key frmSub Enter"});
  ASSERT_TRUE(Body().Started);
  EXPECT_EQ(Focused(), "crsCard");
  Key("Tab shift");
  Key("Tab shift");  // btnAuto and rdgMode are disabled in play: btnEnd, btnStart
  ASSERT_EQ(Focused(), "btnStart");
  Key("Enter", {"key frmSub Enter"});  // もうやめるの？ うん
  EXPECT_FALSE(Body().Started);
  EXPECT_EQ(Focused(), "crsCard");
}

TEST_F(KeyboardTest, AQuestionOpensWithItsFirstButtonFocused) {
  Launch({"key frmSub Enter"});
  Key("Tab");
  Key("Tab");
  Key("Tab");
  ASSERT_EQ(Focused(), "btnAuto");
  // Tab moves on to イヤ, and Enter presses it.
  Key("Space", {"key frmSub Tab", "key frmSub Enter"});
  ASSERT_FALSE(Fe().Dialogs().empty());
  EXPECT_EQ(Fe().Dialogs().back().focused, "btnLeft");
  EXPECT_EQ(Body().NextNumber, 1) << "イヤ refused the auto-fill";
  EXPECT_EQ(Focused(), "btnAuto");
}
