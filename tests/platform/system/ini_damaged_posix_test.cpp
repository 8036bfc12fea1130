// Record files on disk that only a POSIX system gives: a file even root cannot read, and
// a file of 100 MB read by a child process whose memory is measured. The portable cases
// are in ini_damaged_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "support/temp_dir.h"

namespace {

using platform::EIniFileException;
using platform::TIniFile;
using testsupport::TempDir;
namespace fs = std::filesystem;

// A regular file that even root cannot read: reading it fails with an I/O error.
constexpr char kUnreadable[] = "/proc/self/mem";

TEST(IniDamaged, UnreadableFileReadsAsDefaultsAndIsNeverReplaced) {
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  fs::create_symlink(kUnreadable, path);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", "名無し"), "名無し");
  EXPECT_EQ(ini.ReadInteger("MODE0", "WIN", 0), 0);
  // A file whose content cannot be read would lose that content if it were replaced.
  try {
    ini.WriteInteger("MODE0", "WIN", 1);
    ADD_FAILURE() << "the write did not fail";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(std::string(e.what()).rfind(path + " に書き込めませんでした: ", 0), 0u) << e.what();
  }
  EXPECT_TRUE(fs::is_symlink(path));
}

// A file of 100 MB whose entries lie after 100 MB of one comment line: the reader keeps
// no more than a chunk of the file, a name and a value in memory, so the peak memory of
// a process that reads and writes it grows by far less than the file's size.
TEST(IniDamaged, HundredMegabyteFileIsReadAndWrittenInBoundedMemory) {
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  const std::size_t comment = 100u << 20;
  {
    std::ofstream out(path, std::ios::binary);
    out << "[MAIN]\r\nNAME=x\r\n; ";
    const std::string block(1 << 20, 'p');
    for (std::size_t i = 0; i < comment / block.size(); ++i) out << block;
    out << "\r\n[MODE0]\r\nWIN=7\r\n";
  }
  const auto size = fs::file_size(path);

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long start_kb = usage.ru_maxrss;
    TIniFile ini(path);
    int ok = ini.ReadString("MAIN", "NAME", "") == "x" && ini.ReadInteger("MODE0", "WIN", 0) == 7;
    ini.WriteInteger("MODE0", "WIN", 8);
    ok = ok && ini.ReadInteger("MODE0", "WIN", 0) == 8 && ini.ReadInteger("MODE0", "DRAW", 0) == 0;
    ::getrusage(RUSAGE_SELF, &usage);
    const std::string line =
        std::to_string(ok) + " " + std::to_string(usage.ru_maxrss - start_kb) + "\n";
    (void)!::write(report[1], line.data(), line.size());
    ::_exit(0);
  }
  ::close(report[1]);
  char buffer[64] = {};
  (void)!::read(report[0], buffer, sizeof buffer - 1);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  int ok = 0;
  long grown_kb = -1;
  ASSERT_EQ(std::sscanf(buffer, "%d %ld", &ok, &grown_kb), 2) << buffer;
  EXPECT_EQ(ok, 1);
  EXPECT_GE(grown_kb, 0);
  EXPECT_LT(grown_kb, 16 * 1024) << "peak memory grew by " << grown_kb << " KiB";
  EXPECT_EQ(fs::file_size(path), size);  // 7 became 8
}

}  // namespace
