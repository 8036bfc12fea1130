// Damaged and unusual record files on disk: each reads without a crash, gives the default
// for what it cannot hold, and a write changes the one entry and no other byte.
#include <gtest/gtest.h>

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

using namespace std::string_literals;
using platform::EIniFileException;
using platform::TIniFile;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

// Lines with their line ends, split as the reader splits them: CR LF, LF or CR.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lines.push_back(bytes.substr(start, i + 1 - start));
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// What a write changed: the lines between those that `before` and `after` share at
// their start and at their end.
struct Change {
  std::vector<std::string> removed;
  std::vector<std::string> added;
};

Change Diff(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = Lines(before), b = Lines(after);
  std::size_t head = 0, tail = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  return {{a.begin() + head, a.end() - tail}, {b.begin() + head, b.end() - tail}};
}

// `after` is `before` with the one entry `key=` replaced or added (with its section's
// header when the section was new), and an unended last line ended if the addition
// follows it. Nothing else.
void ExpectOnlyTheEntry(const std::string& before, const std::string& after,
                        const std::string& section, const std::string& key,
                        const std::string& stored, const std::string& what) {
  const Change c = Diff(before, after);
  const std::string entry = key + "=" + stored + "\r\n";
  if (c.removed.size() == 1 && c.added.size() == 1) {
    // The entry's own line: its key text and "=" stay as they were.
    const std::size_t eq = c.removed[0].find('=');
    ASSERT_NE(eq, std::string::npos) << what << ": a line that is no entry changed";
    EXPECT_EQ(c.added[0], c.removed[0].substr(0, eq + 1) + stored + "\r\n") << what;
    return;
  }
  std::vector<std::string> expected;
  if (c.removed.size() == 1) expected.push_back(c.removed[0] + "\r\n");  // the unended last line
  if (c.added.size() == expected.size() + 2) expected.push_back("[" + section + "]\r\n");
  expected.push_back(entry);
  EXPECT_LE(c.removed.size(), 1u) << what;
  EXPECT_EQ(c.added, expected) << what;
}

const std::string kBig = std::string(1 << 20, 'x');  // a line of a megabyte
const std::string kTaro = "\x91\xBE\x98\x59";        // 太郎 in code page 932

struct Damaged {
  const char* what;
  std::string bytes;
  std::string name;  // NAME of MAIN as read, default "名無し"
  std::int32_t win;  // WIN of MODE0 as read, default 0
};

const Damaged kDamaged[] = {
    {"an empty file", "", "名無し", 0},
    {"only LF line ends", "[MAIN]\nNAME=" + kTaro + "\n[MODE0]\nWIN=3\n; note\n", "太郎", 3},
    {"only CR line ends", "[MAIN]\rNAME=" + kTaro + "\r[MODE0]\rLOSE=1\rWIN=3\r", "太郎", 3},
    // The mark makes the first line no section header, so the second "MAIN" is the one
    // that counts; UTF-8 text reads as the code page 932 characters its bytes happen to be.
    {"UTF-8 with a byte-order mark",
     "\xEF\xBB\xBF[MAIN]\r\nNAME=山田\r\n[MODE0]\r\nWIN=2\r\n[MAIN]\r\nNAME=" + kTaro + "\r\n",
     "太郎", 2},
    {"UTF-8 Japanese without a mark", "[MAIN]\r\nNAME=あ\r\n[MODE0]\r\nWIN=1\r\n", "\u7E3A\uFFFD",
     1},
    {"bytes that are not code page 932",
     "[MAIN]\r\nNAME=a\x82\xFF\x80z\xFD\r\n[MODE0]\r\nWIN=\x81\r\n", "a\uFFFD\uFFFD\uFFFDz\uFFFD",
     0},
    {"NUL bytes", "[MAIN]\0\r\nNAME=ab\0cd\r\n\0\0\0\r\n[MODE0]\r\nWIN=4\0\r\nWIN=5\r\n"s,
     "ab\0cd"s, 4},  // NUL is a blank: around a value it does not count
    {"a comment line of a megabyte", "; " + kBig + "\r\n[MODE0]\r\nWIN=5\r\n", "名無し", 5},
    {"a value of a megabyte", "[MAIN]\r\nNAME=" + kBig + "\r\n[MODE0]\r\nWIN=" + kBig + "\r\n",
     std::string(2047, 'x'), 0},
    {"a megabyte without a line end", "[MODE0]\r\n" + kBig, "名無し", 0},
    // The first of each counts, for reading and writing alike.
    {"duplicate sections and keys",
     "[MODE0]\r\nWIN=1\r\nwin=2\r\n[MAIN]\r\nNAME=first\r\n[mode0]\r\nWIN=3\r\n[Main]\r\n"
     "NAME=second\r\n",
     "first", 1},
    {"keys outside any section", "WIN=9\r\nNAME=x\r\n[MODE0]\r\nLOSE=1", "名無し", 0},
    {"a section header left open", "[MAIN\r\nNAME=x\r\n[MODE0\r\nWIN=6\r\n", "名無し", 0},
    {"no line ends at all", "[MAIN]NAME=x[MODE0]WIN=1", "名無し", 0},
};

TEST(IniDamaged, ReadsDefaultsAndWritesOnlyTheEntry) {
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  for (const Damaged& d : kDamaged) {
    WriteBytes(path, d.bytes);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("MAIN", "NAME", "名無し"), d.name) << d.what;
    const std::int32_t win = ini.ReadInteger("MODE0", "WIN", 0);
    EXPECT_EQ(win, d.win) << d.what;

    // A game end, then a new name at start-up.
    std::string before = ReadBytes(path);
    ini.WriteInteger("MODE0", "WIN", win + 1);
    std::string after = ReadBytes(path);
    ExpectOnlyTheEntry(before, after, "MODE0", "WIN", std::to_string(win + 1), d.what);
    EXPECT_EQ(ini.ReadInteger("MODE0", "WIN", 0), win + 1) << d.what;

    before = after;
    ini.WriteString("MAIN", "NAME", "山田");
    after = ReadBytes(path);
    ExpectOnlyTheEntry(before, after, "MAIN", "NAME", "\x8E\x52\x93\x63", d.what);
    EXPECT_EQ(ini.ReadString("MAIN", "NAME", ""), "山田") << d.what;
    EXPECT_EQ(ini.ReadInteger("MODE0", "WIN", 0), win + 1) << d.what;
  }
}

}  // namespace
