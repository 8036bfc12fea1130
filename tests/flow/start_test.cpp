// Starting, quitting and resetting a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "board/board.h"
#include "flow/start_tables.h"
#include "support/game_fixture.h"

using testsupport::CountMarked;
using testsupport::GameFixture;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Adds nothing to GameFixture; each test drives the game through the fixture's Launch, Do,
// LogLines and the shown form fields.
class StartTest : public GameFixture {};

// The cover captions as a set, so a shown caption is checked by membership and the six captions
// seen are compared as a whole.
const std::set<std::string> kCoverCaptions(std::begin(ui::start::kCoverCaptions),
                                           std::end(ui::start::kCoverCaptions));

TEST_F(StartTest, StartBeginsTheLogAndDrawsThePCCardUnderTheCover) {
  auto& b = Launch({"type edtName 太郎", "key edtName Enter"});
  Do("select rdgMode 1");
  Do("click btnAuto", {"click btnLeft"});
  // The first answer confirms the start and the second picks the turn order; btnLeft ("先っ！") lets
  // the player call first, so neither card has a mark yet.
  Do("click btnStart", {"click btnLeft", "click btnLeft"});

  const auto& dialogs = Fe().Dialogs();
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[dialogs.size() - 2].Text("lblSub"), "開始するよ？");
  EXPECT_EQ(dialogs.back().Text("lblSub"), "太郎さんはどっちにするの？");
  EXPECT_EQ(dialogs.back().Text("btnLeft"), "先っ！");
  EXPECT_EQ(dialogs.back().Text("btnRight"), "後ぉ…");

  const auto log = LogLines();
  // With the player first the log holds only the name line, the mode line and the PC's card line;
  // a PC-first start adds a fourth line.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "太郎さん\u3000Start!");
  // Selecting item 1 of rdgMode is what produces this mode line.
  EXPECT_EQ(log[1], "Mod2");
  // The card line decodes to the PC's card as drawn, each letter once.
  ASSERT_EQ(log[2].size(), 25u);
  std::set<char> letters(log[2].begin(), log[2].end());
  EXPECT_EQ(letters.size(), 25u);
  // Each letter stands for the number in that PC cell counted from 'A' as 1, so 'C' in position k
  // means PCNumber(k) is 3.
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(log[2][k - 1] - 'A' + 1, PCNumber(k));
  // Raw bytes: the ideographic space is 0x81 0x40, lines end in CR LF.
  const std::string bytes = ReadBytes(LogPath());
  // Matching the name line's tail and the mode line in one run also checks that nothing but CR LF
  // stands between them.
  EXPECT_NE(bytes.find("\x82\xb3\x82\xf1\x81\x40Start!\r\nMod2\r\n"), std::string::npos);

  EXPECT_TRUE(b.Started);
  EXPECT_FALSE(b.Finished);
  EXPECT_TRUE(b.lblHide.Visible());
  EXPECT_TRUE(kCoverCaptions.count(b.lblHide.Caption()));
  // While a game runs, only btnStart stays enabled, now captioned as the quit button.
  EXPECT_FALSE(b.rdgMode.Enabled());
  EXPECT_FALSE(b.btnBack.Enabled());
  EXPECT_FALSE(b.btnClear.Enabled());
  EXPECT_FALSE(b.btnAuto.Enabled());
  EXPECT_TRUE(b.btnStart.Enabled());
  EXPECT_EQ(b.btnStart.Caption(), "やめやめっ！");
  EXPECT_EQ(CountMarked(b.PPosCells), 0);
  for (int l = 1; l <= 12; ++l) EXPECT_EQ(b.YourLines[l] + b.PCLines[l], 0);
}

TEST_F(StartTest, DeclinedStartChangesNothing) {
  auto& b = Launch();
  // A known log written beforehand shows that a declined start does not rewrite the file.
  WriteBytes(LogPath(), "old game\r\n");
  Do("click btnAuto", {"click btnLeft"});
  for (const char* answer : {"click btnRight", "close"}) {
    Do("click btnStart", {answer});
    EXPECT_EQ(ReadBytes(LogPath()), "old game\r\n");
    EXPECT_FALSE(b.Started);
    EXPECT_FALSE(b.lblHide.Visible());
    // An empty first PC label means the PC card was never dealt.
    EXPECT_EQ(b.lblPPos[1]->Caption(), "");
    EXPECT_TRUE(b.btnAuto.Enabled());
    EXPECT_EQ(b.btnStart.Caption(), "始めるよ！");
  }
}

// The turn-order question: only "後ぉ…" lets the PC call first.
TEST_F(StartTest, TurnOrderAnswers) {
  struct {
    const char* answer;
    bool pcFirst;
  } cases[] = {{"click btnLeft", false}, {"close", false}, {"click btnRight", true}};
  auto& b = Launch();
  for (const auto& c : cases) {
    // A quit leaves btnStart disabled until btnAuto is used again, so every round repeats it.
    Do("click btnAuto", {"click btnLeft"});
    Do("click btnStart", {"click btnLeft", c.answer});
    const auto log = LogLines();
    // The PC's opening call adds exactly one "PC:" line and marks one cell on each card.
    EXPECT_EQ(log.size(), c.pcFirst ? 4u : 3u) << c.answer;
    EXPECT_EQ(CountMarked(b.PPosCells), c.pcFirst ? 1 : 0);
    EXPECT_EQ(CountMarked(b.PosCells), c.pcFirst ? 1 : 0);
    Do("click btnStart", {"click btnLeft"});  // quit
  }
}

TEST_F(StartTest, PCOpeningCallIsADiagonalCellMarkedOnBothCards) {
  auto& b = Launch();
  const std::set<int> diagonal = {1, 5, 7, 9, 13, 17, 19, 21, 25};
  std::map<int, int> seen;
  // 300 games make a missed cell very unlikely: a corner comes up with chance 1/21, about 14 times
  // in 300, and misses all 300 with chance near (20/21)^300, about 5e-7.
  for (int game = 0; game < 300; ++game) {
    Do("click btnAuto", {"click btnLeft"});
    Do("click btnStart", {"click btnLeft", "click btnRight"});
    int pcCell = 0, yourCell = 0;
    for (int i = 1; i <= 25; ++i) {
      if (board::IsMarked(*b.PPosCells[i])) pcCell = i;
      if (board::IsMarked(*b.PosCells[i])) yourCell = i;
    }
    ASSERT_TRUE(diagonal.count(pcCell)) << pcCell;
    ASSERT_NE(yourCell, 0);
    // The PC's call marks the same number on the player's card, wherever it sits there.
    EXPECT_EQ(b.PPosCells[pcCell]->Caption(), b.PosCells[yourCell]->Caption());
    const auto log = LogLines();
    EXPECT_EQ(log.back(), "PC:" + std::to_string(pcCell) + "-" + b.PPosCells[pcCell]->Caption());
    for (int l = 1; l <= 12; ++l) {
      bool throughPC = false, throughYou = false;
      for (int k = 0; k < 5; ++k) {
        throughPC |= board::kLineCells[l][k] == pcCell;
        throughYou |= board::kLineCells[l][k] == yourCell;
      }
      EXPECT_EQ(b.PCLines[l], throughPC ? 1 : 0);
      EXPECT_EQ(b.YourLines[l], throughYou ? 1 : 0);
    }
    seen[pcCell] += 1;
    Do("click btnStart", {"click btnLeft"});
  }
  EXPECT_EQ(seen.size(), diagonal.size());
  // From the table at the end, cell 13 takes draws 0 to 4 and cell 1 only draw 17, so about 71
  // against 14 in 300 games.
  EXPECT_GT(seen[13], seen[1]);  // 5/21 against 1/21
}

TEST_F(StartTest, QuitWritesEndAndEmptiesBothCards) {
  auto& b = Launch();
  FillAndStart(false);
  Do("click btnStart", {"click btnRight"});  // "イヤ": the game goes on
  EXPECT_TRUE(b.Started);
  EXPECT_FALSE(b.Finished);
  Do("click btnStart", {"click btnLeft"});
  EXPECT_EQ(Fe().Dialogs().back().Text("lblSub"), "もうやめるの？");
  const std::string bytes = ReadBytes(LogPath());
  // "End" follows a CR LF and has no line end after it.
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "\r\nEnd");
  EXPECT_FALSE(b.Started);
  EXPECT_TRUE(b.Finished);
  EXPECT_EQ(b.NextNumber, 1);
  EXPECT_FALSE(b.btnBack.Enabled());
  EXPECT_FALSE(b.btnClear.Enabled());
  // The start button stays disabled after a quit until the card is filled again.
  EXPECT_FALSE(b.btnStart.Enabled());
  EXPECT_TRUE(b.btnAuto.Enabled());
  EXPECT_TRUE(b.rdgMode.Enabled());
  EXPECT_FALSE(b.lblHide.Visible());
  EXPECT_EQ(b.btnStart.Caption(), "始めるよ！");
  // Both cards are cleared back to their idle colours: the player's black on white, the PC's
  // silver on gray.
  for (int i = 1; i <= 25; ++i) {
    EXPECT_EQ(b.lblPos[i]->Caption(), "");
    EXPECT_EQ(b.lblPos[i]->FontColor(), platform::clBlack);
    EXPECT_EQ(b.lblPos[i]->Color(), platform::clWhite);
    EXPECT_EQ(b.lblPPos[i]->Caption(), "");
    EXPECT_EQ(b.lblPPos[i]->FontColor(), platform::clSilver);
    EXPECT_EQ(b.lblPPos[i]->Color(), platform::clGray);
  }
  // The next start replaces the whole log.
  FillAndStart();
  EXPECT_EQ(LogLines().size(), 3u);
  EXPECT_EQ(ReadBytes(LogPath()).find("End"), std::string::npos);
}

TEST_F(StartTest, ResetAfterTheEndAsksNothingAndKeepsFinished) {
  auto& b = Launch();
  FillAndStart();
  PlayToEnd();
  const std::size_t dialogs = Fe().Dialogs().size();
  const auto log = LogLines();
  // No dialog answers are given, and the unchanged dialog count shows that none was opened.
  Do("click btnStart");
  EXPECT_EQ(Fe().Dialogs().size(), dialogs);
  EXPECT_FALSE(b.Started);
  EXPECT_TRUE(b.Finished);
  EXPECT_EQ(b.btnStart.Caption(), "始めるよ！");
  EXPECT_FALSE(b.btnStart.Enabled());
  EXPECT_TRUE(b.btnAuto.Enabled());
  EXPECT_EQ(b.lblPPos[3]->Caption(), "");
  for (auto* l : {&b.lblB, &b.lblI, &b.lblN, &b.lblG, &b.lblO}) EXPECT_FALSE(l->Visible());
  // The reset after the end writes nothing to the log.
  EXPECT_EQ(LogLines(), log);
  FillAndStart();
  // Finished is cleared only by the next start, not by the reset.
  EXPECT_FALSE(b.Finished);
}

TEST_F(StartTest, EachCoverCaptionAboutOneTimeInSix) {
  auto& b = Launch();
  std::map<std::string, int> seen;
  constexpr int kStarts = 600;
  for (int i = 0; i < kStarts; ++i) {
    FillAndStart();
    seen[b.lblHide.Caption()] += 1;
    Do("click btnStart", {"click btnLeft"});
  }
  // All six captions must appear at least once in 600 starts.
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [caption, count] : seen) {
    EXPECT_TRUE(kCoverCaptions.count(caption)) << caption;
    // Binomial(600, 1/6): 100 ± 9; 55..145 is five standard deviations.
    EXPECT_GT(count, 55) << caption;
    EXPECT_LT(count, 145) << caption;
  }
}

TEST_F(StartTest, LogThatCannotBeCreatedStopsTheStartAfterTheCover) {
  auto& b = Launch();
  // The cover is already drawn when the rewrite fails, so it stays up while the PC card stays
  // empty.
  std::filesystem::create_directory(LogPath());  // the rewrite fails
  Do("click btnAuto", {"click btnLeft"});
  Do("click btnStart", {"click btnLeft"});
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  // The error box names the log file.
  EXPECT_NE(Fe().ErrorBoxes()[0].find(files::kLogFileName), std::string::npos);
  EXPECT_TRUE(b.lblHide.Visible());
  EXPECT_TRUE(kCoverCaptions.count(b.lblHide.Caption()));
  EXPECT_EQ(b.lblPPos[1]->Caption(), "");
  EXPECT_FALSE(b.Started);
  EXPECT_EQ(b.btnStart.Caption(), "始めるよ！");
  // The next click asks again.
  std::filesystem::remove(LogPath());
  FillAndStart();
  EXPECT_TRUE(b.Started);
}

// A log removed in the middle of a game is said once; the quit goes on, and the next
// start begins a new log.
TEST_F(StartTest, LogRemovedBeforeAQuitIsSaidOnceAndTheNextStartLogsAgain) {
  auto& b = Launch();
  FillAndStart();
  std::filesystem::remove(LogPath());
  Do("click btnStart", {"click btnLeft"});
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_FALSE(b.Started);
  // The quit does not create a new file just to write "End".
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
  Do("click btnAuto", {"click btnLeft"});
  FillAndStart();
  EXPECT_TRUE(b.Started);
  EXPECT_EQ(LogLines().size(), 3u);
  // The new log takes the next start's lines, and no further error box appears.
  EXPECT_EQ(Fe().ErrorBoxes().size(), 1u);
}

// The PC's opening call: each draw of 0 to 20 against its cell; the centre most often,
// the corners least.
TEST(OpeningCall, EachDrawPicksItsCell) {
  // Draws 0 to 4 go to the centre, three draws each to 7, 9, 17 and 19, and one each to the
  // corners 1, 5, 21 and 25, 21 draws in all.
  constexpr int kCellOfDraw[21] = {13, 13, 13, 13, 13, 7,  7, 7, 9,  9, 9,
                                   17, 17, 17, 19, 19, 19, 1, 5, 21, 25};
  for (int draw = 0; draw <= 20; ++draw)
    EXPECT_EQ(ui::start::OpeningCell(draw), kCellOfDraw[draw]) << "draw " << draw;
}
