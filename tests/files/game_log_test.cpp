// The game log's lines in their exact bytes, and the record file's names.
#include "files/game_log.h"

#include <gtest/gtest.h>

#include "files/record_file.h"
#include "opponent/modes.h"
#include "platform/system/errors.h"
#include "platform/system/text_file.h"
#include "support/temp_dir.h"

using namespace files;

// The log is started with Rewrite and then grown both through AppendLine and through Append, so
// the expected bytes check that each way lays its lines after the earlier ones, each ending in CR
// LF.
TEST(GameLog, AShortGameInExactBytes) {
  testsupport::TempDir dir;
  platform::TTextFile log;
  log.Assign(dir.File(kLogFileName));
  log.Rewrite();
  log.WriteLn(StartLine(""));
  log.WriteLn(*ModeLine(1));
  std::string code;
  // Counting down from 25 to 1 gives one letter per number, with 25 as Y and 1 as A.
  for (unsigned n = 25; n >= 1; --n) AddCardLetter(code, n);
  log.WriteLn(code);
  log.Close();
  AppendLine(log, YourCallLine(13, "7"));
  AppendLine(log, PCCallLine(1, "25"));
  log.Append();
  // Entry 2 of kOutcomes is the one whose log line the expected bytes show as the draw line.
  log.WriteLn(kOutcomes[2].log_line);
  log.WriteLn(kClosingLine);
  log.Close();
  EXPECT_EQ(testsupport::ReadBytes(dir.File(kLogFileName)),
            "\x82\xb3\x82\xf1\x81\x40Start!\r\n"  // さん, ideographic space
            "Mod2\r\n"
            "YXWVUTSRQPONMLKJIHGFEDCBA\r\n"
            "You:13-7\r\n"
            "PC:1-25\r\n"
            "\x88\xf8\x82\xab\x95\xaa\x82\xaf\r\n"  // 引き分け
            "\x8f\x49\x97\xb9\r\n");                // 終了
}

// ModeLine numbers modes from 1 for a mode index from 0, so index 0 gives Mod1; an index outside 0
// to kModeCount-1 gives no line.
TEST(GameLog, LinesAndLetters) {
  EXPECT_EQ(StartLine("太郎"), "太郎さん　Start!");
  EXPECT_EQ(ModeLine(0), "Mod1");
  EXPECT_EQ(ModeLine(2), "Mod3");
  EXPECT_EQ(ModeLine(opponent::kModeCount), std::nullopt);
  EXPECT_EQ(ModeLine(-1), std::nullopt);
  std::string code = "AB";
  // Numbers outside 1 to 25 add no letter.
  for (unsigned n : {0u, 26u, 1000u}) AddCardLetter(code, n);
  EXPECT_EQ(code, "AB");
  AddCardLetter(code, 25);
  EXPECT_EQ(code, "ABY");
}

// AppendLine on a log not yet created throws, naming the log file in its message.
TEST(GameLog, QuitMarkHasNoLineEndAndAMissingLogCannotBeAppended) {
  testsupport::TempDir dir;
  platform::TTextFile log;
  log.Assign(dir.File(kLogFileName));
  try {
    AppendLine(log, "You:1-1");
    FAIL() << "appending to a missing log must fail";
  } catch (const platform::EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 2);
    EXPECT_NE(std::string(e.what()).find(files::kLogFileName), std::string::npos);
  }
  log.Rewrite();
  log.Close();
  log.Append();
  log.Write(kQuitMark);
  log.Close();
  EXPECT_EQ(testsupport::ReadBytes(dir.File(kLogFileName)), "End");
}

// The section names keep the mode index as given, unlike the log's Mod lines. In the record,
// "[mode1]" and lowercase "win" still match mode 1's keys. "abc" reads as 0, " 7" as 7 and "$10"
// as 16. Mode 5 has no section, so every count is 0.
TEST(RecordFile, SectionsAndRecord) {
  EXPECT_EQ(ModeSection(0), "MODE0");
  EXPECT_EQ(ModeSection(2), "MODE2");
  EXPECT_EQ(ModeSection(opponent::kModeCount), std::nullopt);
  EXPECT_EQ(ModeSection(-1), std::nullopt);
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir.File(files::kRecordFileName),
                          "[mode1]\r\nwin=abc\r\nLOSE= 7\r\nDRAW=$10\r\n");
  platform::TIniFile ini(dir.File(files::kRecordFileName));
  EXPECT_EQ(ReadRecord(ini, 1), (TRecord{0, 7, 16}));  // WIN, LOSE, DRAW
  EXPECT_EQ(ReadRecord(ini, 5), TRecord{});
}
