// The rewrite in place, written once over the file layer's own calls: the same cases run
// on every system (under wine for Windows). A write that the disk refuses part way is
// made with the layer's own fault hook, which lets `after` bytes through and then fails
// as a full disk does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_ops.h"
#include "support/temp_dir.h"

namespace {

namespace fileops = platform::fileops;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

constexpr char kOld[] = "[MAIN]\r\nNAME=Hanako\r\n[MODE0]\r\nWIN=3\r\nLOSE=12\r\n";

// Rewrites `path` in place to `content`, handed over in pieces of `piece` bytes as the
// record's writer hands over its lines.
void Rewrite(const std::string& path, const std::string& content, std::size_t piece) {
  fileops::TFile old_file = fileops::OpenForReading(path);
  fileops::TFile out = fileops::OpenForUpdate(path);
  fileops::RewriteInPlace(old_file, out, [&](fileops::TFile&, const fileops::ContentSink& sink) {
    for (std::size_t at = 0; at < content.size(); at += piece)
      sink(std::string_view(content).substr(at, piece));
  });
}

TEST(RewriteInPlace, LeavesTheNewBytesOrOnAFailureTheOldOnesExactly) {
  struct Case {
    const char* what;
    std::string content;
  };
  const Case cases[] = {
      {"a longer name", "[MAIN]\r\nNAME=Hanako Yamada\r\n[MODE0]\r\nWIN=3\r\nLOSE=12\r\n"},
      // A shorter file must be cut: its old last bytes would read as a stray line.
      {"a shorter name", "[MAIN]\r\nNAME=Taro\r\n[MODE0]\r\nWIN=3\r\nLOSE=12\r\n"},
      {"the same length", "[MAIN]\r\nNAME=Hanaka\r\n[MODE0]\r\nWIN=3\r\nLOSE=12\r\n"},
      {"a change at the end", "[MAIN]\r\nNAME=Hanako\r\n[MODE0]\r\nWIN=3\r\nLOSE=13\r\n"},
      {"nothing changed", kOld},
      {"a new section added", std::string(kOld) + "[MODE2]\r\nDRAW=1\r\n"},
      // Not one byte differs, yet the file must end earlier: the cut alone does it.
      {"the last entry gone", "[MAIN]\r\nNAME=Hanako\r\n[MODE0]\r\nWIN=3\r\n"},
  };
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      WriteBytes(path, kOld);
      Rewrite(path, c.content, piece);
      EXPECT_EQ(ReadBytes(path), c.content);
    }
    // A disk that takes a few of the new bytes and then no more: the file is put back
    // byte for byte, its length too.
    for (std::uint64_t after : {0, 1, 2}) {
      // Only a write can be refused: a content the old file begins with writes nothing.
      if (std::string_view(kOld).starts_with(c.content)) continue;
      SCOPED_TRACE(std::string(c.what) + ", failing after " + std::to_string(after) + " bytes");
      WriteBytes(path, kOld);
      fileops::FailNextRewriteAfter(after);
      EXPECT_THROW(Rewrite(path, c.content, 7), fileops::EFileOperation);
      EXPECT_EQ(ReadBytes(path), kOld);
    }
  }
}

TEST(RewriteInPlace, RefusesAFileThatIsNotTheOneBeingRead) {
  TempDir dir;
  WriteBytes(dir.File("Bingo.ini"), kOld);
  WriteBytes(dir.File("other"), "somebody else's\r\n");
  fileops::TFile old_file = fileops::OpenForReading(dir.File("Bingo.ini"));
  fileops::TFile out = fileops::OpenForUpdate(dir.File("other"));
  EXPECT_THROW(fileops::RewriteInPlace(old_file, out,
                                       [](fileops::TFile&, const fileops::ContentSink& sink) {
                                         sink("[MAIN]\r\nNAME=x\r\n");
                                       }),
               fileops::EFileOperation);
  EXPECT_EQ(ReadBytes(dir.File("other")), "somebody else's\r\n");
  EXPECT_EQ(ReadBytes(dir.File("Bingo.ini")), kOld);
}

// Copies take turns through the record's lock: while one holds it to write, another's
// write waits and its read does not take the lock; on every system.
TEST(RewriteInPlace, TheLockIsHeldByOneWriterAtATime) {
  TempDir dir;
  WriteBytes(dir.File("Bingo.ini"), kOld);
  fileops::TFile writer = fileops::OpenForReading(dir.File("Bingo.ini"));
  fileops::TFile other = fileops::OpenForReading(dir.File("Bingo.ini"));
  // The readers' shared locks: each open took one; the writer gives its own up.
  writer = fileops::TFile();
  other = fileops::TFile();
  writer = fileops::OpenForUpdate(dir.File("Bingo.ini"));
  other = fileops::OpenForUpdate(dir.File("Bingo.ini"));
  ASSERT_TRUE(writer.TryLock(true));
  EXPECT_FALSE(other.TryLock(true));
  EXPECT_FALSE(other.TryLock(false));
  EXPECT_FALSE(fileops::WaitForLock(other, true, std::chrono::milliseconds(50)));
  writer = fileops::TFile();
  EXPECT_TRUE(other.TryLock(true));
}

}  // namespace
