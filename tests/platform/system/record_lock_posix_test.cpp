// The record's lock on POSIX: a lock file beside the record, open to exactly the accounts
// that may write the record, so that no account that may only read it can hold up its
// writers (flock needs no more than a descriptor open for reading).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/errors.h"
#include "platform/system/file_ops.h"
#include "platform/system/ini_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::TIniFile;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The lock file a write makes beside a record of each mode: read and write for each class
// the record lets write, nothing for the others; none beside a record nobody may write.
TEST(RecordLock, TheLockFileIsOpenToExactlyThoseWhoMayWriteTheRecord) {
  struct Case {
    mode_t record;
    std::optional<mode_t> lock;
  };
  const Case cases[] = {{0644, 0600}, {0600, 0600}, {0664, 0660},
                        {0666, 0666}, {0646, 0606}, {0444, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE("a record of mode " + std::to_string(c.record));
    TempDir dir;
    WriteBytes(dir.File("Bingo.ini"), "[MAIN]\r\nNAME=Hanako\r\n");
    ::chmod(dir.File("Bingo.ini").c_str(), c.record);
    try {
      TIniFile(dir.File("Bingo.ini")).WriteString("MAIN", "NAME", "Taro");
    } catch (const platform::EIniFileException&) {
      // A read-only record (for root: one without any write bit) is not written.
    }
    struct stat st {};
    const bool made = ::lstat(dir.File(".Bingo.ini.lock").c_str(), &st) == 0;
    ASSERT_EQ(made, c.lock.has_value());
    if (made) {
      EXPECT_EQ(st.st_mode & 07777, *c.lock);
      EXPECT_EQ(st.st_uid, ::geteuid());
    }
  }
}

// A lock file that someone else could open (planted with more rights than the record
// gives) stands for nothing: held by another descriptor, it holds up no write. The lock
// file the game made does.
TEST(RecordLock, OnlyASoundLockFileHoldsUpTheWriters) {
  TempDir dir;
  const std::string record = dir.File("Bingo.ini"), lock = dir.File(".Bingo.ini.lock");
  WriteBytes(record, "[MODE0]\r\nWIN=1\r\n");
  ::chmod(record.c_str(), 0644);
  WriteBytes(lock, "");
  ::chmod(lock.c_str(), 0666);
  const int planted = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(planted, LOCK_EX | LOCK_NB), 0);
  platform::fileops::TFile writer = platform::fileops::OpenForUpdate(record);
  EXPECT_TRUE(writer.TryLock(true));
  writer = platform::fileops::TFile();
  ::close(planted);

  fs::remove(lock);
  TIniFile(record).WriteInteger("MODE0", "WIN", 2);  // makes the lock file
  const int held = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  writer = platform::fileops::OpenForUpdate(record);
  EXPECT_FALSE(writer.TryLock(true));
  EXPECT_FALSE(writer.TryLock(false));
  ::close(held);
  EXPECT_TRUE(writer.TryLock(true));
}

}  // namespace
