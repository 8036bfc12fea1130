// The record file's POSIX cases: symbolic links, permission bits, FIFOs, the file-size
// limit, the path-length limit and the descriptor limit. The portable cases are in
// ini_file_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/file_ops.h"
#include "platform/system/ini_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

using platform::EIniFileException;
using platform::TIniFile;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

std::set<std::string> Listing(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(IniFile, WritesThroughSymbolicLinks) {
  TempDir dir;
  fs::create_directory(dir.File("data"));
  WriteBytes(dir.File("data/real.ini"), "[MAIN]\r\nNAME=x\r\n");
  ::chmod(dir.File("data/real.ini").c_str(), 0640);
  fs::create_symlink("data/real.ini", dir.File("link.ini"));
  fs::create_symlink("link.ini", dir.File("Bingo.ini"));  // a chain of two
  fs::create_symlink("data/new.ini", dir.File("dangling.ini"));

  TIniFile(dir.File("Bingo.ini")).WriteInteger("MODE0", "WIN", 1);
  TIniFile(dir.File("dangling.ini")).WriteInteger("MODE0", "WIN", 2);

  EXPECT_TRUE(fs::is_symlink(dir.File("Bingo.ini")));
  EXPECT_TRUE(fs::is_symlink(dir.File("link.ini")));
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.ini")));
  EXPECT_EQ(ReadBytes(dir.File("data/real.ini")), "[MAIN]\r\nNAME=x\r\n[MODE0]\r\nWIN=1\r\n");
  EXPECT_EQ(ReadBytes(dir.File("data/new.ini")), "[MODE0]\r\nWIN=2\r\n");
  EXPECT_EQ(fs::status(dir.File("data/real.ini")).permissions() & fs::perms::all, fs::perms(0640));
  // The record's lock is kept beside the file that was there to lock.
  EXPECT_EQ(Listing(dir.File("data")),
            (std::set<std::string>{"real.ini", ".real.ini.lock", "new.ini"}));
}

TEST(IniFile, NewFileTakesTheUsualPermissionsAndAnOldFileKeepsItsOwn) {
  TempDir dir;
  mode_t saved = ::umask(022);
  TIniFile(dir.File("new.ini")).WriteInteger("S", "K", 1);
  ::umask(077);
  TIniFile(dir.File("masked.ini")).WriteInteger("S", "K", 1);
  ::umask(saved);
  WriteBytes(dir.File("old.ini"), "[S]\r\n");
  ::chmod(dir.File("old.ini").c_str(), 0604);
  TIniFile(dir.File("old.ini")).WriteInteger("S", "K", 1);

  EXPECT_EQ(fs::status(dir.File("new.ini")).permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(dir.File("masked.ini")).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(dir.File("old.ini")).permissions(), fs::perms(0604));
}

// Runs `action` and returns the message of the EIniFileException it raised.
template <class Action>
std::string IniErrorOf(Action action) {
  try {
    action();
  } catch (const EIniFileException& e) {
    return e.what();
  }
  ADD_FAILURE() << "no EIniFileException raised";
  return "";
}

TEST(IniFile, UnwritablePlacesRaiseAndReadAsDefaults) {
  TempDir dir;
  WriteBytes(dir.File("plain"), "[S]\r\nK=5\r\n");
  fs::create_directory(dir.File("folder"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  fs::create_symlink("loop2", dir.File("loop1"));
  fs::create_symlink("loop1", dir.File("loop2"));
  const std::set<std::string> before = Listing(dir.Path());
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("missing/Bingo.ini"), "そのようなファイルやフォルダーはありません"},
      {dir.File("plain/Bingo.ini"), "フォルダーではありません"},
      {dir.File("folder"), "フォルダーです"},
      {dir.File("fifo"), "普通のファイルではありません"},
      {dir.File("loop1"), "シンボリックリンクが多すぎます"},
  };
  for (const Case& c : cases) {
    TIniFile ini(c.path);
    EXPECT_EQ(ini.ReadString("S", "K", "default"), "default") << c.path;
    EXPECT_EQ(ini.ReadInteger("S", "K", 42), 42) << c.path;
    EXPECT_EQ(IniErrorOf([&] { ini.WriteString("S", "K", "1"); }),
              c.path + " に書き込めませんでした: " + c.reason);
  }
  EXPECT_EQ(Listing(dir.Path()), before);
  EXPECT_TRUE(fs::is_directory(dir.File("folder")));
  EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
  EXPECT_EQ(ReadBytes(dir.File("plain")), "[S]\r\nK=5\r\n");
}

// How many of this process's descriptors have the file at `path` open.
int OpenedHere(const std::string& path) {
  struct stat file;
  if (::stat(path.c_str(), &file) != 0) return 0;
  int n = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    struct stat st;
    if (::stat(entry.path().c_str(), &st) == 0 && st.st_dev == file.st_dev &&
        st.st_ino == file.st_ino)
      ++n;
  }
  return n;
}

// Two copies change different entries at once (one its player's name, the other a
// counter of another mode) while a third reads the record: both writes open the file and
// wait for the reader's lock. The first to get it replaces the file; the other then holds
// the lock of a file that is no longer the record, and must start again on the new one,
// or its write puts back the old file with its own change alone. Both changes stand.
TEST(IniFile, TwoCopiesChangingDifferentEntriesAtOnceBothStand) {
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  WriteBytes(path, "[MAIN]\r\nNAME=Hanako\r\n[MODE0]\r\nWIN=3\r\n");
  platform::fileops::TFile reader = platform::fileops::OpenForReading(path);
  ASSERT_TRUE(reader.IsOpen());
  std::string failures;
  std::mutex failures_lock;
  const auto copy = [&](std::function<void(TIniFile&)> write) {
    return std::thread([&, write] {
      try {
        TIniFile ini(path);
        write(ini);
      } catch (const EIniFileException& e) {
        std::lock_guard<std::mutex> hold(failures_lock);
        failures += std::string(e.what()) + "\n";
      }
    });
  };
  std::thread name = copy([](TIniFile& ini) { ini.WriteString("MAIN", "NAME", "Taro"); });
  std::thread counter = copy([](TIniFile& ini) { ini.WriteInteger("MODE1", "LOSE", 1); });
  // Both wait on the reader's lock once they have the file open (the reader is the third).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (OpenedHere(path) < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int opened = OpenedHere(path);
  reader = platform::fileops::TFile();
  name.join();
  counter.join();
  ASSERT_EQ(opened, 3) << "the two writes never had the record open together";
  EXPECT_EQ(failures, "");
  EXPECT_EQ(ReadBytes(path), "[MAIN]\r\nNAME=Taro\r\n[MODE0]\r\nWIN=3\r\n[MODE1]\r\nLOSE=1\r\n");
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Bingo.ini", ".Bingo.ini.lock"}));
}

using testsupport::FileSizeLimit;

TEST(IniFile, FailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  std::string path = dir.File("Bingo.ini");
  const std::string old = "[MAIN]\r\nNAME=x\r\n; " + std::string(100000, 'p') + "\r\n";
  WriteBytes(path, old);
  std::string message;
  {
    FileSizeLimit limit(4096);
    message = IniErrorOf([&] { TIniFile(path).WriteInteger("MODE0", "WIN", 1); });
  }
  EXPECT_EQ(message, path + " に書き込めませんでした: ファイルが大きすぎます");
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"Bingo.ini", ".Bingo.ini.lock"}));
}

}  // namespace

namespace {

// A path close to the system's limit: the temporary file's longer name beside the file
// must not make the write fail.
TEST(IniFile, PathNearTheLengthLimitIsWritten) {
  TempDir dir;
  std::string path = dir.Path();
  const std::size_t limit = static_cast<std::size_t>(::pathconf(dir.Path().c_str(), _PC_PATH_MAX));
  const std::string file = "/Bingo.ini";
  while (path.size() + file.size() + 2 < limit - 1) {
    const std::size_t room = limit - 2 - path.size() - file.size() - 1;
    path += "/" + std::string(std::min<std::size_t>(200, room), 'd');
    ASSERT_TRUE(fs::create_directory(path)) << path.size();
  }
  path += file;
  ASSERT_GT(path.size() + std::string(".Bingo.ini.tmp-abcdef").size(), limit);
  TIniFile ini(path);
  ini.WriteInteger("S", "K", 1);
  ini.WriteInteger("S", "K", 2);
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 2);
  EXPECT_EQ(ReadBytes(path), "[S]\r\nK=2\r\n");
}

// With every descriptor in use nothing can be read: a read says so instead of showing
// defaults that are not the player's, and a write names the reason.
TEST(IniFile, OutOfDescriptorsIsReportedAsSuch) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime opens files of its own to check a type or report, and with no
  // descriptor left it reports its own failure as the program's; the plain build runs it.
  GTEST_SKIP() << "needs free descriptors under the sanitizers";
#endif
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  WriteBytes(path, "[S]\r\nK=7\r\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 7);  // the converter is open before the descriptors go
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
  const int error = errno;
  const std::string read = IniErrorOf([&] { ini.ReadString("S", "K", "default"); });
  const std::string write = IniErrorOf([&] { ini.WriteInteger("S", "K", 8); });
  for (int fd : taken) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(error, EMFILE);
  EXPECT_EQ(read, path + " を読めませんでした: 開いているファイルが多すぎます");
  EXPECT_EQ(write, path + " に書き込めませんでした: 開いているファイルが多すぎます");
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 7);
}

}  // namespace
