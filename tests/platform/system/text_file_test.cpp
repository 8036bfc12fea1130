#include "platform/system/text_file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

using platform::EInOutError;
using platform::TTextFile;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Runs `action` and returns the error it raised; fails the test if it raised none.
template <class Action>
EInOutError ErrorOf(Action action) {
  try {
    action();
  } catch (const EInOutError& e) {
    return e;
  }
  ADD_FAILURE() << "no EInOutError raised";
  return EInOutError(0, "");
}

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
  log.Rewrite();
  log.WriteLn("three");
  log.Close();
  EXPECT_EQ(ReadBytes(dir.File("bingo.log")), "three\r\n");
}

TEST(TextFile, FailuresRaiseWithCodeAndFileName) {
  TempDir dir;
  WriteBytes(dir.File("plain"), "");
  struct Case {
    std::string name;
    std::string path;
    void (*action)(TTextFile&);
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"append to a missing file", dir.File("missing.log"), [](TTextFile& f) { f.Append(); },
       ENOENT,
       "I/O error 2 (No such file or directory): cannot append to " + dir.File("missing.log")},
      {"rewrite in a missing directory", dir.File("nodir/bingo.log"),
       [](TTextFile& f) { f.Rewrite(); }, ENOENT, "cannot create " + dir.File("nodir/bingo.log")},
      {"rewrite below a plain file", dir.File("plain/bingo.log"), [](TTextFile& f) { f.Rewrite(); },
       ENOTDIR, "cannot create " + dir.File("plain/bingo.log")},
      {"write while closed", dir.File("x.log"), [](TTextFile& f) { f.WriteLn("x"); }, 103,
       "I/O error 103 (File not open): cannot write to " + dir.File("x.log")},
      {"close while closed", dir.File("x.log"), [](TTextFile& f) { f.Close(); }, 103,
       "cannot close " + dir.File("x.log")},
  };
  for (const Case& c : cases) {
    TTextFile file;
    file.Assign(c.path);
    EInOutError error = ErrorOf([&] { c.action(file); });
    EXPECT_EQ(error.ErrorCode, c.code) << c.name;
    EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
        << c.name << ": " << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.log")));
}

TEST(TextFile, WriteBeyondTheFileSizeLimitRaises) {
  TempDir dir;
  TTextFile file;
  file.Assign(dir.File("bingo.log"));
  file.Rewrite();
  testsupport::FileSizeLimit limit(4);
  EInOutError error = ErrorOf([&] { file.WriteLn("line"); });
  EXPECT_EQ(error.ErrorCode, EFBIG);
  EXPECT_NE(std::string(error.what()).find("(File too large): cannot write to " + file.Path()),
            std::string::npos)
      << error.what();
}

// Only a regular file with no other name is ever opened, so that nothing put in the
// log's place (by another user, in a directory the player cannot clean) is written to.
TEST(TextFile, OnlyARegularFileWithOneNameIsOpened) {
  TempDir dir;
  const std::string kept = "somebody's file\r\n";
  WriteBytes(dir.File("target"), kept);
  std::filesystem::create_symlink("target", dir.File("symlink.log"));
  std::filesystem::create_hard_link(dir.File("target"), dir.File("hardlink.log"));
  ASSERT_EQ(::mkfifo(dir.File("fifo.log").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {dir.File("symlink.log"), "A symbolic link is in the file's place"},
      {dir.File("hardlink.log"), "The file has another name (a hard link)"},
      {dir.File("fifo.log"), "Not a regular file"},  // nobody reads it: no hang either
  };
  if (std::filesystem::exists("/dev/full")) cases.push_back({"/dev/full", "Not a regular file"});
  for (const Case& c : cases) {
    for (bool append : {false, true}) {
      TTextFile file;
      file.Assign(c.path);
      EInOutError error = ErrorOf([&] { append ? file.Append() : file.Rewrite(); });
      EXPECT_EQ(error.ErrorCode, EIO) << c.path;
      EXPECT_NE(
          std::string(error.what())
              .find("(" + c.reason + "): cannot " + (append ? "append to " : "create ") + c.path),
          std::string::npos)
          << error.what();
      EXPECT_FALSE(file.IsOpen()) << c.path;
    }
  }
  EXPECT_EQ(ReadBytes(dir.File("target")), kept);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("symlink.log")));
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
  EXPECT_FALSE(platform::DeleteFile(dir.File("bingo.log")));
  EXPECT_FALSE(platform::DeleteFile(dir.File("folder")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}

}  // namespace
