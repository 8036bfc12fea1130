// Start-up, the name dialog and the record display, through the scripted user and on
// real files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/exe_path.h"
#include "platform/system/ini_file.h"
#include "platform/system/utf8.h"
#include "platform/toolkit/application.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;
using testsupport::ReadBytes;

class StartupTest : public GameFixture {};

TEST_F(StartupTest, FirstRunOffersDefaultNameWritesNothingAndShowsZeros) {
  auto& body = Launch({"key edtName Enter"});
  ASSERT_EQ(Fe().Dialogs().size(), 1u);
  const auto& d = Fe().Dialogs()[0];
  EXPECT_EQ(d.Text("lblSub"), "あなたのお名前なんてぇの？");
  EXPECT_EQ(d.Text("edtName"), "名無し");
  EXPECT_EQ(d.Text("btnCenter"), "進むよ");
  EXPECT_FALSE(d.Shows("btnLeft"));
  EXPECT_FALSE(d.Shows("lblSub2"));
  EXPECT_EQ(d.focused, "edtName");

  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
  EXPECT_EQ(body.lblYourName.Caption(), "名無しさん");
  EXPECT_EQ(body.lblPCName.Caption(), "短絡的思考知能");
  EXPECT_EQ(body.lblMode.Caption(), "基盤との戦績");
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：0");
  EXPECT_EQ(Counter("lblLose"), "負け負け数：0");
  EXPECT_EQ(Counter("lblDraw"), "引き分け数：0");
  EXPECT_EQ(body.NextNumber, 1);
  EXPECT_FALSE(body.Started);
  EXPECT_EQ(body.AppDir, dir_.Path() + "/");
}

// Typed names: what the window shows, and what the record file then holds.
struct NameCase {
  const char* name;    // the case's name in the test report
  const char* stored;  // NAME in the file before, or nullptr for no file
  const char* typed;
  const char* shown;
  const char* storedAfter;  // nullptr: the file must not exist afterwards
  bool written;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name << ": typed \"" << c.typed << "\"";
}

class NameEntryTest : public GameFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameEntryTest, ShownUntrimmedStoredTrimmed) {
  const NameCase& c = GetParam();
  if (c.stored) WriteIni(std::string("[MAIN]\r\nNAME=") + c.stored + "\r\n");
  const std::string before = c.stored ? ReadBytes(IniPath()) : "";
  auto& body = Launch({std::string("type edtName ") + c.typed, "key edtName Enter"});
  EXPECT_EQ(body.lblYourName.Caption(), std::string(c.shown) + "さん");
  EXPECT_EQ(body.PlayerName, c.shown);
  if (!c.storedAfter) {
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
    return;
  }
  platform::TIniFile ini(IniPath());
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", "?"), c.storedAfter);
  if (!c.written) {
    EXPECT_EQ(ReadBytes(IniPath()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameEntryTest,
    ::testing::Values(NameCase{"NewFile", nullptr, "太郎", "太郎", "太郎", true},
                      NameCase{"EqualOnceTrimmed", "太郎", "  太郎 ", "  太郎 ", "太郎", false},
                      NameCase{"LetterCaseCounts", "taro", "Taro", "Taro", "Taro", true},
                      NameCase{"AllBlanksStoredEmpty", "太郎", "   ", "   ", "", true},
                      NameCase{"DefaultNameWritesNoFile", nullptr, "名無し", "名無し", nullptr,
                               false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, EmptyNameIsShownAloneAndStoredEmpty) {
  WriteIni("[MAIN]\r\nNAME=太郎\r\n");
  // The field opens with its text selected: one Backspace empties it.
  auto& body = Launch({"key edtName Backspace", "key edtName Enter"});
  EXPECT_EQ(body.lblYourName.Caption(), "さん");
  platform::TIniFile ini(IniPath());
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", "?"), "");
}

TEST_F(StartupTest, CloseBoxOnNameDialogKeepsStoredNameAndWritesNothing) {
  WriteIni("[MAIN]\r\nNAME=花子\r\n");
  const std::string before = ReadBytes(IniPath());
  auto& body = Launch({"type edtName 別人", "close"});
  EXPECT_EQ(body.PlayerName, "花子");
  EXPECT_EQ(ReadBytes(IniPath()), before);
}

TEST_F(StartupTest, EnterWithModifiersConfirmsAndEscapeDoesNothing) {
  auto& body = Launch({"type edtName 次郎", "key edtName Escape", "key edtName Enter shift ctrl"});
  EXPECT_EQ(body.PlayerName, "次郎");
}

TEST_F(StartupTest, PresentEmptyNameOpensWithEmptyField) {
  WriteIni("[MAIN]\r\nNAME=\r\n");
  auto& body = Launch({"key edtName Enter"});
  EXPECT_EQ(Fe().Dialogs()[0].Text("edtName"), "");
  EXPECT_EQ(body.lblYourName.Caption(), "さん");
}

TEST_F(StartupTest, NameFieldTakesTenBytesOfCodePage932AndNoEmoji) {
  auto& body = Launch({"type edtName abcdefghijkl", "key edtName Enter"});
  EXPECT_EQ(body.PlayerName, "abcdefghij");
  body_.reset();
  platform::Application().Reset();
  auto& again = Launch({"type edtName あいうえおか", "key edtName Enter"});
  EXPECT_EQ(again.PlayerName, "あいうえお");
  body_.reset();
  platform::Application().Reset();
  auto& third = Launch({"type edtName a😀b\tc", "key edtName Enter"});
  EXPECT_EQ(third.PlayerName, "abc");
}

// Text that arrives in one piece, pasted or committed by an input method: the field
// keeps what fits of it and drops only the characters it refuses.
TEST_F(StartupTest, PastedNameKeepsThePartThatFits) {
  struct Case {
    std::vector<std::string> lines;
    std::string name;
  };
  const Case cases[] = {
      {{"paste edtName abcdefghijkl"}, "abcdefghij"},
      {{"paste edtName あいうえおか"}, "あいうえお"},  // six kana from an input method
      {{"paste edtName abcdefghiあ"}, "abcdefghi"},    // never half a character
      {{"paste edtName 田中\t花子"}, "田中花子"},      // a refused character only
      {{"paste edtName a😀b"}, "ab"},
      {{"type edtName ab", "paste edtName あいうえお"}, "abあいうえ"},  // after typing
      {{"paste edtName \x01"}, "名無し"},  // nothing to keep: the field is unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    body_.reset();
    platform::Application().Reset();
    std::filesystem::remove(IniPath());
    for (const std::string& line : c.lines) Fe().Queue(line);
    auto& body = Launch({"key edtName Enter"});
    EXPECT_EQ(body.PlayerName, c.name);
  }
}

TEST_F(StartupTest, WriteErrorAtStartUpIsReportedAndWindowStillWorks) {
  // A directory where the record file should be makes every write fail.
  std::filesystem::create_directory(IniPath());
  auto& body = Launch({"type edtName 新しい名前", "key edtName Enter"});
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  EXPECT_NE(Fe().ErrorBoxes()[0].find(files::kRecordFileName), std::string::npos);
  EXPECT_EQ(body.lblYourName.Caption(), "");
  EXPECT_EQ(Counter("lblWin"), "");
  EXPECT_EQ(body.PlayerName, "新しい名前");
  EXPECT_EQ(body.NextNumber, 1);
  Do("click lblPos1");
  EXPECT_EQ(body.lblPos[1]->Caption(), "1");
}

// The program's folder has a name in bytes that are no UTF-8 (code page 932 here, as an
// archive from another system leaves it): the error box names it in text it can draw,
// every byte kept as an escape.
TEST_F(StartupTest, ErrorBoxShowsAPathThatIsNoUtf8AsEscapes) {
  const std::string folder = dir_.File("\x83Q\x81[\x83\x80");  // "ゲーム"
  std::filesystem::create_directory(folder);
  platform::SetExeFullPathOverride(folder + "/bingo");
  std::filesystem::create_directory(folder + "/" + files::kRecordFileName);
  Launch({"type edtName 新しい名前", "key edtName Enter"});
  ASSERT_EQ(Fe().ErrorBoxes().size(), 1u);
  const std::string& message = Fe().ErrorBoxes()[0];
  EXPECT_TRUE(platform::utf8::IsValid(message)) << message;
  EXPECT_NE(message.find(std::string("/\\x83Q\\x81[\\x83\\x80/") + files::kRecordFileName),
            std::string::npos)
      << message;
}

// The record display for each mode, with and without its section.
TEST_F(StartupTest, SelectingAModeShowsItsRecordReadAfresh) {
  WriteIni("[MODE0]\r\nWIN=3\r\nLOSE=2\r\nDRAW=1\r\n[mode2]\r\nwin=0x10\r\n");
  auto& body = Launch();
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：3");
  struct {
    int mode;
    const char* heading;
    const char* win;
    const char* lose;
  } cases[] = {
      {1, "基盤＋αとの戦績", "勝ち乗り数：0", "負け負け数：0"},
      {2, "基盤＋α’との戦績", "勝ち乗り数：16", "負け負け数：0"},
      {0, "基盤との戦績", "勝ち乗り数：3", "負け負け数：2"},
  };
  for (const auto& c : cases) {
    Do("select rdgMode " + std::to_string(c.mode));
    EXPECT_EQ(body.lblMode.Caption(), c.heading);
    EXPECT_EQ(Counter("lblWin"), c.win);
    EXPECT_EQ(Counter("lblLose"), c.lose);
  }
  // No copy is held: a change on disk shows at the next selection.
  WriteIni("[MODE0]\r\nWIN=9\r\n");
  Do("select rdgMode 0");
  EXPECT_EQ(Counter("lblWin"), "勝ち乗り数：9");
}
