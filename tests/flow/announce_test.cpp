// What the player hears: every step announced in the game's words, to every front end
// (the scripted one records them), in the order of the game's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board.h"
#include "platform/toolkit/application.h"
#include "support/game_fixture.h"

namespace {

using testsupport::GameFixture;

std::string Spot(int cell) {
  return std::to_string((cell - 1) / 5 + 1) + "行" + std::to_string((cell - 1) % 5 + 1) + "列";
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

using AnnounceTest = GameFixture;

// Whole games in every turn order: the calls heard are exactly the log's calls, in its
// order, the PC's deciding call included; each PC call names its number and where it
// stands on the player's card; the line count is heard each time it grows; the end once.
TEST_F(AnnounceTest, EveryCallOfTheLogIsHeardInItsOrder) {
  Launch();
  int decidedByPC = 0;
  for (int game = 0; game < 40; ++game) {
    FillAndStart(game % 2 == 0);
    Heard();
    PlayToEnd();
    const std::vector<std::string> heard = Heard();

    std::vector<std::string> expected, calls;
    for (const std::string& line : LogLines()) {
      const auto dash = line.find('-');
      if (StartsWith(line, "You:")) {
        expected.push_back(line.substr(dash + 1) + " を呼びました");
      } else if (StartsWith(line, "PC:")) {
        const std::string number = line.substr(dash + 1);
        expected.push_back("PCが呼んだ数：" + number + " " + Spot(CellOf(std::stoi(number))));
      }
    }
    std::vector<std::string> lines, ends;
    for (const std::string& s : heard) {
      if (s.find("を呼びました") != std::string::npos || StartsWith(s, "PCが呼んだ数："))
        calls.push_back(s);
      else if (StartsWith(s, "揃った列："))
        lines.push_back(s);
      else if (StartsWith(s, "ゲーム終了"))
        ends.push_back(s);
      else
        ADD_FAILURE() << "unexpected: " << s;
    }
    // A game the player opened: the PC's opening call came before the recording.
    if (game % 2 == 1) expected.erase(expected.begin());
    EXPECT_EQ(calls, expected) << "game " << game;
    if (!calls.empty() && StartsWith(calls.back(), "PCが呼んだ数：")) ++decidedByPC;

    // The count heard each time it grew (a call may complete two lines at once), up to
    // the count at the end.
    const int yours = Body().YourBingo;
    int last = 0;
    for (const std::string& s : lines) {
      const int count = std::stoi(s.substr(std::string("揃った列：").size()));
      EXPECT_GT(count, last) << s;
      last = count;
    }
    EXPECT_EQ(last, yours) << "game " << game;
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], "ゲーム終了：揃った列 あなた " + std::to_string(yours) + "、PC " +
                           std::to_string(Body().PCBingo));
    EXPECT_EQ(heard.back(), ends[0]);
    Do("click btnStart");
  }
  EXPECT_GT(decidedByPC, 0);
}

// A call of a marked cell does nothing, and says so.
TEST_F(AnnounceTest, ACallThatDoesNothingSaysSo) {
  auto& b = Launch();
  FillAndStart();
  const int cell = CellOf(1);
  Call(cell);
  Heard();
  Call(cell);
  EXPECT_EQ(Heard(), std::vector<std::string>{"1 は呼んであります"});
  (void)b;
}

// Placing, taking back, clearing, filling, and the card's edge.
TEST_F(AnnounceTest, TheCardsSetupIsHeard) {
  auto& b = Launch();
  Heard();
  Do("click lblPos7");
  Do("click lblPos7");  // a number is there: nothing happens
  Do("click lblPos1");
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"2行2列に 1 を置きました", "1行1列に 2 を置きました"}));
  Do("click btnBack");
  EXPECT_EQ(Heard(), std::vector<std::string>{"2 を戻しました"});
  Do("click btnClear", {"click btnLeft"});
  EXPECT_EQ(Heard(), std::vector<std::string>{"カードを空にしました"});
  Do("click btnAuto", {"click btnLeft"});
  EXPECT_EQ(Heard(), std::vector<std::string>{"お～とで数字を並べました"});
  // The cursor stands at the top left: up and left meet the edge, right moves.
  b.crsCard.SetCursor(1);
  for (unsigned short key : {platform::VK_UP, platform::VK_LEFT, platform::VK_RIGHT})
    platform::Application().Dispatch([&] { b.crsCard.HandleKey(key, {}); });
  EXPECT_EQ(Heard(), (std::vector<std::string>{"カードの端です", "カードの端です"}));
  EXPECT_EQ(b.crsCard.Cursor(), 2);
}

}  // namespace
