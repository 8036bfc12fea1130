/*
 * TTextFile opens the path given to Assign. Rewrite replaces the file's content and Append writes
 * at its end. WriteLn and Write store text as code page 932, WriteLn adding CRLF, until Close.
 * Opening while already open closes the old file first. FileExists and DeleteFile accept only
 * files, never folders.
 */
#include "platform/system/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "support/temp_dir.h"

namespace {

using platform::EInOutError;
using platform::TTextFile;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(TextFile, RewriteWritesLinesInCodePage932WithCrLf) {
  TempDir dir;
  WriteBytes(dir.File("bingo.log"), "old content that must go\r\n");
  TTextFile log;
  log.Assign(dir.File("bingo.log"));
  log.Rewrite();
  EXPECT_TRUE(log.IsOpen());
  log.WriteLn("名無しさん　Start!");
  log.WriteLn("Mod1");
  log.WriteLn("");
  // Write adds no line end, and a character with no code page 932 form is stored as '?'.
  log.Write("End😀");
  log.Close();
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(ReadBytes(dir.File("bingo.log")),
            "\x96\xBC\x96\xB3\x82\xB5\x82\xB3\x82\xF1\x81\x40Start!\r\n"
            "Mod1\r\n"
            "\r\n"
            "End?");
}

TEST(TextFile, AppendWritesAtTheEnd) {
  TempDir dir;
  WriteBytes(dir.File("bingo.log"), "First\r\n");
  TTextFile log;
  log.Assign(dir.File("bingo.log"));
  log.Append();
  log.WriteLn("You:7-12");
  log.Close();
  // Append after Close reopens the file and writes after what is already there.
  log.Append();
  log.Write("End");
  log.Close();
  EXPECT_EQ(ReadBytes(dir.File("bingo.log")), "First\r\nYou:7-12\r\nEnd");
}

TEST(TextFile, OpeningAgainWhileOpenClosesTheOldFileFirst) {
  TempDir dir;
  TTextFile log;
  log.Assign(dir.File("bingo.log"));
  log.Rewrite();
  log.WriteLn("one");
  log.Append();  // as after a failed write that left the file open
  log.WriteLn("two");
  // Rewrite drops both "one" and "two".
  log.Rewrite();
  log.WriteLn("three");
  log.Close();
  EXPECT_EQ(ReadBytes(dir.File("bingo.log")), "three\r\n");
}

TEST(TextFile, FileExistsAndDeleteFile) {
  TempDir dir;
  WriteBytes(dir.File("bingo.log"), "x");
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_TRUE(platform::FileExists(dir.File("bingo.log")));
  EXPECT_FALSE(platform::FileExists(dir.File("folder")));
  EXPECT_FALSE(platform::FileExists(dir.File("missing")));

  EXPECT_TRUE(platform::DeleteFile(dir.File("bingo.log")));
  EXPECT_FALSE(platform::FileExists(dir.File("bingo.log")));
  // Deleting a missing file returns false, and a folder is neither deleted nor reported as
  // deleted.
  EXPECT_FALSE(platform::DeleteFile(dir.File("bingo.log")));
  EXPECT_FALSE(platform::DeleteFile(dir.File("folder")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}

}  // namespace
