// Names made to break the files: control characters, quotes, brackets, "=" and ";",
// typed, pasted or found in the record file. None can add a line or a section to
// "Bingo.ini" or a line to "bingo.log", and what is stored reads back as stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "files/record_file.h"
#include "platform/system/cp932.h"
#include "platform/system/ini_file.h"
#include "platform/system/strings.h"
#include "platform/system/utf8.h"
#include "platform/toolkit/application.h"
#include "support/game_fixture.h"
#include "ui/sub/sub.h"

namespace {

using namespace std::string_literals;
using testsupport::GameFixture;
using testsupport::ReadBytes;
namespace fs = std::filesystem;

bool Digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "You:" or "PC:", a cell index, "-", a number.
bool IsCallLine(std::string_view line) {
  for (std::string_view prefix : {"You:", "PC:"}) {
    if (!line.starts_with(prefix)) continue;
    line.remove_prefix(prefix.size());
    const std::size_t dash = line.find('-');
    return dash != std::string_view::npos && Digits(line.substr(0, dash)) &&
           Digits(line.substr(dash + 1));
  }
  return false;
}

// What a first game end adds to the record: its mode's section with one counter.
bool IsFirstCounter(const std::string& added) {
  for (const char* key : {"WIN", "LOSE", "DRAW"})
    if (added == "[MODE0]\r\n" + std::string(key) + "=1\r\n") return true;
  return false;
}

class HostileNameTest : public GameFixture {
 protected:
  void Restart() {
    body_.reset();
    platform::Application().Reset();
    fs::remove(IniPath());
    fs::remove(LogPath());
  }
  // Plays a whole game and checks that the log holds the start line with the name as
  // entered, and otherwise only lines of the game's own forms.
  void ExpectAWholeGameLogsOneLinePerEvent(const std::string& what) {
    FillAndStart();
    PlayToEnd();
    const std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 5u) << what;
    // A character code page 932 cannot hold is written as "?".
    EXPECT_EQ(log[0], platform::cp932::ToUtf8(
                          platform::cp932::FromUtf8Lossy(Body().PlayerName + "さん\u3000Start!")))
        << what;
    EXPECT_EQ(log[1], "Mod1") << what;
    EXPECT_EQ(log[2].size(), 25u) << what;
    EXPECT_EQ(log[2].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXY"), std::string::npos) << what;
    for (std::size_t i = 3; i + 2 < log.size(); ++i)
      EXPECT_TRUE(IsCallLine(log[i])) << what << ": " << log[i];
    EXPECT_EQ(log.back(), "終了") << what;
    // No byte of a line end anywhere but at the ends of those lines.
    std::size_t breaks = 0;
    for (char c : ReadBytes(LogPath())) breaks += c == '\r' || c == '\n';
    EXPECT_EQ(breaks, 2 * log.size()) << what;
  }
};

// Typed as a person types: what the field refuses is dropped, the rest is the name.
TEST_F(HostileNameTest, TypedNamesStayOneValueOfOneLine) {
  struct Case {
    std::string typed;
    std::string name;
  };
  const Case cases[] = {
      {"a\rb\nc", "abc"},            // line ends
      {"a\0b"s, "ab"},               // NUL
      {"\t\x01\x1b\x7f[S]", "[S]"},  // other control characters
      {"x\u2028y\u0085z", "xyz"},    // line separators of other systems
      {"\"太郎\"", "\"太郎\""},      // quotes that reading would strip
      {"  'q'  ", "  'q'  "},        // blanks that reading would trim
      {"[MODE0]", "[MODE0]"},        // a section header
      {"NAME=[x]", "NAME=[x]"},      // an entry
      {"a=b;c]", "a=b;c]"},          // separators and a comment mark
      {"；＝［］", "；＝［］"},      // their full-width forms
  };
  for (const Case& c : cases) {
    const std::string what = testing::PrintToString(c.typed);
    Restart();
    auto& b = Launch({"type edtName " + c.typed, "key edtName Enter"});
    EXPECT_EQ(b.PlayerName, c.name) << what;
    const std::string stored = platform::Trim(c.name);
    EXPECT_EQ(platform::TIniFile(IniPath()).ReadString("MAIN", "NAME", "?"), stored) << what;
    const std::string record = ReadBytes(IniPath());
    ExpectAWholeGameLogsOneLinePerEvent(what);
    // The game end added its section with one counter after the name's one line.
    const std::string after = ReadBytes(IniPath());
    ASSERT_EQ(after.substr(0, record.size()), record) << what;
    EXPECT_TRUE(IsFirstCounter(after.substr(record.size()))) << what << ": " << after;
    EXPECT_TRUE(record.starts_with("[MAIN]\r\nNAME=")) << what;
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 2) << what;
    EXPECT_EQ(platform::TIniFile(IniPath()).ReadString("MAIN", "NAME", "?"), stored) << what;
  }
}

// The name field's rule for text that arrives in one piece (a paste, an input method's
// commit): refused characters are dropped, the rest is cut at 10 bytes of code page 932
// between whole characters; characters the program put into the field stay while the
// user edits around them.
TEST(NameField, KeepsWhatFitsOfAPasteAndDropsWhatWouldBreakTheFiles) {
  ui::TfrmSub dialog;
  platform::TEdit& field = dialog.edtName;
  struct Case {
    std::string pasted;
    std::string kept;
  };
  const Case cases[] = {
      {"a\nb", "ab"},
      {"a\rb", "ab"},
      {"a\0b"s, "ab"},
      {"a\tb", "ab"},
      {"\x1b[0m", "[0m"},
      {"a\x7f", "a"},
      {"a😀", "a"},
      {"a\u2028b", "ab"},
      {"abcdefghijk", "abcdefghij"},  // 11 bytes
      {"あいうえおか", "あいうえお"},
      {"abcdefghiあ", "abcdefghi"},         // the last byte left cannot hold half of あ
      {"abcdefghiあb", "abcdefghi"},  // nor does the cut skip あ to take what follows
      {"ｱｲｳｴｵｶｷｸｹｺｻ", "ｱｲｳｴｵｶｷｸｹｺ"},        // half-width kana take one byte each
      {"\n\n\nabcdefghijk", "abcdefghij"},  // refused characters take no room
      {"\"[=;]'", "\"[=;]'"},
      {"あいうえお", "あいうえお"},
      {"名無し", "名無し"},
  };
  for (const Case& c : cases) {
    field.SetText("");
    EXPECT_EQ(field.PasteText(c.pasted), static_cast<int>(platform::utf8::Length(c.kept)))
        << testing::PrintToString(c.pasted);
    EXPECT_EQ(field.Text(), c.kept) << testing::PrintToString(c.pasted);
    EXPECT_EQ(field.SelStart(), static_cast<int>(platform::utf8::Length(c.kept)));
  }

  // Into the middle, over a selection: the selection goes, the paste is cut to the room
  // left by the text around it.
  field.SetText("abcdefgh");
  field.SetSelection(2, 2);  // "cd"
  EXPECT_EQ(field.PasteText("XYZあ"), 3);
  EXPECT_EQ(field.Text(), "abXYZefgh");
  EXPECT_EQ(field.SelStart(), 5);
  // Nothing that can be kept: the field and its selection stay as they were.
  field.SetSelection(0, 3);
  EXPECT_EQ(field.PasteText("\n\x01"), 0);
  EXPECT_EQ(field.Text(), "abXYZefgh");
  EXPECT_EQ(field.SelLength(), 3);

  // A name from the record file with a tab and a byte no character stands for.
  field.SetText("a\tb\uFFFD");
  field.SetSelection(1, 0);
  EXPECT_EQ(field.TypeText("x"), 1);
  EXPECT_EQ(field.Text(), "ax\tb\uFFFD");
  EXPECT_TRUE(field.UserSetText("ax\tb\uFFFDy"));
  EXPECT_FALSE(field.UserSetText("ax\t\tb\uFFFDy"));  // a second tab is new: dropped
  EXPECT_EQ(field.Text(), "ax\tb\uFFFDy");
  EXPECT_FALSE(field.UserSetText("ax\tb\uFFFDy\n"));
  EXPECT_EQ(field.Text(), "ax\tb\uFFFDy");
}

// Found in the record file: the name is offered and kept as read; kept, it is not
// written again, and the game end adds only its counter.
TEST_F(HostileNameTest, NamesFoundInTheRecordFileAreKeptAsRead) {
  struct Case {
    std::string stored;  // the bytes after "NAME="
    std::string name;
  };
  const Case cases[] = {
      {"ab\0cd"s, "ab\0cd"s},
      {"x\tWIN=99", "x\tWIN=99"},
      {"\x1b[31m[MODE1]", "[31m[MODE1]"},  // ESC is a blank at a value's end
      {"\"[MAIN]\"", "[MAIN]"},            // matching quotes are taken off
      {"a\x82\xFF"
       "b",
       "a\uFFFD\uFFFDb"},
      {" ; = ", "; ="},
  };
  for (const Case& c : cases) {
    const std::string what = testing::PrintToString(c.stored);
    Restart();
    testsupport::WriteBytes(IniPath(), "[MAIN]\r\nNAME=" + c.stored + "\r\n");
    const std::string record = ReadBytes(IniPath());
    auto& b = Launch({"key edtName Enter"});
    EXPECT_EQ(b.PlayerName, c.name) << what;
    EXPECT_EQ(ReadBytes(IniPath()), record) << what;
    ExpectAWholeGameLogsOneLinePerEvent(what);
    const std::string after = ReadBytes(IniPath());
    ASSERT_EQ(after.substr(0, record.size()), record) << what;
    EXPECT_TRUE(IsFirstCounter(after.substr(record.size()))) << what;
  }
}

}  // namespace
