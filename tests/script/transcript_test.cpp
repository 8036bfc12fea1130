// bingo-script transcripts: what a short script prints, and how it fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "files/game_log.h"
#include "files/record_file.h"
#include "platform/system/cp932.h"
#include "script_runner.h"
#include "support/temp_dir.h"

namespace {

// The exit status of Run and everything written to the two streams.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs a script entirely in memory, with dir as the game's directory. The seed defaults to 1, so
// the same script gives the same transcript.
Result RunScript(const std::string& dir, const std::string& script, std::uint64_t seed = 1) {
  std::istringstream in(script);
  std::ostringstream out, err;
  bingoscript::Options options;
  options.dir = dir;
  options.seed = seed;
  int status = bingoscript::Run(options, in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace

// Each dialog is printed when it opens and each script line is echoed after "> ". "program ended"
// follows the last line. The "close" line dismisses the confirm question without ending anything,
// so the second btnEnd click brings the same question back, and btnLeft then answers it.
TEST(Transcript, AShortGameStartPrintsEachDialogAndDump) {
  testsupport::TempDir dir;
  const Result r = RunScript(dir.Path(),
                             "# keep the offered name\n"
                             "key edtName Enter\n"
                             "click btnAuto\n"
                             "click btnRight\n"
                             "click btnEnd\n"
                             "close\n"
                             "click btnEnd\n"
                             "click btnLeft\n");
  // The error output is printed only if the status check fails.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "dialog (name): \"あなたのお名前なんてぇの？\" \"名無し\" [進むよ]\n"
            "> key edtName Enter\n"
            "> click btnAuto\n"
            "dialog (question): \"お～とで数字をもらう？\" [うん] [イヤ]\n"
            "> click btnRight\n"
            "> click btnEnd\n"
            "dialog (question): \"消しちゃうよ？\" [うん] [エ～！]\n"
            "> close\n"
            "> click btnEnd\n"
            "dialog (question): \"消しちゃうよ？\" [うん] [エ～！]\n"
            "> click btnLeft\n"
            "program ended\n");
}

TEST(Transcript, ErrorBoxAndDumpArePrinted) {
  testsupport::TempDir dir;
  // A directory in the record file's place: the changed name cannot be stored.
  std::filesystem::create_directory(dir.File(files::kRecordFileName));
  // Typing a name and confirming makes the program try to store it, and the directory in the
  // file's place makes that fail. The failure appears as an "error box:" line naming the record
  // file. The dump then lists each control with its caption, visibility, enabled state and
  // colours.
  const Result r = RunScript(dir.Path(), "type edtName 太郎\nkey edtName Enter\ndump\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("error box: "), std::string::npos);
  EXPECT_NE(r.out.find(files::kRecordFileName), std::string::npos);
  EXPECT_NE(r.out.find("  lblPos1 TLabel \"\" visible enabled text=clWindowText fill=clWhite\n"),
            std::string::npos)
      << r.out;
  // Only the start of btnStart's line is matched, so anything after "disabled" goes unchecked.
  EXPECT_NE(r.out.find("  btnStart TButton \"始めるよ！\" visible disabled"), std::string::npos);
}

// Two runs with seed 99 in separate directories must write byte-identical logs. The log is the
// only output compared.
TEST(Transcript, SameSeedSameGame) {
  const std::string script =
      "key edtName Enter\nclick btnAuto\nclick btnLeft\nclick btnStart\nclick btnLeft\n"
      "click btnRight\nclick lblPos1\nclick lblPos2\nclick lblPos3\n";
  testsupport::TempDir a, b;
  RunScript(a.Path(), script, 99);
  RunScript(b.Path(), script, 99);
  EXPECT_EQ(testsupport::ReadBytes(a.File(files::kLogFileName)),
            testsupport::ReadBytes(b.File(files::kLogFileName)));
}

// Lines that cannot apply stop the script with their line number and status 1.
TEST(Transcript, BadLinesAreClearErrors) {
  using namespace std::string_literals;
  // Each message is searched for as a substring of the error output, so the line prefix and the
  // reason are checked but not the full text.
  struct {
    // The NUL case uses the "s" suffix so the bytes after the NUL stay in the string; a plain
    // literal would end at it.
    std::string script;
    const char* message;
  } cases[] = {
      {"key edtName Enter\nclick btnNope\n", "line 2: no control btnNope"},
      {"key edtName Enter\nclick btnStart\n", "line 2: btnStart is disabled"},
      {"key edtName Enter\nclick lblB\n", "line 2: lblB is hidden"},
      {"key edtName Enter\nselect rdgMode 7\n", "line 2: no such item"},
      {"key edtName Enter\nfly away\n", "line 2: unknown action"},
      {"key edtName Enter\nkey btnEnd PageUp\n", "line 2: expected a key: Enter, Space, Escape"},
      {"key edtName Enter\nclick btnAuto\n", "the script ended while a dialog is open"},
      {"", "the script ended while a dialog is open"},
      {"key edtName Enter\nclick btnEnd\nclick btnLeft\ndump\nclick btnAuto\n",
       "line 4: the program has ended"},
      {"click\n", "line 1: expected a control name"},
      {"type edtName \xff\n", "line 1: not valid UTF-8"},
      // Hostile lines: an overflowing number, a NUL, a huge name, a lone key word.
      {"key edtName Enter\nselect rdgMode 99999999999\n", "line 2: expected an item number"},
      {"key edtName Enter\nclick btn\0Start\n"s, "line 2: expected a control name"},
      {"click lblPos1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
       "line 1: expected a control name"},
      {"type\n", "line 1: expected a control name"},
  };
  // A fresh directory for each case keeps one case's files from affecting the next.
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    const Result r = RunScript(dir.Path(), c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave " << r.err;
  }
}
