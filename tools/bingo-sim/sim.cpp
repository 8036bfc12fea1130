#include "sim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "board/board.h"
#include "files/game_log.h"
#include "files/record_file.h"
#include "opponent/modes.h"
#include "platform/system/cp932.h"
#include "platform/system/exe_path.h"
#include "platform/system/random.h"
#include "platform/toolkit/application.h"

namespace bingosim {

using platform::script::ScriptAction;
using platform::script::ScriptError;

namespace {

// The texts the checks expect, written out here rather than taken from the game, so
// that a change there shows up as a failure here.
const std::string kNameQuestion = "あなたのお名前なんてぇの？";
const std::string kAutoQuestion = "お～とで数字をもらう？";
const std::string kStartQuestion = "開始するよ？";
const std::string kQuitQuestion = "もうやめるの？";
const std::string kTurnQuestion = "さんはどっちにするの？";  // after the name

// Which row of the game's outcome table a game of each result of this model counts
// in: the texts are the table's, the decision and the counting are worked out here.
int OutcomeRow(Outcome o) {
  return files::OutcomeFor(o == Outcome::Win    ? files::Ending::MoreLines
                           : o == Outcome::Lose ? files::Ending::FewerLines
                                                : files::Ending::SameLines);
}

// The twelve lines by their numbers: diagonals 1 and 2, rows 3 to 7, columns 8 to 12,
// each group from the middle outward. Worked out from rows and columns here, not taken
// from the game's tables, so that the tallies are checked against an independent count.
struct Geometry {
  std::array<std::array<int, 5>, 13> cells{};    // line -> its cells
  std::array<std::array<int, 4>, 26> through{};  // cell -> lines through it
  std::array<int, 26> throughCount{};
};
constexpr Geometry MakeGeometry() {
  Geometry g;
  constexpr int kOrder[5] = {3, 2, 4, 1, 5};  // middle, inner pair, outer pair
  for (int k = 0; k < 5; ++k) {
    g.cells[1][k] = 5 * k + k + 1;    // top-left to bottom-right
    g.cells[2][k] = 5 * k + (5 - k);  // top-right to bottom-left
    for (int i = 0; i < 5; ++i) {
      g.cells[3 + k][i] = 5 * (kOrder[k] - 1) + i + 1;  // row kOrder[k]
      g.cells[8 + k][i] = 5 * i + kOrder[k];            // column kOrder[k]
    }
  }
  for (int line = 1; line <= 12; ++line)
    for (int cell : g.cells[line]) g.through[cell][g.throughCount[cell]++] = line;
  return g;
}
constexpr Geometry kGeometry = MakeGeometry();

int CompleteLines(const std::array<bool, 26>& marked) {
  int n = 0;
  for (int line = 1; line <= 12; ++line) {
    bool full = true;
    for (int cell : kGeometry.cells[line]) full = full && marked[cell];
    n += full;
  }
  return n;
}

std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

ScriptAction Parse(const std::string& line) {
  auto a = platform::script::ParseLine(line, 0);
  if (!a) throw std::logic_error("not an action: " + line);
  return *a;
}

// The file's bytes; nothing when it cannot be opened (most often: it is not there).
std::optional<std::string> ReadFileIfThere(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // A regular file reads short only at its end: one read call for a whole log.
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
  ::close(fd);
  return bytes;
}

std::string ReadFile(const std::string& path) { return ReadFileIfThere(path).value_or(""); }

// The counters of one section of the record file as the game writes it ("[MODE0]", then
// lines "KEY=value", CR LF); -1 for a key that is not there. Read with our own few
// lines rather than the game's reader, and in one go.
RecordCounts RecordCounters(const std::string& ini, const char* section) {
  RecordCounts counters;
  counters.fill(-1);
  const std::string header = std::string("[") + section + "]\r\n";
  std::size_t at = ini.find(header);
  if (at == std::string::npos) return counters;
  at += header.size();
  while (at < ini.size() && ini[at] != '[') {
    std::size_t end = ini.find("\r\n", at);
    if (end == std::string::npos) end = ini.size();
    const std::string_view line = std::string_view(ini).substr(at, end - at);
    const std::size_t eq = line.find('=');
    for (int k = 0; k < files::kOutcomeCount; ++k) {
      std::int32_t v = 0;
      if (eq != std::string_view::npos && line.substr(0, eq) == files::kOutcomes[k].key) {
        auto [p, ec] = std::from_chars(line.data() + eq + 1, line.data() + line.size(), v);
        counters[static_cast<std::size_t>(k)] =
            ec == std::errc() && p == line.data() + line.size() ? v : -2;
      }
    }
    at = end + 2;
  }
  return counters;
}

// A number written as the game writes it: decimal, no sign, no leading zero.
bool ParseNumber(std::string_view s, int& out) {
  if (s.empty() || s.size() > 2 || s[0] == '0') return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const char* PolicyName(Policy p) { return p == Policy::Random ? "random" : "greedy"; }
const char* FirstName(First f) {
  return f == First::Player ? "player" : f == First::PC ? "pc" : "random";
}
const char* OutcomeName(Outcome o) {
  return o == Outcome::Win ? "win" : o == Outcome::Lose ? "loss" : "draw";
}

std::uint64_t GameSeed(std::uint64_t base, int mode, std::uint64_t number) {
  return SplitMix64(SplitMix64(base) ^ (static_cast<std::uint64_t>(mode) << 56) ^ number);
}

// ---------------------------------------------------------------------------------------

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "bingo-sim-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch directory");
  path_ = tmpl + "/";
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// ---------------------------------------------------------------------------------------

class TSimulator::Listener : public platform::script::ScriptListener {
 public:
  explicit Listener(TSimulator& sim) : sim_(sim) {}
  void DialogOpened(const platform::TForm&, const platform::script::DialogSnapshot& s) override {
    sim_.lastQuestion_ = s.Text("lblSub").value_or("");
    sim_.lastComment_ = s.Text("lblSub2").value_or("");
  }

 private:
  TSimulator& sim_;
};

TSimulator::TSimulator()
    : logPath_(dir_.Path() + files::kLogFileName),
      iniPath_(dir_.Path() + files::kRecordFileName),
      listener_(std::make_unique<Listener>(*this)),
      fe_([this] { return NextAnswer(); }) {
  for (int i = 1; i <= 25; ++i) clickCell_[i] = Parse("click lblPos" + std::to_string(i));
  for (int m = 0; m < opponent::kModeCount; ++m)
    selectMode_[static_cast<std::size_t>(m)] = Parse("select rdgMode " + std::to_string(m));
  clickAuto_ = Parse("click btnAuto");
  clickStart_ = Parse("click btnStart");
  clickLeft_ = Parse("click btnLeft");
  clickRight_ = Parse("click btnRight");
  clickCenter_ = Parse("click btnCenter");
  const ScriptAction enter = Parse("key edtName Enter");

  platform::SetExeFullPathOverride(dir_.Path() + "bingo");
  platform::FixSeed(1);
  platform::Application().Reset();
  platform::Application().SetFrontEnd(&fe_);
  fe_.SetListener(listener_.get());
  // The name dialog opens inside the window's creation; Enter keeps the offered name.
  answers_[0] = {&enter, &kNameQuestion};
  answerCount_ = 1;
  answerNext_ = 0;
  try {
    body_ = ui::CreateMainWindow();
  } catch (const ScriptError& e) {
    Fail(e.message);
  }
  CheckAllAnswered("start-up");
  body_->Show();
}

TSimulator::~TSimulator() {
  body_.reset();
  platform::Application().SetFrontEnd(nullptr);
  platform::Application().Reset();
  platform::ClearExeFullPathOverride();
}

std::optional<ScriptAction> TSimulator::NextAnswer() {
  // Nothing queued: the dialog was not expected, and the front end reports that.
  if (answerNext_ >= answerCount_) return std::nullopt;
  const Answer& a = answers_[answerNext_++];
  if (a.question && lastQuestion_ != *a.question)
    Fail("expected the dialog \"" + *a.question + "\", saw \"" + lastQuestion_ + "\"");
  return *a.action;
}

void TSimulator::Expect(std::initializer_list<Answer> answers) {
  answerCount_ = 0;
  answerNext_ = 0;
  for (const Answer& a : answers) answers_[answerCount_++] = a;
}

void TSimulator::CheckAllAnswered(const char* after) {
  if (answerNext_ != answerCount_) Fail(std::string("a dialog did not open after ") + after);
  if (!fe_.ErrorBoxes().empty())
    Fail("error box after " + std::string(after) + ": " + fe_.ErrorBoxes().front());
}

void TSimulator::Act(const ScriptAction& action, std::initializer_list<Answer> answers) {
  Expect(answers);
  try {
    fe_.Apply(action);
  } catch (const ScriptError& e) {
    Fail(e.message);
  }
  CheckAllAnswered(action.source.c_str());
}

void TSimulator::Fail(const std::string& why) const {
  std::string where;
  if (!clicked_.empty())
    where = " (after the player's call " + std::to_string(clicked_.size()) + ", cell " +
            std::to_string(clicked_.back()) + ")";
  throw SimFailure{why + where};
}

void TSimulator::Begin(const GameSetup& setup) {
  setup_ = setup;
  clicked_.clear();
  fe_.ClearHistory();
  platform::RandSeed(setup.seed);
  rng_ = setup.seed ^ 0x6A09E667F3BCC909ull;
  playerFirst_ = setup.first == First::Player ||
                 (setup.first == First::Random && (SplitMix64(rng_++) & 1) == 0);
  ui::TfrmBody& b = *body_;
  if (b.Started) Fail("a game is still in play at the start of the next");
  if (opponent::FindMode(setup.mode) == nullptr)
    Fail("no thinking mode " + std::to_string(setup.mode));
  if (b.rdgMode.ItemIndex() != setup.mode)
    Act(selectMode_[static_cast<std::size_t>(setup.mode)], {});
  Act(clickAuto_, {{&clickLeft_, &kAutoQuestion}});
  if (b.NextNumber != 26) Fail("the auto-fill left the card unfilled");
  const std::string turnQuestion = b.PlayerName + kTurnQuestion;
  Act(clickStart_,
      {{&clickLeft_, &kStartQuestion}, {playerFirst_ ? &clickLeft_ : &clickRight_, &turnQuestion}});
  if (!b.Started || b.Finished) Fail("the game did not start");
  for (int i = 1; i <= 25; ++i) pcCard_[i] = b.lblPPos[i]->Caption();
}

int TSimulator::ChooseCell() {
  ui::TfrmBody& b = *body_;
  std::array<bool, 26> marked{};
  std::array<int, 25> open{};
  int openCount = 0;
  for (int i = 1; i <= 25; ++i) {
    marked[i] = board::IsMarked(*b.lblPos[i]);
    if (!marked[i]) open[openCount++] = i;
  }
  if (openCount == 0) Fail("the game goes on with every cell of the player's card marked");
  if (setup_.policy == Policy::Random) {
    const std::uint64_t n = static_cast<std::uint64_t>(openCount);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t x;
    do x = SplitMix64(rng_++);
    while (x >= limit);
    return open[x % n];
  }
  // Greedy: the cell whose lines are furthest along, each line weighing (marked + 1)
  // squared; a complete line weighs nothing. The first best cell wins ties.
  std::array<int, 13> tally{};
  for (int line = 1; line <= 12; ++line)
    for (int cell : kGeometry.cells[line]) tally[line] += marked[cell];
  int best = 0, bestScore = -1;
  for (int k = 0; k < openCount; ++k) {
    const int cell = open[k];
    int score = 0;
    for (int j = 0; j < kGeometry.throughCount[cell]; ++j) {
      const int t = tally[kGeometry.through[cell][j]];
      if (t < 5) score += (t + 1) * (t + 1);
    }
    if (score > bestScore) {
      best = cell;
      bestScore = score;
    }
  }
  return best;
}

void TSimulator::Call(int cell) {
  clicked_.push_back(cell);
  Expect({{&clickCenter_, nullptr}});
  try {
    fe_.Apply(clickCell_[cell]);
  } catch (const ScriptError& e) {
    Fail(e.message);
  }
  if (!fe_.ErrorBoxes().empty()) Fail("error box: " + fe_.ErrorBoxes().front());
  const bool noticed = answerNext_ == 1;
  if (body_->Finished != noticed)
    Fail(noticed ? "a dialog opened during a turn that did not end the game"
                 : "the game ended without its result notice");
  answerCount_ = answerNext_ = 0;
}

GameResult TSimulator::Play(const GameSetup& setup) {
  Begin(setup);
  while (!body_->Finished) {
    if (clicked_.size() >= 25) Fail("the game did not end after 25 calls of the player");
    Call(ChooseCell());
  }
  return Finish();
}

GameResult TSimulator::Finish() {
  GameResult result;
  CheckGame(result);
  // "も一度っ！" asks nothing.
  Act(clickStart_, {});
  if (body_->Started || body_->NextNumber != 1) Fail("the reset did not clear the board");
  return result;
}

void TSimulator::Quit() {
  Act(clickStart_, {{&clickLeft_, &kQuitQuestion}});
  if (body_->Started) Fail("the quit left the game in play");
}

std::string TSimulator::LogText() const { return platform::cp932::ToUtf8(ReadFile(logPath_)); }

void TSimulator::CheckGame(GameResult& result) {
  ui::TfrmBody& b = *body_;
  if (!b.Started || !b.Finished) Fail("the game is not over");

  // The log, read back.
  const std::string bytes = ReadFile(logPath_);
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0)
    Fail("the log does not end with a line end");
  const std::string text = platform::cp932::ToUtf8(bytes);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    lines.push_back(std::string_view(text).substr(start, end - start));
    start = end + 2;
  }
  if (lines.size() < 6) Fail("the log has only " + std::to_string(lines.size()) + " lines");
  if (lines[0] != b.PlayerName + "さん\u3000Start!")
    Fail("bad start line: " + std::string(lines[0]));
  const opponent::ThinkingMode& mode = opponent::kModes[setup_.mode];
  if (lines[1] != mode.log_line) Fail("bad mode line: " + std::string(lines[1]));

  // The card line decodes to the PC's card as drawn, which the game did not change.
  const std::string_view card = lines[2];
  if (card.size() != 25) Fail("the card line is not 25 letters: " + std::string(card));
  std::array<int, 26> yourCell{}, pcCell{};      // number -> cell
  std::array<int, 26> yourNumber{}, pcNumber{};  // cell -> number
  for (int k = 1; k <= 25; ++k) {
    const char letter = card[static_cast<std::size_t>(k - 1)];
    if (letter < 'A' || letter > 'Y') Fail("a card letter out of A to Y: " + std::string(card));
    const int n = letter - 'A' + 1;
    if (pcCell[n] != 0) Fail("a letter twice in the card line: " + std::string(card));
    pcCell[n] = k;
    pcNumber[k] = n;
    if (pcCard_[k] != std::to_string(n) || b.lblPPos[k]->Caption() != pcCard_[k])
      Fail("the card line does not match the PC's cell " + std::to_string(k));
    int your = 0;
    if (!ParseNumber(b.lblPos[k]->Caption(), your) || your > 25 || yourCell[your] != 0)
      Fail("the player's card is not 1 to 25 once each");
    yourCell[your] = k;
    yourNumber[k] = your;
  }

  // The calls, replayed on both cards: strict turns, no number twice, and the game ends
  // on exactly the first call that gives either side five lines.
  const std::size_t firstCall = 3, endLine = lines.size() - 2;
  std::array<bool, 26> yourMarked{}, pcMarked{}, called{};
  std::size_t yourCalls = 0;
  int yours = 0, pcs = 0;
  bool playerTurn = playerFirst_;
  for (std::size_t i = firstCall; i < endLine; ++i) {
    const std::string_view line = lines[i];
    if (yours >= 5 || pcs >= 5) Fail("a call after the game was decided: " + std::string(line));
    const std::string_view prefix = playerTurn ? "You:" : "PC:";
    if (line.substr(0, prefix.size()) != prefix)
      Fail("expected a \"" + std::string(prefix) + "\" line, read: " + std::string(line));
    const std::string_view rest = line.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    int cell = 0, number = 0;
    if (dash == std::string_view::npos || !ParseNumber(rest.substr(0, dash), cell) || cell > 25 ||
        !ParseNumber(rest.substr(dash + 1), number) || number > 25)
      Fail("a call line out of form: " + std::string(line));
    if (number != (playerTurn ? yourNumber[cell] : pcNumber[cell]))
      Fail("a call line's number is not its cell's: " + std::string(line));
    if (called[number]) Fail("number " + std::to_string(number) + " called twice");
    called[number] = true;
    if (playerTurn) {
      if (yourCalls >= clicked_.size() || clicked_[yourCalls] != cell)
        Fail("a \"You:\" line for a cell the player did not click: " + std::string(line));
      ++yourCalls;
    } else if (i == firstCall && kGeometry.through[cell][0] > 2) {
      // The lines through a cell are listed diagonals first.
      Fail("the PC's opening call is off the diagonals: " + std::string(line));
    }
    yourMarked[yourCell[number]] = true;
    pcMarked[pcCell[number]] = true;
    yours = CompleteLines(yourMarked);
    pcs = CompleteLines(pcMarked);
    playerTurn = !playerTurn;
  }
  if (yours < 5 && pcs < 5) Fail("the game ended before either side had five lines");
  if (yourCalls != clicked_.size()) Fail("the log lacks a \"You:\" line the player clicked");

  // The window agrees with the replay: marks, tallies and counts on both cards.
  for (int i = 1; i <= 25; ++i) {
    if (board::IsMarked(*b.lblPos[i]) != yourMarked[i])
      Fail("the player's cell " + std::to_string(i) + " is marked otherwise than called");
    if (board::IsMarked(*b.lblPPos[i]) != pcMarked[i])
      Fail("the PC's cell " + std::to_string(i) + " is marked otherwise than called");
  }
  for (int line = 1; line <= 12; ++line) {
    int y = 0, p = 0;
    for (int cell : kGeometry.cells[line]) {
      y += yourMarked[cell];
      p += pcMarked[cell];
    }
    if (b.YourLines[line] != y || b.PCLines[line] != p)
      Fail("the tallies of line " + std::to_string(line) + " are " +
           std::to_string(b.YourLines[line]) + "/" + std::to_string(b.PCLines[line]) +
           ", the marked cells " + std::to_string(y) + "/" + std::to_string(p));
  }
  if (b.YourBingo != yours || b.PCBingo != pcs) Fail("the counts of complete lines are off");

  // The outcome: by the counts alone, in the notice, the log, the record and on screen.
  const Outcome outcome = yours > pcs ? Outcome::Win : yours < pcs ? Outcome::Lose : Outcome::Draw;
  const int row = OutcomeRow(outcome);
  if (row < 0) Fail(std::string("no row of the outcome table counts a ") + OutcomeName(outcome));
  const files::GameOutcome& t = files::kOutcomes[row];
  if (lastQuestion_ != b.PlayerName + t.notice || lastComment_ != t.comment)
    Fail("the notice reads \"" + lastQuestion_ + "\" for a " + OutcomeName(outcome));
  if (lines[endLine] != t.log_line || lines[endLine + 1] != "終了")
    Fail("the log ends \"" + std::string(lines[endLine]) + "\", \"" +
         std::string(lines[endLine + 1]) + "\" for a " + OutcomeName(outcome));

  RecordCounts& expected = record_[static_cast<std::size_t>(setup_.mode)];
  ++expected[static_cast<std::size_t>(row)];
  const std::optional<std::string> ini = ReadFileIfThere(iniPath_);
  if (!ini) Fail("record file missing: " + iniPath_);
  const RecordCounts stored = RecordCounters(*ini, mode.section);
  for (int o = 0; o < files::kOutcomeCount; ++o) {
    // A key appears with the first game of its outcome.
    const std::int32_t want = expected[static_cast<std::size_t>(o)];
    if (stored[static_cast<std::size_t>(o)] != (want == 0 ? -1 : want))
      Fail("the record's " + std::string(mode.section) + "/" + files::kOutcomes[o].key + " is " +
           std::to_string(stored[static_cast<std::size_t>(o)]) + ", expected " +
           std::to_string(want));
  }
  const std::string counter =
      std::string(t.prefix) + std::to_string(expected[static_cast<std::size_t>(row)]);
  if (b.lblCounter[row]->Caption() != counter)
    Fail("the counter " + b.lblCounter[row]->Name() + " shows \"" + b.lblCounter[row]->Caption() +
         "\"");

  platform::TLabel* letters[] = {&b.lblB, &b.lblI, &b.lblN, &b.lblG, &b.lblO};
  for (int k = 0; k < 5; ++k)
    if (letters[k]->Visible() != (yours >= k + 1)) Fail("the letters do not show the count");
  if (b.lblHide.Visible()) Fail("the PC's card is still covered");
  if (b.btnStart.Caption() != "も一度っ！") Fail("btnStart reads " + b.btnStart.Caption());

  result.outcome = outcome;
  result.calls = static_cast<int>(endLine - firstCall);
  result.playerCalls = static_cast<int>(yourCalls);
  result.playerFirst = playerFirst_;
  result.yourBingo = yours;
  result.pcBingo = pcs;
}

// ---------------------------------------------------------------------------------------

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("floor: ") + what + " failed");
}

int Open(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  Check(fd >= 0, "open");
  return fd;
}

void Write(int fd, std::string_view bytes) {
  Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
}

// Lines of the sizes the game writes; their content does not matter to the system.
const std::string kStartBytes = *platform::cp932::FromUtf8("名無しさん\u3000Start!\r\n");
constexpr std::string_view kModeBytes = "Mod1\r\n";
constexpr std::string_view kCardBytes = "QGMAXEUJCBHWTKORVDYFLSNIP\r\n";
constexpr std::string_view kYourBytes = "You:12-7\r\n";
constexpr std::string_view kPCBytes = "PC:13-21\r\n";
const std::string kOutcomeBytes = *platform::cp932::FromUtf8("勝ち\r\n");
const std::string kClosingBytes = *platform::cp932::FromUtf8("終了\r\n");
constexpr std::string_view kIniBytes =
    "[MODE0]\r\nWIN=123456\r\nLOSE=234567\r\nDRAW=34567\r\n[MODE1]\r\nWIN=123456\r\n"
    "LOSE=234567\r\nDRAW=34567\r\n[MODE2]\r\nWIN=123456\r\nLOSE=234567\r\nDRAW=34567\r\n";

}  // namespace

TFileFloor::TFileFloor(const std::string& dir)
    : dir_(dir),
      log_(dir + "floor.log"),
      turn_(dir + "floor-turn.log"),
      ini_(dir + "Floor.ini"),
      tmp_(dir + ".Floor.ini.tmp") {
  int fd = Open(ini_, O_WRONLY | O_CREAT | O_TRUNC);
  Write(fd, kIniBytes);
  ::close(fd);
  RewriteTurnFile();
}

void TFileFloor::AppendCycle(const std::string& path, const char* line, std::size_t size) {
  int fd = Open(path, O_WRONLY | O_APPEND);
  Write(fd, std::string_view(line, size));
  Check(::close(fd) == 0, "close");
}

void TFileFloor::TwoAppends() {
  AppendCycle(turn_, kYourBytes.data(), kYourBytes.size());
  AppendCycle(turn_, kPCBytes.data(), kPCBytes.size());
}

void TFileFloor::RewriteTurnFile() {
  // Deleted and created, as the game begins its log: truncating a file that has data
  // makes ext4 flush it at its next close, which the game never asks for.
  ::unlink(turn_.c_str());
  int fd = Open(turn_, O_WRONLY | O_CREAT | O_TRUNC);
  Write(fd, kStartBytes);
  Write(fd, kModeBytes);
  Write(fd, kCardBytes);
  ::close(fd);
}

void TFileFloor::ReadIni() {
  char buffer[1024];
  int fd = ::open(ini_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  Check(fd >= 0, "open");
  struct stat st;
  ::fstat(fd, &st);
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  ::close(fd);
}

void TFileFloor::WriteIni() {
  struct stat st;
  ::lstat(ini_.c_str(), &st);
  int old = ::open(ini_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  Check(old >= 0, "open");
  ::fstat(old, &st);
  int fd = Open(tmp_, O_WRONLY | O_CREAT | O_EXCL);
  ::fchmod(fd, st.st_mode & 07777);
  char buffer[1024];
  while (::read(old, buffer, sizeof buffer) > 0) {
  }
  Write(fd, kIniBytes);
  Check(::fsync(fd) == 0, "fsync");
  Check(::close(fd) == 0, "close");
  Check(::rename(tmp_.c_str(), ini_.c_str()) == 0, "rename");
  int dir = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(dir >= 0, "open");
  ::fsync(dir);
  ::close(dir);
  ::close(old);
}

void TFileFloor::Game(int callLines) {
  // The start: the old log deleted, the new one written with three lines.
  struct stat st;
  if (::stat(log_.c_str(), &st) == 0) ::unlink(log_.c_str());
  int fd = Open(log_, O_WRONLY | O_CREAT | O_TRUNC);
  Write(fd, kStartBytes);
  Write(fd, kModeBytes);
  Write(fd, kCardBytes);
  Check(::close(fd) == 0, "close");
  // One append cycle per call line.
  for (int i = 0; i < callLines; ++i) {
    const std::string_view line = i % 2 ? kPCBytes : kYourBytes;
    AppendCycle(log_, line.data(), line.size());
  }
  // The end: the log open across the record's reads and write.
  fd = Open(log_, O_WRONLY | O_APPEND);
  for (int i = 0; i < 3; ++i) ReadIni();
  Write(fd, kOutcomeBytes);
  WriteIni();
  Write(fd, kClosingBytes);
  Check(::close(fd) == 0, "close");
}

}  // namespace bingosim
