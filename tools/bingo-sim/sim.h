#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/outcomes.h"
#include "platform/script/script_front_end.h"
#include "ui/body/body.h"

// Whole games of the real main window, played by a scripted player through the scripted
// front end, with every game checked against the rules when it is over.
namespace bingosim {

enum class Policy { Random, Greedy };
enum class First { Player, PC, Random };
enum class Outcome { Win, Lose, Draw };

const char* PolicyName(Policy p);
const char* FirstName(First f);
const char* OutcomeName(Outcome o);

// A mode's counters as the record file holds them, one per row of files/outcomes.h; -1
// for a key that is not there.
using RecordCounts = std::array<std::int32_t, files::kOutcomeCount>;

// One game, fully determined: the seed drives both the game's random generator and the
// player's own choices.
struct GameSetup {
  std::uint64_t seed = 0;
  int mode = 0;
  Policy policy = Policy::Random;
  First first = First::Random;
};

// The seed of game `number` of `mode` in a run seeded with `base`.
std::uint64_t GameSeed(std::uint64_t base, int mode, std::uint64_t number);

struct GameResult {
  Outcome outcome = Outcome::Draw;
  int calls = 0;        // numbers called by either side
  int playerCalls = 0;  // of those, the player's
  bool playerFirst = true;
  int yourBingo = 0;
  int pcBingo = 0;
};

// A broken invariant, or anything else that went wrong in a game.
struct SimFailure {
  std::string message;
};

// A fresh directory (mkdtemp under the system's temporary directory), removed with
// everything in it when it goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }  // with a trailing '/'

 private:
  std::string path_;
};

// The game window in a scratch directory, kept open for game after game. Only one may
// exist at a time: the application object is the program's one.
class TSimulator {
 public:
  TSimulator();
  ~TSimulator();
  TSimulator(const TSimulator&) = delete;
  TSimulator& operator=(const TSimulator&) = delete;

  // Plays one whole game, checks it and resets the window for the next one. Throws
  // SimFailure.
  GameResult Play(const GameSetup& setup);

  // The steps of Play, for benchmarks.
  // Fills the card, selects the mode, starts and answers the turn-order question.
  void Begin(const GameSetup& setup);
  // The cell the player calls next, by its policy.
  int ChooseCell();
  // The player's click on its cell; answers the result notice if the game ends.
  void Call(int cell);
  // The player's click as the front end delivers it, and nothing else: the game must not
  // end on it (benchmarks know that from a first run of the same seed).
  void ClickOnly(int cell) { fe_.Apply(clickCell_[cell]); }
  // Checks the finished game and presses "も一度っ！".
  GameResult Finish();
  // Quits a game in play ("やめやめっ！", "うん").
  void Quit();

  ui::TfrmBody& Body() { return *body_; }
  const std::string& Dir() const { return dir_.Path(); }
  // The game log as it stands, in UTF-8 (for a report after a failure).
  std::string LogText() const;

 private:
  struct Answer {
    const platform::script::ScriptAction* action = nullptr;
    const std::string* question = nullptr;  // the dialog it answers; none for the notice
  };
  class Listener;

  std::optional<platform::script::ScriptAction> NextAnswer();
  void Expect(std::initializer_list<Answer> answers);
  void Act(const platform::script::ScriptAction& action, std::initializer_list<Answer> answers);
  void CheckAllAnswered(const char* after);
  [[noreturn]] void Fail(const std::string& why) const;
  void CheckGame(GameResult& result);

  ScratchDir dir_;
  std::string logPath_;
  std::string iniPath_;
  std::unique_ptr<Listener> listener_;
  platform::script::TScriptFrontEnd fe_;
  std::unique_ptr<ui::TfrmBody> body_;

  // Actions parsed once.
  std::array<platform::script::ScriptAction, 26> clickCell_;
  std::array<platform::script::ScriptAction, opponent::kModeCount> selectMode_;
  platform::script::ScriptAction clickAuto_, clickStart_, clickLeft_, clickRight_, clickCenter_;

  // Answers waiting for the dialogs the next action opens.
  std::array<Answer, 4> answers_{};
  int answerCount_ = 0;
  int answerNext_ = 0;
  std::string lastQuestion_;  // lblSub of the dialog that opened last
  std::string lastComment_;   // its lblSub2, if shown

  // The game under way.
  GameSetup setup_;
  std::uint64_t rng_ = 0;  // the player's own generator
  bool playerFirst_ = true;
  std::array<std::string, 26> pcCard_;  // the PC's card as drawn
  std::vector<int> clicked_;
  std::array<RecordCounts, opponent::kModeCount> record_{};  // [mode][outcome row]
};

// The file operations of a game with nothing else: the log begun, one append cycle per
// call line, the game end with its three record reads and one record write (temporary
// file, fsync, rename, fsync of the directory), all with bare system calls on files of
// their own in `dir`. What a game cannot go below.
class TFileFloor {
 public:
  explicit TFileFloor(const std::string& dir);
  void Game(int callLines);
  // Two open-append-close cycles of one call line each: the file work of one turn.
  void TwoAppends();
  // Starts the turn file afresh (outside timing), so that it stays game-sized.
  void RewriteTurnFile();

 private:
  void AppendCycle(const std::string& path, const char* line, std::size_t size);
  void ReadIni();
  void WriteIni();

  std::string dir_;
  std::string log_;
  std::string turn_;
  std::string ini_;
  std::string tmp_;
};

}  // namespace bingosim
