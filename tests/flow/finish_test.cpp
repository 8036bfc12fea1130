// The end of a game: the outcome by the counts, the notice, the log, the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/system/file_ops.h"
#include "platform/system/ini_file.h"
#include "platform/toolkit/application.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

class FinishTest : public GameFixture {
 protected:
  // Ends the game in play with the given counts, answering the notice with `answer`.
  void Finish(int yours, int pcs, const char* answer = "click btnCenter") {
    Body().YourBingo = yours;
    Body().PCBingo = pcs;
    Fe().Queue(answer);
    platform::Application().Dispatch([&] { Body().FinishGame(); });
    EXPECT_EQ(Fe().Pending(), 0u);
  }
};

TEST_F(FinishTest, OutcomeByTheCountsAlone) {
  struct {
    int yours, pcs;
    const char* notice;
    const char* comment;
    const char* logLine;
    const char* key;
  } cases[] = {
      {5, 5, "花子さんと五分です。", "まぁ、このくらいで勘弁してあげるよ。", "引き分け", "DRAW"},
      {6, 5, "花子さんの勝ちです。", "まぁ、そこそこやるみたいだね。", "勝ち", "WIN"},
      {5, 6, "花子さんの負けです。", "ダメダメだね。クスクス…", "負け", "LOSE"},
      {5, 4, "花子さんの勝ちです。", "まぁ、そこそこやるみたいだね。", "勝ち", "WIN"},
      {3, 5, "花子さんの負けです。", "ダメダメだね。クスクス…", "負け", "LOSE"},
  };
  auto& b = Launch({"type edtName 花子", "key edtName Enter"});
  int wins = 0, losses = 0, draws = 0;
  for (const auto& c : cases) {
    FillAndStart();
    Finish(c.yours, c.pcs);
    const auto& d = Fe().Dialogs().back();
    EXPECT_EQ(d.Text("lblSub"), c.notice);
    EXPECT_EQ(d.Text("lblSub2"), c.comment);
    EXPECT_EQ(d.Text("btnCenter"), "戻るよ");
    EXPECT_FALSE(d.Shows("btnLeft"));
    const auto log = LogLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], c.logLine);
    EXPECT_EQ(log.back(), "終了");
    wins += std::string(c.key) == "WIN";
    losses += std::string(c.key) == "LOSE";
    draws += std::string(c.key) == "DRAW";
    platform::TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadInteger("MODE0", "WIN", -1), wins ? wins : -1);
    EXPECT_EQ(ini.ReadInteger("MODE0", "LOSE", -1), losses ? losses : -1);
    EXPECT_EQ(ini.ReadInteger("MODE0", "DRAW", -1), draws ? draws : -1);
    EXPECT_TRUE(b.Finished);
    EXPECT_TRUE(b.Started);
    EXPECT_FALSE(b.lblHide.Visible());
    EXPECT_EQ(b.btnStart.Caption(), "も一度っ！");
    EXPECT_TRUE(b.btnStart.Enabled());
    EXPECT_FALSE(b.rdgMode.Enabled());
    Do("click btnStart");
  }
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：2");
  EXPECT_EQ(Counter("lblLose"), "負け負け数：2");
  EXPECT_EQ(Counter("lblDraw"), "引き分け数：1");
}

TEST_F(FinishTest, FirstWinWithNoRecordFileWritesOnlyThatCounter) {
  auto& b = Launch();
  Do("select rdgMode 2");
  FillAndStart();
  Finish(5, 0, "close");  // the close box does what "戻るよ" does
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：1");
  EXPECT_EQ(Counter("lblLose"), "負け負け数：0");
  EXPECT_EQ(testsupport::ReadBytes(IniPath()), "[MODE2]\r\nWIN=1\r\n");
  EXPECT_EQ(b.btnStart.Caption(), "も一度っ！");
}

TEST_F(FinishTest, AModeOutsideTheThreeReadsAndWritesNothing) {
  auto& b = Launch();
  FillAndStart();
  b.rdgMode.SetItemIndex(-1);
  Finish(0, 5);
  EXPECT_EQ(Counter("lblLose"), "負け負け数：1");
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_EQ(LogLines().back(), "終了");
}

TEST_F(FinishTest, ARecordThatCannotBeWrittenStopsBeforeTheClosingLine) {
  auto& b = Launch();
  FillAndStart();
  std::filesystem::create_directory(IniPath());
  Finish(5, 0);
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_NE(Fe().ErrorBoxes()[0].find(files::kRecordFileName), std::string::npos);
  EXPECT_EQ(LogLines().back(), "勝ち");
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：1");
  EXPECT_EQ(b.btnStart.Caption(), "やめやめっ！");
  EXPECT_TRUE(b.Finished);
  // The game is over all the same: the start button now resets.
  Do("click btnStart");
  EXPECT_FALSE(b.Started);
}

// Another copy stopped in the middle of its write (a debugger, a hung disk) keeps the
// record's lock: this copy waits for it as long as a write may take, then gives up with
// the error box rather than write without the lock, and the record keeps the other
// copy's bytes. The game end goes on as for any record it cannot write.
TEST_F(FinishTest, ARecordAnotherCopyKeepsLockedIsNotWrittenWithoutTheLock) {
  WriteIni("[MODE0]\r\nWIN=3\r\n");
  const std::string record = testsupport::ReadBytes(IniPath());
  auto& b = Launch();
  FillAndStart();
  platform::fileops::TFile other = platform::fileops::OpenForUpdate(IniPath());
  ASSERT_TRUE(other.TryLock(true));
  Finish(5, 0);
  EXPECT_EQ(testsupport::ReadBytes(IniPath()), record);
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_NE(Fe().ErrorBoxes()[0].find(IniPath() + " に書き込めませんでした: " +
                                      "ゲームの別のコピーがファイルをロックしたままでした"),
            std::string::npos)
      << Fe().ErrorBoxes()[0];
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：4");
  EXPECT_EQ(LogLines().back(), "勝ち");
  EXPECT_EQ(b.btnStart.Caption(), "やめやめっ！");
  // Once the other copy lets go, the next game end writes again, counting on from what
  // the file holds.
  other = platform::fileops::TFile();
  Do("click btnStart");
  FillAndStart();
  Finish(5, 0);
  EXPECT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_EQ(platform::TIniFile(IniPath()).ReadInteger("MODE0", "WIN", 0), 4);
}

// A log that another copy's game start (or a hand) removed: said once, and the game end
// goes on, notice, record and all.
TEST_F(FinishTest, ALogRemovedDuringTheGameIsSaidOnceAndTheGameEndGoesOn) {
  auto& b = Launch();
  FillAndStart();
  std::filesystem::remove(LogPath());
  const std::size_t dialogs = Fe().Dialogs().size();
  b.YourBingo = 5;
  Fe().Queue("click btnCenter");
  platform::Application().Dispatch([&] { b.FinishGame(); });
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_NE(Fe().ErrorBoxes()[0].find("このゲームはもう記録されません"), std::string::npos)
      << Fe().ErrorBoxes()[0];
  EXPECT_EQ(Fe().Dialogs().size(), dialogs + 1);
  EXPECT_FALSE(b.lblHide.Visible());
  EXPECT_TRUE(b.Finished);
  EXPECT_EQ(platform::TIniFile(IniPath()).ReadInteger("MODE0", "WIN", 0), 1);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}
