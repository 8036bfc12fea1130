/*
 * Tests TIniFile against files built byte for byte in a temporary folder. Each test writes a
 * fixture with WriteBytes, opens a TIniFile on its path, then checks ReadString or ReadInteger
 * results and the exact bytes ReadBytes finds after a write. ParseInteger is tested on its own
 * first, because ReadInteger falls back to its default whenever that parse fails. ReplaceOnce and
 * ReplaceAll derive expected bytes from a fixture. Listing and WithoutLockFile check which files a
 * write leaves in the folder.
 */
#include "platform/system/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/errors.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;
using platform::EIniFileException;
using platform::TIniFile;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// `text` with its one occurrence of `from` replaced by `to`.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  // Expects exactly one occurrence. If there is none, the text comes back unchanged, so the later
  // byte comparison fails instead of replace being called with npos.
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Searching from at + 1 also finds a second occurrence that overlaps the first.
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The search resumes after the inserted `to`, so a `to` that contains `from` is never matched
// again. Replacing "\r\n" by "\r\n", as the line-end loop below does, would otherwise never end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Only direct entries are listed, by file name. A set makes the comparison ignore the order in
// which entries are found.
std::set<std::string> Listing(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The files in the folder but the record's lock file, which a system may keep beside it.
std::set<std::string> WithoutLockFile(std::set<std::string> names) {
  // Erasing a name that is absent does nothing, so the result is the same whether or not the lock
  // file exists.
  names.erase(".Bingo.ini.lock");
  return names;
}

// Leading bytes of code 32 and below are skipped, \x01 included. After an optional sign comes a
// decimal number, or hex after 0x, x or $. A hex value is taken as a 32-bit pattern: $FFFFFFFF
// gives -1, $80000000 gives kMin, and $aB gives 10*16+11 = 171.
TEST(IniFileParseInteger, AcceptedForms) {
  struct Case {
    std::string text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {" 7", 7},
      {"\t \x01 7", 7},
      {"-5", -5},
      {"+5", 5},
      {"-0", 0},
      {"007", 7},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"0x10", 16},
      {"0X1f", 31},
      {"x10", 16},
      {"X10", 16},
      {"$aB", 171},
      {" $10", 16},
      {"$FFFFFFFF", -1},
      {"0x7FFFFFFF", kMax},
      {"$80000000", kMin},
  };
  for (const Case& c : cases) {
    // Preset to a value no case yields, so a success that leaves the output unset shows up.
    std::int32_t value = 12345;
    EXPECT_TRUE(TIniFile::ParseInteger(c.text, value)) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

// Trailing bytes (even one blank), a sign before hex, a value outside 32 bits, a bare prefix and a
// full-width digit all fail.
TEST(IniFileParseInteger, RejectedForms) {
  const std::string cases[] = {
      "",      "   ",  "abc",  "99999999999", "2147483648", "-2147483649", "0x", "$",
      "x",     "7 ",   "7a",   "1.5",         "- 5",        "++5",         "+",  "-",
      "-0x10", "+$10", "0x1G", "$100000000",  "0x-1",       "1e3",         "７", "0x 1",
  };
  for (const std::string& text : cases) {
    // A rejected text must leave the output exactly as it was.
    std::int32_t value = 12345;
    EXPECT_FALSE(TIniFile::ParseInteger(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, 12345) << "changed by \"" << text << '"';
  }
}

// The value is trimmed and unquoted before parsing, so " 7" and "\" 7\"" give 7. Any text
// ParseInteger rejects gives the default 42, as do a missing key, section or file.
TEST(IniFile, ReadIntegerFallsBackToTheDefault) {
  TempDir dir;
  WriteBytes(dir.File("Bingo.ini"),
             "[MODE0]\r\nA=abc\r\nB=\r\nC=99999999999\r\nD=0x10\r\nE= 7\r\nF=-5\r\n"
             "G=\" 7\"\r\nH=$FFFFFFFF\r\nI=7 days\r\n");
  TIniFile ini(dir.File("Bingo.ini"));
  struct Case {
    std::string key;
    std::int32_t value;
  };
  const Case cases[] = {{"A", 42}, {"B", 42}, {"C", 42}, {"D", 16}, {"E", 7},
                        {"F", -5}, {"G", 7},  {"H", -1}, {"I", 42}, {"Missing", 42}};
  for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("MODE0", c.key, 42), c.value) << c.key;
  EXPECT_EQ(ini.ReadInteger("MODE1", "D", 42), 42);
  EXPECT_EQ(TIniFile(dir.File("none.ini")).ReadInteger("MODE0", "D", 42), 42);
}

// Section and key names match without regard to case. Only the first matching key counts, so
// name=second is ignored. A repeated [MAIN] header is not searched, so Later reads as the default.
// A header may have blanks and trailing text; "[MODE1" without a closing bracket is no header, so
// draw=4 stays in Mode0. Values are trimmed and lose one pair of matching quotes; mismatched
// quotes stay.
TEST(IniFile, LookupRulesWithAnyLineEnd) {
  const std::string fixture =
      "LOSE=9\r\n"  // above every section: belongs to none
      "[main]\r\n"
      "  Name  =  Taro Yamada  \r\n"
      "Empty=\r\n"
      "Blank=   \r\n"
      "Quoted=\" padded \"\r\n"
      "Single='x'\r\n"
      "Mixed=\"abc'\r\n"
      "Twice=\"\"q\"\"\r\n"
      "name=second\r\n"
      "[MAIN]\r\n"
      "Later=in a repeated section\r\n"
      "  [ Mode0 ]  trailing text\r\n"
      "win=3\r\n"
      "[MODE1\r\n"  // no closing bracket: not a section
      "draw=4\r\n";
  struct Case {
    std::string section;
    std::string key;
    std::string value;
  };
  const Case cases[] = {
      {"MAIN", "NAME", "Taro Yamada"}, {"main", "name", "Taro Yamada"},
      {"MAIN", "EMPTY", ""},           {"MAIN", "Blank", ""},
      {"MAIN", "Quoted", " padded "},  {"MAIN", "Single", "x"},
      {"MAIN", "Mixed", "\"abc'"},     {"MAIN", "Twice", "\"q\""},
      {"MAIN", "Later", "default"},    {"MAIN", "Missing", "default"},
      {"MODE0", "WIN", "3"},           {"MODE0", "DRAW", "4"},
      {"MODE1", "DRAW", "default"},    {"MODE0", "LOSE", "default"},
      {"", "LOSE", "default"},         {"NOPE", "NAME", "default"},
  };
  TempDir dir;
  // The fixture is run with CRLF, LF and lone CR line ends, and every lookup must give the same
  // result.
  for (const std::string line_end : {"\r\n", "\n", "\r"}) {
    std::string path = dir.File("Bingo.ini");
    WriteBytes(path, ReplaceAll(fixture, "\r\n", line_end));
    TIniFile ini(path);
    for (const Case& c : cases) {
      EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.value)
          << c.section << "/" << c.key << " with line end " << testing::PrintToString(line_end);
    }
  }
}

// Values are cut to 2047 bytes, never inside a two-byte character. D has 2046 bytes plus a 2-byte
// character, 2048 in all; that character would cross the limit, so 2046 bytes remain. E has 2045 +
// 2 = 2047, which fits whole. B has 1500 characters of 2 bytes; 1023 of them make 2046 bytes.
TEST(IniFile, LongValuesAreCutAt2047BytesBetweenCharacters) {
  const std::string a = "\x82\xA0";  // あ
  std::string a1500;
  for (int i = 0; i < 1500; ++i) a1500 += a;
  std::string text = "; " + std::string(200000, 'p') + "\r\n[S]\r\n";  // longer than a read
  text += "A=" + std::string(3000, 'a') + "\r\n";
  text += "B=" + a1500 + "\r\n";
  text += "C=\"" + std::string(3000, 'c') + "\"   \r\n";
  text += "D=" + std::string(2046, 'd') + a + "\r\n";
  text += "E=" + std::string(2045, 'e') + a + "\r\n";
  TempDir dir;
  WriteBytes(dir.File("Bingo.ini"), text);
  TIniFile ini(dir.File("Bingo.ini"));

  std::string a1023;
  // The file holds code page 932 bytes, and ReadString returns the same characters as UTF-8
  // literals.
  for (int i = 0; i < 1023; ++i) a1023 += "あ";
  EXPECT_EQ(ini.ReadString("S", "A", ""), std::string(2047, 'a'));
  EXPECT_EQ(ini.ReadString("S", "B", ""), a1023);
  EXPECT_EQ(ini.ReadString("S", "C", ""), std::string(2047, 'c'));
  EXPECT_EQ(ini.ReadString("S", "D", ""), std::string(2046, 'd'));
  EXPECT_EQ(ini.ReadString("S", "E", ""), std::string(2045, 'e') + "あ");
}

// Copies counting at once, each through a file of its own (threads here, processes in
// play): each change is read, made and written in one step under the record's lock, so
// none is lost, whoever made the record first.
TEST(IniFile, CountsChangedAtOnceAreAllKept) {
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  constexpr int kCopies = 8, kEach = 25;
  const auto one_more = [](std::int32_t n) { return n + 1; };
  std::atomic<int> failed = 0;
  std::vector<std::thread> copies;
  for (int c = 0; c < kCopies; ++c) {
    copies.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        try {
          // A fresh TIniFile for each update, so each change opens the record on its own.
          TIniFile(path).UpdateInteger("MODE0", "WIN", 0, one_more);
        } catch (const platform::EIniFileException&) {
          ++failed;
        }
      }
    });
  }
  for (std::thread& copy : copies) copy.join();
  EXPECT_EQ(failed, 0);
  // 8 copies times 25 updates each make 200.
  EXPECT_EQ(TIniFile(path).ReadInteger("MODE0", "WIN", 0), kCopies * kEach);

  TIniFile ini(path);
  ini.WriteString("MODE0", "LOSE", "x");  // no integer: counted from the default
  // UpdateInteger returns the stored new value: "x" is no integer, so 0 is used and one_more makes
  // it 1.
  EXPECT_EQ(ini.UpdateInteger("MODE0", "LOSE", 0, one_more), 1);
  EXPECT_EQ(ini.ReadInteger("MODE0", "LOSE", 0), 1);
}

// A new file gets sections and keys in write order, each line ending in CRLF. The name is stored
// as code page 932 bytes, and no file but the record stays behind.
TEST(IniFile, NewFileHoldsExactlyWhatWasWritten) {
  TempDir dir;
  TIniFile ini(dir.File("Bingo.ini"));
  ini.WriteString("MAIN", "NAME", "名無し");
  ini.WriteInteger("MODE0", "LOSE", 2);
  ini.WriteInteger("MODE0", "WIN", 1);
  EXPECT_EQ(ReadBytes(dir.File("Bingo.ini")),
            "[MAIN]\r\nNAME=\x96\xBC\x96\xB3\x82\xB5\r\n[MODE0]\r\nLOSE=2\r\nWIN=1\r\n");
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", ""), "名無し");
  EXPECT_EQ(ini.ReadInteger("MODE0", "WIN", 0), 1);
  EXPECT_EQ(WithoutLockFile(Listing(dir.Path())), std::set<std::string>{"Bingo.ini"});
}

// A new key goes after the section's last entry, ahead of blank lines and comments that come
// before the next header. A missing final line end is added before appending. An existing key
// keeps its text and the blanks before '=', but loses the old value's blanks. Only the first of
// two matching keys or sections is written. New lines end in CRLF even in LF or CR files.
TEST(IniFile, WritePlacesEntries) {
  struct Case {
    std::string name;
    std::string before;
    std::string section;
    std::string key;
    std::string after;
  };
  const Case cases[] = {
      {"empty file", "", "A", "K", "[A]\r\nK=1\r\n"},
      {"new section at the end", "[A]\r\nk=v\r\n", "B", "K", "[A]\r\nk=v\r\n[B]\r\nK=1\r\n"},
      {"new section after an unended line", "[A]\r\nk=v", "B", "K", "[A]\r\nk=v\r\n[B]\r\nK=1\r\n"},
      {"new key after the section's last entry", "[A]\r\nk=v\r\n\r\n; about B\r\n[B]\r\nx=2\r\n",
       "a", "NEW", "[A]\r\nk=v\r\nNEW=1\r\n\r\n; about B\r\n[B]\r\nx=2\r\n"},
      {"new key in a section without entries", "[A]\r\n\r\n[B]\r\n", "A", "K",
       "[A]\r\nK=1\r\n\r\n[B]\r\n"},
      {"new key after an unended header", "[A]", "A", "K", "[A]\r\nK=1\r\n"},
      {"key text and blanks before = stay", "[A]\r\n  Key = old value \r\nz=2\r\n", "A", "KEY",
       "[A]\r\n  Key =1\r\nz=2\r\n"},
      {"first of two keys", "[A]\r\nK=7\r\nK=8\r\n", "A", "k", "[A]\r\nK=1\r\nK=8\r\n"},
      {"first of two sections", "[A]\r\nx=2\r\n[B]\r\n[a]\r\nK=8\r\n", "A", "K",
       "[A]\r\nx=2\r\nK=1\r\n[B]\r\n[a]\r\nK=8\r\n"},
      {"key above every section", "K=0\r\n[A]\r\n", "A", "K", "K=0\r\n[A]\r\nK=1\r\n"},
      {"unended last entry", "[A]\r\nK=7", "A", "K", "[A]\r\nK=1\r\n"},
      {"LF file keeps its line ends", "[A]\nk=v\n[B]\nx=2\n", "A", "N",
       "[A]\nk=v\nN=1\r\n[B]\nx=2\n"},
      {"CR file keeps its line ends", "[A]\rj=v\rK=7\r[B]\r", "A", "K", "[A]\rj=v\rK=1\r\n[B]\r"},
  };
  TempDir dir;
  std::string path = dir.File("Bingo.ini");
  for (const Case& c : cases) {
    WriteBytes(path, c.before);
    TIniFile ini(path);
    ini.WriteInteger(c.section, c.key, 1);
    EXPECT_EQ(ReadBytes(path), c.after) << c.name;
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, 0), 1) << c.name;
  }
}

// The fixture has a BOM, a NUL inside a line, a lone CR and bytes that form no character. Each
// write must change only the one line it concerns.
TEST(IniFile, HandMadeFileKeepsEveryOtherByte) {
  const std::string fixture =
      "\xEF\xBB\xBF; Bingo records\r\n"
      "[Other]\r\n"
      "Foo = \"bar\" \r\n"
      "Junk\0line\n"s
      "lone CR\r"
      "\r\n"
      "[main]\r\n"
      "name=\x96\xBC\x96\xB3\x82\xB5\r\n"  // 名無し
      "Bad=\xFF\x80\x82\r\n"
      "\r\n"
      "[MODE0]\r\n"
      "Win = 3\r\n"
      "lose='2'\r\n"
      "\r\n"
      "; trailing comment\r\n";
  TempDir dir;
  std::string path = dir.File("Bingo.ini");
  WriteBytes(path, fixture);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", ""), "名無し");
  // Each of the three bytes that form no character reads as one U+FFFD.
  EXPECT_EQ(ini.ReadString("MAIN", "BAD", ""), "\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(ini.ReadString("OTHER", "FOO", ""), "bar");
  EXPECT_EQ(ini.ReadInteger("MODE0", "WIN", 0), 3);
  EXPECT_EQ(ini.ReadInteger("MODE0", "LOSE", 0), 2);

  // DRAW goes right after lose='2', ahead of the blank line and the trailing comment.
  std::string expected = ReplaceOnce(fixture, "lose='2'\r\n", "lose='2'\r\nDRAW=1\r\n");
  ini.WriteInteger("MODE0", "DRAW", 1);
  EXPECT_EQ(ReadBytes(path), expected);

  // "Win " and its blank before '=' stay; the old value's blank goes.
  expected = ReplaceOnce(expected, "Win = 3\r\n", "Win =4\r\n");
  ini.WriteInteger("MODE0", "WIN", 4);
  EXPECT_EQ(ReadBytes(path), expected);

  expected =
      ReplaceOnce(expected, "name=\x96\xBC\x96\xB3\x82\xB5\r\n", "name=\x8E\x52\x93\x63\r\n");
  ini.WriteString("MAIN", "NAME", "山田");
  EXPECT_EQ(ReadBytes(path), expected);

  // A new section is appended after the trailing comment, at the very end of the file.
  expected += "[MODE2]\r\nLOSE=1\r\n";
  ini.WriteInteger("MODE2", "LOSE", 1);
  EXPECT_EQ(ReadBytes(path), expected);
  EXPECT_EQ(ini.ReadString("MAIN", "NAME", ""), "山田");
}

// Each CR, LF or NUL in a value becomes one space, so "a\r\nb" is stored as "a  b". A value that
// starts or ends with a byte of code 32 or below, or is wrapped in a matching quote pair, is
// stored in double quotes so the trim and unquote on reading give it back. A single quote or
// mismatched quotes are stored bare. A character with no code page 932 form becomes '?'.
TEST(IniFile, ValuesAreWrittenSoTheyReadBackAndStayOnOneLine) {
  struct Case {
    std::string value;
    std::string stored;  // the bytes after "K="
    std::string read_back;
  };
  const Case cases[] = {
      {"a\r\nb", "a  b", "a  b"},
      {"line1\nline2\rline3", "line1 line2 line3", "line1 line2 line3"},
      {"a\0b"s, "a b", "a b"},
      {"\r\n", "\"  \"", "  "},
      {" padded ", "\" padded \"", " padded "},
      {"\tx", "\"\tx\"", "\tx"},
      {"\"q\"", "\"\"q\"\"", "\"q\""},
      {"'x'", "\"'x'\"", "'x'"},
      {"\"", "\"", "\""},
      {"'a\"", "'a\"", "'a\""},
      {"", "", ""},
      {"😀山", "?\x8E\x52", "?山"},
  };
  TempDir dir;
  std::string path = dir.File("Bingo.ini");
  for (const Case& c : cases) {
    // Removed so each case writes into a new file.
    fs::remove(path);
    TIniFile ini(path);
    ini.WriteString("S", "K", c.value);
    EXPECT_EQ(ReadBytes(path), "[S]\r\nK=" + c.stored + "\r\n") << testing::PrintToString(c.value);
    EXPECT_EQ(ini.ReadString("S", "K", "default"), c.read_back) << testing::PrintToString(c.value);
  }
}

TEST(IniFile, CrLfSplitBetweenTwoReadsStaysOneLineEnd) {
  // Entry lines ending around the 64 KiB mark: a reader working in chunks must join a CR
  // and an LF that arrive in two reads.
  TempDir dir;
  std::string path = dir.File("Bingo.ini");
  // The entry is pad + 9 bytes long and its CR sits at index pad + 7. With pad 65528, for example,
  // the CR is byte 65535 and the LF byte 65536, so the range moves the pair across the 64 KiB
  // mark.
  for (std::size_t pad = 65520; pad < 65540; ++pad) {
    std::string entry = "[S]\r\nP=" + std::string(pad, 'x') + "\r\n";
    WriteBytes(path, entry + "\r\n");
    TIniFile ini(path);
    ini.WriteInteger("S", "K", 1);
    // K lands before the trailing blank line, which shows the split CRLF counted as one line end
    // rather than leaving an empty line between.
    ASSERT_EQ(ReadBytes(path), entry + "K=1\r\n\r\n") << pad;
    // The rewrite shrinks the file by about 64 KiB, so the old tail must be cut off.
    ini.WriteInteger("S", "P", 2);
    ASSERT_EQ(ReadBytes(path), "[S]\r\nP=2\r\nK=1\r\n\r\n") << pad;
  }
}

}  // namespace

namespace {

// Lines a hand-edited file can hold, read and written as the Windows profile functions
// do: the value read before the write, and the whole file after writing the key.
TEST(IniFile, HandEditedLinesReadAsTheProfileFunctionsReadThem) {
  const std::string pad(1100, ' ');
  struct Case {
    std::string name;
    std::string before;
    std::string section;
    std::string key;
    std::string read;
    std::string after;
  };
  // A header names its section up to the last ']', so "[A]x]" is section "A]x" and only the later
  // K=8 belongs to A. A line starting with '=' has an empty key. A key with no '=' reads as the
  // default, but a write fills it in place.
  const Case cases[] = {
      {"blanks after a key count after the trim, not against the name limit",
       "[A]\r\nK" + pad + "=7\r\n", "A", "K", "7", "[A]\r\nK" + pad + "=1\r\n"},
      {"blanks inside the brackets, before and after the name",
       "[" + pad + "A" + pad + "]\r\nK=7\r\n", "A", "K", "7",
       "[" + pad + "A" + pad + "]\r\nK=1\r\n"},
      {"a line that starts with = has an empty key", "[A]\r\n=5\r\n", "A", "", "5",
       "[A]\r\n=1\r\n"},
      {"an empty key is an entry: a new key follows it", "[A]\r\n  ==x\r\n", "A", "K", "default",
       "[A]\r\n  ==x\r\nK=1\r\n"},
      {"the value of an empty key", "[A]\r\n  ==x\r\n", "A", "", "=x", "[A]\r\n  =1\r\n"},
      {"a header names the section up to its last ]", "[A]x]\r\nK=7\r\n[A]\r\nK=8\r\n", "A", "K",
       "8", "[A]x]\r\nK=7\r\n[A]\r\nK=1\r\n"},
      {"the section named with a ]", "[A]x] ; note\r\nK=7\r\n", "A]x", "K", "7",
       "[A]x] ; note\r\nK=1\r\n"},
      {"a key alone reads as the default and is filled in place", "[A]\r\nK\r\nK=7\r\n", "A", "k",
       "default", "[A]\r\nK=1\r\nK=7\r\n"},
      {"a key alone with blanks, unended", "[A]\r\n  K  ", "A", "K", "default",
       "[A]\r\n  K  =1\r\n"},
      {"a key alone in another section is not this one", "[B]\r\nK\r\n[A]\r\n", "A", "K", "default",
       "[B]\r\nK\r\n[A]\r\nK=1\r\n"},
  };
  TempDir dir;
  const std::string path = dir.File("Bingo.ini");
  for (const Case& c : cases) {
    WriteBytes(path, c.before);
    TIniFile ini(path);
    // The value is read before the write, then ReadInteger checks that the written value reads
    // back.
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.read) << c.name;
    ini.WriteInteger(c.section, c.key, 1);
    EXPECT_EQ(ReadBytes(path), c.after) << c.name;
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, 0), 1) << c.name;
  }
}

// Temporary files a killed copy left: a later write removes those old enough that no
// running copy can still be writing them, and nothing else.
TEST(IniFile, WriteRemovesStaleTemporaryFiles) {
  TempDir dir;
  // Kept: one too young, two of another name, one another file's.
  const std::set<std::string> kept = {".Bingo.ini.tmp-Young1", ".Bingo.ini.tmp-abc",
                                      ".x.tmp-Old123", ".Bingo.ini.tmp-Old1234"};
  for (const std::string& name : kept) WriteBytes(dir.File(name), "x");
  // Given record-like content, so the one file removed is not empty.
  WriteBytes(dir.File(".Bingo.ini.tmp-Old123"), "[S]\r\n");
  for (const char* name : {".x.tmp-Old123", ".Bingo.ini.tmp-Old1234", ".Bingo.ini.tmp-Old123"}) {
    // Ten minutes back for the three files meant to look old.
    const auto then = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    fs::last_write_time(dir.File(name), then);
  }
  TIniFile(dir.File("Bingo.ini")).WriteInteger("S", "K", 1);
  std::set<std::string> expected = kept;
  expected.insert("Bingo.ini");
  // Only .Bingo.ini.tmp-Old123 should be gone: every kept file stays, and the record is added.
  EXPECT_EQ(WithoutLockFile(Listing(dir.Path())), expected);
}

}  // namespace
