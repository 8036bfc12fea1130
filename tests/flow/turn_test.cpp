// One turn: the player's call, the PC's reply, the letters and the end test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "board/board.h"
#include "opponent/modes.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

class TurnTest : public GameFixture {
 protected:
  // Checks the invariants of a game in play: each number marked on both cards or on
  // neither, and every tally equal to the marked cells of its line.
  void ExpectConsistent() {
    auto& b = Body();
    for (int n = 1; n <= 25; ++n) {
      int yours = CellOf(n), pcs = 0;
      for (int i = 1; i <= 25; ++i)
        if (PCNumber(i) == n) pcs = i;
      EXPECT_EQ(board::IsMarked(*b.PosCells[yours]), board::IsMarked(*b.PPosCells[pcs])) << n;
    }
    for (int l = 1; l <= 12; ++l) {
      int yours = 0, pcs = 0;
      for (int c : board::kLineCells[l]) {
        yours += board::IsMarked(*b.PosCells[c]);
        pcs += board::IsMarked(*b.PPosCells[c]);
      }
      EXPECT_EQ(b.YourLines[l], yours) << "line " << l;
      EXPECT_EQ(b.PCLines[l], pcs) << "line " << l;
    }
  }

 public:
  // The player's lines whose five cells are marked, read off the card itself.
  int CompleteLinesOnCard() {
    int n = 0;
    for (int l = 1; l <= 12; ++l) {
      bool complete = true;
      for (int c : board::kLineCells[l])
        complete = complete && board::IsMarked(*Body().PosCells[c]);
      n += complete;
    }
    return n;
  }
  // The letters shown, which must be the first ones, in order.
  int LettersShown() {
    auto& b = Body();
    int n = 0;
    for (const auto* l : {&b.lblB, &b.lblI, &b.lblN, &b.lblG, &b.lblO}) {
      if (!l->Visible()) break;
      ++n;
    }
    return n;
  }

 protected:
  int Marked() { return testsupport::CountMarked(Body().PosCells); }
};

TEST_F(TurnTest, ACallMarksBothCardsAndThePCReplies) {
  auto& b = Launch();
  FillAndStart();
  Call(8);
  EXPECT_TRUE(board::IsMarked(*b.lblPos[8]));
  EXPECT_EQ(Marked(), 2);
  ExpectConsistent();
  const auto log = LogLines();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[3], "You:8-" + b.lblPos[8]->Caption());
  EXPECT_EQ(log[4], "PC:" + std::to_string(b.PCChoice) + "-" + b.lblPPos[b.PCChoice]->Caption());
}

TEST_F(TurnTest, AMarkedCellOrTheCoverOnlyLogsAYouLine) {
  auto& b = Launch();
  FillAndStart();
  Call(8);
  const auto before = LogLines();
  Call(8);
  auto log = LogLines();
  ASSERT_EQ(log.size(), before.size() + 1);
  EXPECT_EQ(log.back(), "You:8-" + b.lblPos[8]->Caption());
  EXPECT_EQ(Marked(), 2);
  // The cover is cell 1: it plays the player's cell 1.
  Do("click lblHide");
  log = LogLines();
  EXPECT_EQ(log[before.size() + 1], "You:1-" + b.lblPos[1]->Caption());
  EXPECT_TRUE(board::IsMarked(*b.lblPos[1]));
  ExpectConsistent();
}

TEST_F(TurnTest, WholeGamesKeepBothCardsConsistentInEveryMode) {
  auto& b = Launch();
  for (int mode = 0; mode < opponent::kModeCount; ++mode) {
    for (int game = 0; game < 20; ++game) {
      Do("select rdgMode " + std::to_string(mode));
      FillAndStart(game % 2 == 0);
      for (int n = 25; n >= 1 && !b.Finished; --n) {
        const int cell = CellOf(n);
        if (board::IsMarked(*b.lblPos[cell])) continue;
        Call(cell);
        ExpectConsistent();
      }
      ASSERT_TRUE(b.Finished);
      const auto log = LogLines();
      EXPECT_EQ(log[1], opponent::kModes[mode].log_line);
      EXPECT_EQ(log.back(), "終了");
      Do("click btnStart");
    }
  }
  EXPECT_TRUE(Fe().ErrorBoxes().empty());
}

TEST_F(TurnTest, LettersFollowTheCompleteLinesSeveralAtOnce) {
  auto& b = Launch();
  FillAndStart();
  // Put the player two cells short of four lines through the centre, as far as the
  // tallies go, by marking by hand; then the centre call completes them at once.
  for (int line : {1, 2, 3, 8})
    for (int c : board::kLineCells[line])
      if (c != 13 && !board::IsMarked(*b.PosCells[c])) {
        board::MarkCell(*b.PosCells[c]);
        b.TallyCell(c, board::kSideYou);
      }
  ASSERT_EQ(b.YourBingo, 0);
  Call(13);
  EXPECT_TRUE(b.lblB.Visible());
  EXPECT_TRUE(b.lblI.Visible());
  EXPECT_TRUE(b.lblN.Visible());
  EXPECT_TRUE(b.lblG.Visible());
  EXPECT_FALSE(b.lblO.Visible());
}

// Right after every call, the PC's reply included, and while the result notice is open
// (a game won on the player's own call shows its last letter there), the letters show
// the player's complete lines.
TEST_F(TurnTest, LettersShowTheCompleteLinesRightAfterEachCall) {
  struct NoticeWatch : platform::script::ScriptListener {
    TurnTest* test;
    int notices = 0;
    void DialogOpened(const platform::TForm&, const platform::script::DialogSnapshot& s) override {
      if (!s.Shows("lblSub2")) return;
      ++notices;
      EXPECT_EQ(test->LettersShown(), std::min(5, test->CompleteLinesOnCard()));
    }
  } watch;
  watch.test = this;
  auto& b = Launch();
  Fe().SetListener(&watch);
  for (int game = 0; game < 60; ++game) {
    FillAndStart(game % 2 == 0);
    for (int n = 1; n <= 25 && !b.Finished; ++n) {
      const int cell = CellOf(n);
      if (board::IsMarked(*b.lblPos[cell])) continue;
      Call(cell);
      ASSERT_EQ(LettersShown(), std::min(5, CompleteLinesOnCard())) << "game " << game;
      ASSERT_EQ(LettersShown(), std::min(5, b.YourBingo)) << "game " << game;
    }
    ASSERT_TRUE(b.Finished);
    Do("click btnStart");
  }
  Fe().SetListener(nullptr);
  EXPECT_EQ(watch.notices, 60);
}

// A game ended by the player's call has its "You:" line right before the outcome; one
// ended by the PC's reply has the player's line and then the PC's. Both happen.
TEST_F(TurnTest, TheDecidingCallStandsRightBeforeTheOutcome) {
  auto& b = Launch();
  int byPlayer = 0, byPC = 0;
  for (int game = 0; game < 60; ++game) {
    FillAndStart();
    PlayToEnd();
    const auto log = LogLines();
    ASSERT_GE(log.size(), 6u);
    const std::string& last = log[log.size() - 3];
    const std::string& before = log[log.size() - 4];
    if (last.rfind("You:", 0) == 0) {
      ++byPlayer;
    } else {
      ASSERT_EQ(last.rfind("PC:", 0), 0u) << last;
      EXPECT_EQ(before.rfind("You:", 0), 0u) << before;
      ++byPC;
    }
    Do("click btnStart");
  }
  EXPECT_GT(byPlayer, 0);
  EXPECT_GT(byPC, 0);
  (void)b;
}

// A log that stops being this game's in the middle of it: removed (another copy's game
// start, a hand), or grown by another writer (another copy's game on the same file). The
// first call says so once, every call goes on without logging, none of this game's lines
// goes into the other's file, and the next game start logs again.
TEST_F(TurnTest, ALogTakenAwayDuringTheGameIsSaidOnceAndTheCallsGoOn) {
  struct Case {
    const char* what;
    void (*take)(const std::string& log);
  };
  const Case cases[] = {
      {"removed", [](const std::string& log) { std::filesystem::remove(log); }},
      {"grown by another writer",
       [](const std::string& log) {
         std::ofstream(log, std::ios::binary | std::ios::app) << "PC:13-25\r\n";
       }},
  };
  // What stands at the log's place: nothing, or its bytes.
  const auto at_log = [this]() -> std::optional<std::string> {
    if (!std::filesystem::exists(LogPath())) return std::nullopt;
    return testsupport::ReadBytes(LogPath());
  };
  auto& b = Launch();
  std::size_t boxes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillAndStart();
    c.take(LogPath());
    const std::optional<std::string> left = at_log();
    Call(7);
    EXPECT_EQ(at_log(), left);
    ASSERT_EQ(Fe().ErrorBoxes().size(), ++boxes);
    EXPECT_NE(Fe().ErrorBoxes().back().find("このゲームはもう記録されません"), std::string::npos)
        << Fe().ErrorBoxes().back();
    EXPECT_NE(Fe().ErrorBoxes().back().find(files::kLogFileName), std::string::npos);
    EXPECT_EQ(Marked(), 2);
    Call(8);
    EXPECT_EQ(Marked(), 4);
    EXPECT_EQ(Fe().ErrorBoxes().size(), boxes);
    EXPECT_TRUE(b.Started);
    EXPECT_FALSE(b.Finished);
    EXPECT_EQ(at_log(), left);
    // A quit writes nothing and says nothing more; the next start begins a log again.
    Do("click btnStart", {"click btnLeft"});
    EXPECT_EQ(Fe().ErrorBoxes().size(), boxes);
    EXPECT_FALSE(b.Started);
    EXPECT_EQ(at_log(), left);
  }
  FillAndStart();
  EXPECT_EQ(LogLines().size(), 3u);
  Call(7);
  EXPECT_EQ(LogLines().size(), 5u);
  EXPECT_EQ(Fe().ErrorBoxes().size(), boxes);
}

// With no mode selected the PC still calls, through its last fallback, and the turn
// carries exactly that number over.
TEST_F(TurnTest, ThePCsLastFallbackIsCarriedOverOnce) {
  auto& b = Launch();
  FillAndStart();
  b.rdgMode.SetItemIndex(-1);
  Call(12);
  EXPECT_EQ(Marked(), 2);
  ExpectConsistent();
  EXPECT_EQ(LogLines().back().rfind("PC:", 0), 0u);
}
