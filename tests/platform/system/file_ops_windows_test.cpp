// The record and the log through Windows' own file calls: a folder with a Japanese name,
// the replace through a temporary file, and the failures a Windows player can meet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system/cp932.h"
#include "platform/system/errors.h"
#include "platform/system/file_ops.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::EIniFileException;
using platform::EInOutError;
using platform::TIniFile;
using platform::TTextFile;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The standard library takes a narrow path in the system's code page; ours are UTF-8.
fs::path Native(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Bytes(const std::string& utf8) {
  std::ifstream in(Native(utf8), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder that only the W calls can name: its name has no code page 1252 form.
std::string JapaneseFolder(const TempDir& dir) {
  const std::string folder = dir.File("ビンゴ");
  fs::create_directory(Native(folder));
  return folder;
}

std::size_t EntriesIn(const std::string& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Native(folder))) ++n;
  return n;
}

template <class Error, class Action>
std::string MessageOf(Action action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  ADD_FAILURE() << "nothing raised";
  return {};
}

TEST(FileOpsWindows, RecordInAJapaneseFolderIsWrittenReadAndReplacedWhole) {
  TempDir dir;
  const std::string folder = JapaneseFolder(dir);
  TIniFile ini(folder + "\\Bingo.ini");
  ini.WriteString("MAIN", "NAME", "テスト太郎");
  ini.WriteInteger("MODE0", "WIN", 3);
  ini.WriteInteger("MODE0", "WIN", 4);
  EXPECT_EQ(
      Bytes(folder + "\\Bingo.ini"),
      "[MAIN]\r\nNAME=" + *platform::cp932::FromUtf8("テスト太郎") + "\r\n[MODE0]\r\nWIN=4\r\n");
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", "名無し"), "テスト太郎");
  EXPECT_EQ(ini.ReadInteger("mode0", "win", 0), 4);
  // The temporary files went into place: nothing but the record is left, and the lock
  // file that writers take turns on.
  EXPECT_EQ(EntriesIn(folder), 2u);
  EXPECT_TRUE(fs::exists(Native(folder + "\\.Bingo.ini.lock")));
}

TEST(FileOpsWindows, ReadOnlyRecordRaisesTheWriteErrorAndStaysAsItWas) {
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  WriteBytes(path, "[MAIN]\r\nNAME=Taro\r\n");
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  TIniFile ini(path);
  const std::string message =
      MessageOf<EIniFileException>([&] { ini.WriteString("MAIN", "NAME", "Hanako"); });
  EXPECT_EQ(message, path + " に書き込めませんでした: ファイルは読み取り専用です");
  EXPECT_EQ(ReadBytes(path), "[MAIN]\r\nNAME=Taro\r\n");
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", ""), "Taro");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(FileOpsWindows, DirectoryInTheRecordsPlaceReadsAsDefaultsAndRefusesWrites) {
  TempDir dir;
  fs::create_directory(dir.File("Bingo.ini"));
  TIniFile ini(dir.File("Bingo.ini"));
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", "名無し"), "名無し");
  const std::string message =
      MessageOf<EIniFileException>([&] { ini.WriteInteger("MODE0", "WIN", 1); });
  EXPECT_NE(message.find("Bingo.ini"), std::string::npos) << message;
  EXPECT_TRUE(fs::is_directory(dir.File("Bingo.ini")));
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(FileOpsWindows, LogInAJapaneseFolderIsCreatedAppendedAndReplaced) {
  TempDir dir;
  const std::string folder = JapaneseFolder(dir);
  const std::string path = folder + "\\bingo.log";
  TTextFile log;
  log.Assign(path);
  log.Rewrite();
  log.WriteLn("テスト太郎さん　Start!");
  log.Close();
  log.Append();
  log.Write("End");
  log.Close();
  EXPECT_EQ(Bytes(path), *platform::cp932::FromUtf8("テスト太郎さん　Start!\r\nEnd"));
  EXPECT_TRUE(platform::FileExists(path));
  log.Rewrite();  // a new game empties the file
  log.Close();
  EXPECT_EQ(Bytes(path), "");
  EXPECT_TRUE(platform::DeleteFile(path));
  EXPECT_FALSE(platform::FileExists(path));
}

TEST(FileOpsWindows, LogFailuresRaiseWithTheFileName) {
  TempDir dir;
  TTextFile log;
  log.Assign(dir.File("bingo.log"));
  std::string message = MessageOf<EInOutError>([&] { log.Append(); });  // no file yet
  // The system's reason in Japanese too, whatever language wine speaks.
  EXPECT_NE(message.find("bingo.log に書き足せませんでした: ファイルが見つかりません"),
            std::string::npos)
      << message;

  fs::create_directory(dir.File("bingo.log"));
  message = MessageOf<EInOutError>([&] { log.Rewrite(); });
  EXPECT_NE(message.find("bingo.log を作れませんでした: "), std::string::npos) << message;
  EXPECT_FALSE(platform::FileExists(dir.File("bingo.log")));
}

// The folder of the files is held for the run: while the game runs nobody can rename or
// remove it, so no other folder or junction can take its place, and the game's files go
// to the folder it opened.
TEST(FileOpsWindows, TheHeldFolderCannotBeRenamedWhileTheGameRuns) {
  TempDir dir;
  const std::string folder = JapaneseFolder(dir);
  platform::fileops::HoldFolder(folder, platform::fileops::FolderTrust::kAny);
  std::error_code renamed;
  fs::rename(Native(folder), Native(dir.File("moved")), renamed);
  EXPECT_TRUE(renamed) << "the held folder was renamed";
  TIniFile(folder + "\\Bingo.ini").WriteInteger("MODE0", "WIN", 1);
  EXPECT_EQ(Bytes(folder + "\\Bingo.ini"), "[MODE0]\r\nWIN=1\r\n");
  // Held elsewhere, it can go with the test's folder.
  platform::fileops::HoldFolder(fs::temp_directory_path().string(),
                                platform::fileops::FolderTrust::kAny);
}

}  // namespace
