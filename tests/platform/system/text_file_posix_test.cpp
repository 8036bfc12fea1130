// The text file on POSIX: errno codes in the errors, the file-size limit, and what only a
// POSIX system puts in a file's place (a symbolic link, a FIFO, /dev/full). The portable
// cases are in text_file_test.cpp.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/text_file.h"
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
       dir.File("missing.log") +
           " に書き足せませんでした: そのようなファイルやフォルダーはありません (入出力エラー 2)"},
      {"rewrite in a missing directory", dir.File("nodir/bingo.log"),
       [](TTextFile& f) { f.Rewrite(); }, ENOENT,
       dir.File("nodir/bingo.log") + " を作れませんでした: "},
      {"rewrite below a plain file", dir.File("plain/bingo.log"), [](TTextFile& f) { f.Rewrite(); },
       ENOTDIR, dir.File("plain/bingo.log") + " を作れませんでした: フォルダーではありません"},
      {"write while closed", dir.File("x.log"), [](TTextFile& f) { f.WriteLn("x"); }, 103,
       dir.File("x.log") + " に書き込めませんでした: ファイルが開いていません (入出力エラー 103)"},
      {"close while closed", dir.File("x.log"), [](TTextFile& f) { f.Close(); }, 103,
       dir.File("x.log") + " を閉じられませんでした: "},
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
  EXPECT_NE(std::string(error.what())
                .find(file.Path() + " に書き込めませんでした: ファイルが大きすぎます"),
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
      {dir.File("symlink.log"), "ファイルの場所にシンボリックリンクがあります"},
      {dir.File("hardlink.log"), "ファイルに別の名前（ハードリンク）があります"},
      {dir.File("fifo.log"), "普通のファイルではありません"},  // nobody reads it: no hang either
  };
  if (std::filesystem::exists("/dev/full"))
    cases.push_back({"/dev/full", "普通のファイルではありません"});
  for (const Case& c : cases) {
    for (bool append : {false, true}) {
      TTextFile file;
      file.Assign(c.path);
      EInOutError error = ErrorOf([&] { append ? file.Append() : file.Rewrite(); });
      EXPECT_EQ(error.ErrorCode, EIO) << c.path;
      EXPECT_NE(
          std::string(error.what())
              .find(c.path + (append ? " に書き足せませんでした: " : " を作れませんでした: ") +
                    c.reason + " (入出力エラー "),
          std::string::npos)
          << error.what();
      EXPECT_FALSE(file.IsOpen()) << c.path;
    }
  }
  EXPECT_EQ(ReadBytes(dir.File("target")), kept);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("symlink.log")));
}

}  // namespace
