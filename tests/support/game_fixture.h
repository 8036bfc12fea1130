#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/game_log.h"
#include "files/record_file.h"
#include "platform/script/script_front_end.h"
#include "support/temp_dir.h"
#include "ui/body/body.h"

namespace testsupport {

// How many cells of a card are marked.
int CountMarked(const platform::TArray<platform::TLabel*, 1, 25>& cells);

// The real game in a fresh directory, driven by the scripted front end: the files are
// real files, every dialog is answered from the queue.
class GameFixture : public ::testing::Test {
 protected:
  GameFixture();
  ~GameFixture() override;

  // Program entry: creates the main window, whose start-up asks the name; queue the
  // answers to the name dialog first (default: Enter keeps the offered name).
  ui::TfrmBody& Launch(std::initializer_list<std::string> nameAnswers = {"key edtName Enter"});
  ui::TfrmBody& Body() { return *body_; }
  platform::script::TScriptFrontEnd& Fe() { return fe_; }

  void Queue(std::initializer_list<std::string> lines) { fe_.Queue(lines); }
  // Runs one script line against the window that takes input, then checks that every
  // queued answer was used.
  void Do(const std::string& line, std::initializer_list<std::string> answers = {});

  std::string IniPath() const { return dir_.File(files::kRecordFileName); }
  std::string LogPath() const { return dir_.File(files::kLogFileName); }
  // The log, converted to UTF-8 and split at CR LF (a last line without one included).
  std::vector<std::string> LogLines() const;
  void WriteIni(const std::string& utf8Text) const;

  // A call of the player's cell in play: the result notice, should the call end the
  // game, is answered with "戻るよ".
  void Call(int cell);
  // Calls the player's unmarked cells in the order of their numbers until the game ends.
  void PlayToEnd();

  // A full card and a started game in which the player calls first.
  void FillAndStart(bool playerFirst = true);
  // What the record's counter named `name` (lblWin, lblLose, …) shows.
  std::string Counter(const std::string& name) const;
  // The number in the player's / PC's cell.
  int Number(int cell) const;
  int PCNumber(int cell) const;
  // The player's cell holding `number`.
  int CellOf(int number) const;
  // What the front end was told to announce since the last call.
  std::vector<std::string> Heard();

  TempDir dir_;
  platform::script::TScriptFrontEnd fe_;
  std::unique_ptr<ui::TfrmBody> body_;
  std::size_t heard_ = 0;
};

}  // namespace testsupport
