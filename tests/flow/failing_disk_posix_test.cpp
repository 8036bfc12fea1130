// A disk that refuses writes in the middle of a game: the log on a full device, a record
// file whose new copy cannot be written. Each failure is reported where it happens, the
// game keeps the state reached so far, and nothing already on disk is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "board/board.h"
#include "platform/system/ini_file.h"
#include "platform/toolkit/application.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::GameFixture;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

using testsupport::FileSizeLimit;

class FailingDiskTest : public GameFixture {
 protected:
  // No file may grow past the log's present size: its next byte finds no room, as on a
  // full disk. (The log is never opened through a link, so a link to /dev/full cannot
  // stand in for the disk.)
  void FillTheDiskUnderTheLog() { full_.emplace(fs::file_size(LogPath())); }
  void MakeRoom() { full_.reset(); }
  int MarkedCells(bool pc) {
    return testsupport::CountMarked(pc ? Body().PPosCells : Body().PosCells);
  }
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
      names.insert(entry.path().filename().string());
    return names;
  }
  void EndGame(int yours, int pcs) {
    Body().YourBingo = yours;
    Body().PCBingo = pcs;
    Fe().Queue("click btnCenter");
    platform::Application().Dispatch([&] { Body().FinishGame(); });
    EXPECT_EQ(Fe().Pending(), 0u);
  }

  std::optional<FileSizeLimit> full_;
};

TEST_F(FailingDiskTest, FullDiskInPlayStopsEachCallAndTheQuitAtTheirFirstWrite) {
  WriteIni("[MODE0]\r\nWIN=3\r\n");
  const std::string record = ReadBytes(IniPath());
  auto& b = Launch();
  FillAndStart();
  const std::string log = ReadBytes(LogPath());
  FillTheDiskUnderTheLog();

  // A call: nothing is marked and the PC does not reply.
  const int cell = CellOf(1);
  Do("click lblPos" + std::to_string(cell));
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_NE(Fe().ErrorBoxes()[0].find("ファイルが大きすぎます"), std::string::npos) << Fe().ErrorBoxes()[0];
  EXPECT_NE(Fe().ErrorBoxes()[0].find(files::kLogFileName), std::string::npos);
  EXPECT_EQ(MarkedCells(false), 0);
  EXPECT_EQ(MarkedCells(true), 0);

  // A quit: the game stays in play as it was.
  Do("click btnStart", {"click btnLeft"});
  ASSERT_EQ(Fe().ErrorBoxes().size(), 2u);
  EXPECT_TRUE(b.Started);
  EXPECT_FALSE(b.Finished);
  EXPECT_EQ(b.btnStart.Caption(), "やめやめっ！");
  EXPECT_TRUE(b.lblHide.Visible());

  // Room again: the same call goes through, after the lines the log already held.
  MakeRoom();
  Do("click lblPos" + std::to_string(cell));
  EXPECT_EQ(Fe().ErrorBoxes().size(), 2u);
  EXPECT_TRUE(board::IsMarked(*b.lblPos[cell]));
  EXPECT_EQ(ReadBytes(LogPath()).substr(0, log.size()), log);
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "You:" + std::to_string(cell) + "-1");
  EXPECT_EQ(ReadBytes(IniPath()), record);
}

TEST_F(FailingDiskTest, FullDiskAtTheGameEndStopsBeforeTheCounterAndANewStartRecovers) {
  WriteIni("[MODE0]\r\nWIN=3\r\n");
  const std::string record = ReadBytes(IniPath());
  auto& b = Launch();
  FillAndStart();
  FillTheDiskUnderTheLog();
  const std::size_t dialogs = Fe().Dialogs().size();
  EndGame(5, 0);

  // The log opened, the cover went and the notice was shown; its outcome line found no
  // room, so neither the counter nor the button changed.
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_NE(Fe().ErrorBoxes()[0].find("ファイルが大きすぎます"), std::string::npos);
  EXPECT_EQ(Fe().Dialogs().size(), dialogs + 1);
  EXPECT_TRUE(b.Finished);
  EXPECT_FALSE(b.lblHide.Visible());
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：3");
  EXPECT_EQ(b.btnStart.Caption(), "やめやめっ！");
  EXPECT_EQ(ReadBytes(IniPath()), record);

  // The game is over: the button resets, and the next start begins a new log.
  MakeRoom();
  Do("click btnStart");
  EXPECT_FALSE(b.Started);
  FillAndStart();
  EXPECT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_EQ(LogLines().size(), 3u);
  EndGame(5, 0);
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：4");
  EXPECT_EQ(platform::TIniFile(IniPath()).ReadInteger("MODE0", "WIN", 0), 4);
}

// The disk fills up as the start writes the PC's card line: the card drawn for it stays
// on the (covered) PC's cells, and the next start must draw a whole new card over it,
// not keep part of it.
TEST_F(FailingDiskTest, StartThatFailsAtTheCardLineIsFollowedByAWholeNewCard) {
  auto& b = Launch();
  Do("click btnAuto", {"click btnLeft"});
  {
    // "名無しさん　Start!" and "Mod1" take 26 bytes with their line ends; the card
    // line does not fit after them.
    FileSizeLimit limit(30);
    Do("click btnStart", {"click btnLeft"});
  }
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_NE(Fe().ErrorBoxes()[0].find("ファイルが大きすぎます"), std::string::npos) << Fe().ErrorBoxes()[0];
  EXPECT_FALSE(b.Started);
  EXPECT_EQ(b.btnStart.Caption(), "始めるよ！");

  for (int start = 0; start < 5; ++start) {
    Do("click btnStart", {"click btnLeft", "click btnLeft"});
    ASSERT_TRUE(b.Started);
    std::set<int> numbers;
    for (int k = 1; k <= 25; ++k) numbers.insert(PCNumber(k));
    EXPECT_EQ(numbers.size(), 25u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 25);
    const auto log = LogLines();
    ASSERT_EQ(log.size(), 3u);
    ASSERT_EQ(log[2].size(), 25u);
    for (int k = 1; k <= 25; ++k) EXPECT_EQ(log[2][k - 1] - 'A' + 1, PCNumber(k)) << k;
    EXPECT_EQ(MarkedCells(true), 0);
    // Quit, and fail the next start the same way.
    Do("click btnStart", {"click btnLeft"});
    Do("click btnAuto", {"click btnLeft"});
    FileSizeLimit limit(30);
    Do("click btnStart", {"click btnLeft"});
    ASSERT_FALSE(b.Started);
  }
  EXPECT_EQ(Fe().ErrorBoxes().size(), 6u);
}

// The record's new copy cannot be written: the file is larger than the disk lets any
// file grow, while the log is small enough.
TEST_F(FailingDiskTest, RecordThatCannotBeRewrittenStaysAsItWas) {
  WriteIni("; " + std::string(64 * 1024, 'p') + "\r\n[MAIN]\r\nNAME=花子\r\n[MODE0]\r\nWIN=3\r\n");
  const std::string record = ReadBytes(IniPath());
  const std::set<std::string> onlyRecord = {files::kRecordFileName, ".Bingo.ini.lock"};
  FileSizeLimit limit(4096);

  // At start-up: a new name cannot be stored; the start-up stops there.
  auto& b = Launch({"type edtName 太郎", "key edtName Enter"});
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_NE(
      Fe().ErrorBoxes()[0].find(IniPath() + " に書き込めませんでした: ファイルが大きすぎます"),
      std::string::npos)
      << Fe().ErrorBoxes()[0];
  EXPECT_EQ(b.PlayerName, "太郎");
  EXPECT_EQ(b.lblYourName.Caption(), "");
  EXPECT_EQ(ReadBytes(IniPath()), record);
  EXPECT_EQ(Listing(), onlyRecord);

  // At a game end: the counter shows the win, the file keeps the old count, and the log
  // has the outcome but not the closing line.
  FillAndStart();
  EndGame(5, 0);
  ASSERT_EQ(Fe().ErrorBoxes().size(), 2u);
  EXPECT_NE(Fe().ErrorBoxes()[1].find("ファイルが大きすぎます"), std::string::npos);
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：4");
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines().back(), "勝ち");
  EXPECT_EQ(b.btnStart.Caption(), "やめやめっ！");
  EXPECT_EQ(ReadBytes(IniPath()), record);
  EXPECT_EQ(Listing(), (std::set<std::string>{files::kRecordFileName, ".Bingo.ini.lock",
                                              files::kLogFileName}));
}

}  // namespace
