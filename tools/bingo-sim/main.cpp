// bingo-sim: whole games of the real game, a scripted player against the PC, each game
// checked against the rules; prints how the player fares against each thinking mode.
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "opponent/modes.h"
#include "platform/system/process.h"
#include "report.h"
#include "sim.h"

namespace {

using namespace bingosim;
using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: bingo-sim [--games N] [--mode M|all] [--player random|greedy|all]\n"
    "                 [--first player|pc|random] [--seed S] [--svg FILE]\n"
    "       bingo-sim --game-seed S --mode M [--player P] [--first F]   (one game, log shown)\n"
    "M is a thinking mode's index, from 0; N at most 1000000000000.\n";

// Far more than anyone runs (a million games take most of an hour), and small enough that
// games times modes times players cannot overflow.
constexpr std::uint64_t kMaxGames = 1000000000000ull;

// Indices 0 to kModeCount - 1 in order; this is the default for Options and for "--mode all".
std::vector<int> AllModes() {
  std::vector<int> modes;
  for (int m = 0; m < opponent::kModeCount; ++m) modes.push_back(m);
  return modes;
}

// The bare file operations of one game in this many are replayed and timed, for the floor.
constexpr std::int64_t kFloorEvery = 16;

// Defaults: 1000 games per mode and player, every mode, the random player, a random first caller
// and seed 1; replay plays the single game gameSeed names.
struct Options {
  std::int64_t games = 1000;
  std::vector<int> modes = AllModes();
  std::vector<Policy> policies = {Policy::Random};
  First first = First::Random;
  std::uint64_t seed = 1;
  std::string svg;
  bool replay = false;
  std::uint64_t gameSeed = 0;
};

// Refuses an empty string and a leading '-', which strtoull would otherwise wrap; errno catches
// values beyond 64 bits and *end catches trailing text, so "0x10" gives 16 and "12x" fails.
bool ParseU64(const char* s, std::uint64_t& out) {
  if (!*s || *s == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s, &end, 0);  // decimal, or hexadecimal after 0x
  return errno == 0 && *end == '\0';
}

// Returns false only after --help, so main exits with 0; every bad argument throws
// invalid_argument with its message. Later options override earlier ones, so "--mode 1 --mode all"
// ends with every mode.
bool ParseArgs(int argc, char** argv, Options& o) {
  bool modeGiven = false, playerGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Consumes the following argument as this option's value, or throws when the option is the
    // last argument.
    auto need = [&]() {
      if (!value) throw std::invalid_argument(arg + " needs a value");
      ++i;
      return std::string(value);
    };
    if (arg == "--games") {
      std::uint64_t n;
      if (!ParseU64(need().c_str(), n) || n == 0 || n > kMaxGames)
        throw std::invalid_argument("--games N: a whole number from 1 to " +
                                    std::to_string(kMaxGames));
      // The range check above keeps n within 10^12, which fits the signed field.
      o.games = static_cast<std::int64_t>(n);
    } else if (arg == "--mode") {
      const std::string v = need();
      // Only a single mode counts as given, so "--mode all" fails the replay check below.
      modeGiven = v != "all";
      std::uint64_t m = 0;
      if (v == "all")
        o.modes = AllModes();
      else if (ParseU64(v.c_str(), m) && m < static_cast<std::uint64_t>(opponent::kModeCount))
        o.modes = {static_cast<int>(m)};
      else
        throw std::invalid_argument("--mode M: 0 to " + std::to_string(opponent::kModeCount - 1) +
                                    ", or all");
    } else if (arg == "--player") {
      const std::string v = need();
      playerGiven = true;
      if (v == "random")
        o.policies = {Policy::Random};
      else if (v == "greedy")
        o.policies = {Policy::Greedy};
      else if (v == "all")
        o.policies = {Policy::Random, Policy::Greedy};
      else
        throw std::invalid_argument("--player random|greedy|all");
    } else if (arg == "--first") {
      const std::string v = need();
      if (v == "player")
        o.first = First::Player;
      else if (v == "pc")
        o.first = First::PC;
      else if (v == "random")
        o.first = First::Random;
      else
        throw std::invalid_argument("--first player|pc|random");
    } else if (arg == "--seed") {
      if (!ParseU64(need().c_str(), o.seed)) throw std::invalid_argument("--seed S: a number");
    } else if (arg == "--game-seed") {
      if (!ParseU64(need().c_str(), o.gameSeed))
        throw std::invalid_argument("--game-seed S: a number");
      o.replay = true;
    } else if (arg == "--svg") {
      o.svg = need();
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return false;
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  // ReplayOne reads modes[0] and policies[0], so replay needs exactly one of each; "--player all"
  // gives two and is refused.
  if (o.replay && (!modeGiven || o.policies.size() != 1))
    throw std::invalid_argument("--game-seed needs one --mode and one --player");
  (void)playerGiven;
  return true;
}

// The chart's file is tried before the games run, so a wrong path costs no run. A file
// that was not there before is removed again; the run writes it at its end.
void CheckWritable(const std::string& path) {
  // The error_code overloads keep exists and remove from throwing.
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  {
    // Opened in append mode so an existing file keeps its contents; the block closes the probe
    // before any remove.
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    if (!probe) throw std::invalid_argument("cannot write " + path);
  }
  if (!existed) std::filesystem::remove(path, ec);
}

// Zero-padded to 16 hex digits, e.g. 255 gives "0x00000000000000ff"; ParseU64 reads the 0x form
// back, so printed seeds replay.
std::string Hex(std::uint64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%016llx", static_cast<unsigned long long>(v));
  return buffer;
}

// Names the file system under dir from statfs's type field, for the summary line; an unlisted type
// is shown in hex, and a failing statfs gives "an unknown file system".
std::string FileSystemOf(const std::string& dir) {
  struct statfs fs;
  if (::statfs(dir.c_str(), &fs) != 0) return "an unknown file system";
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x01021994:
      return "tmpfs";
    case 0xEF53:
      return "ext4";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    case 0x794C7630:
      return "overlayfs";
    default:
      return "file system " + Hex(static_cast<std::uint64_t>(fs.f_type));
  }
}

// Builds the command line that ParseArgs turns back into this setup for ReplayOne.
std::string ReplayCommand(const GameSetup& s) {
  return std::string("bingo-sim --game-seed ") + Hex(s.seed) + " --mode " + std::to_string(s.mode) +
         " --player " + PolicyName(s.policy) + " --first " + FirstName(s.first);
}

// Writes the game's number within its mode and player, its setup, the message, a replay command
// and the simulator's log to standard error, and returns exit status 1.
int ReportFailure(TSimulator& sim, const GameSetup& setup, std::int64_t number,
                  const std::string& message) {
  std::cerr << "\nbingo-sim: game " << number << " (" << PolicyName(setup.policy)
            << " player, mode " << setup.mode << ", seed " << Hex(setup.seed)
            << ") broke an invariant:\n  " << message << "\n  replay it: " << ReplayCommand(setup)
            << "\n  its log:\n";
  std::cerr << sim.LogText() << "\n";
  return 1;
}

// A line on standard error now and then: games done, rate, time left.
class Progress {
 public:
  // isatty(2) tests standard error, the stream the lines go to.
  explicit Progress(std::int64_t total) : total_(total), tty_(::isatty(2)) {}
  void Update(std::int64_t done) {
    const Clock::time_point now = Clock::now();
    const double since = std::chrono::duration<double>(now - last_).count();
    // At most one line per 0.25 s on a terminal, where \r and \033[K rewrite the line in place,
    // and one per 10 s otherwise, each on a new line.
    if (since < (tty_ ? 0.25 : 10.0)) return;
    last_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // E.g. 500 games done in 10 s gives 50 games/s; with 3000 in total, 2500 are left, 50 s, shown
    // as "0:50 left".
    const double rate = done / elapsed;
    const double left = rate > 0 ? (total_ - done) / rate : 0;
    char line[160];
    std::snprintf(line, sizeof line, "%lld/%lld games, %.0f games/s, %d:%02d left",
                  static_cast<long long>(done), static_cast<long long>(total_), rate,
                  static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    std::cerr << (tty_ ? "\r" : "") << line << (tty_ ? "\033[K" : "\n") << std::flush;
    shown_ = true;
  }
  void Done() {
    // Clears the progress line so the report starts on a clean line; nothing is done if no line
    // was shown or output is not a terminal.
    if (shown_ && tty_) std::cerr << "\r\033[K" << std::flush;
  }

 private:
  std::int64_t total_;
  bool tty_;
  bool shown_ = false;
  Clock::time_point start_ = Clock::now();
  // Starts at construction, so the first line appears only after one full interval.
  Clock::time_point last_ = Clock::now();
};

// Uses gameSeed as the game's seed directly, as printed by ReplayCommand, and reports a failure
// with number 0.
int ReplayOne(const Options& o) {
  TSimulator sim;
  const GameSetup setup{o.gameSeed, o.modes[0], o.policies[0], o.first};
  try {
    const GameResult r = sim.Play(setup);
    std::cout << "game seed " << Hex(setup.seed) << ", mode " << setup.mode << ", "
              << PolicyName(setup.policy) << " player, " << (r.playerFirst ? "player" : "PC")
              << " first: " << OutcomeName(r.outcome) << ", " << r.yourBingo << " lines to "
              << r.pcBingo << ", " << r.calls << " calls; every check passed\n";
    // The log as the reset left it: the finished game.
    std::cout << sim.LogText();
  } catch (const SimFailure& f) {
    return ReportFailure(sim, setup, 0, f.message);
  }
  return 0;
}

// One simulator and its folder serve every game. The loops nest player, then mode, then game, and
// append one Tally per pair in that order, which the table rows and chart panels follow. Any
// failure stops the run at once with status 1.
int Run(const Options& o) {
  TSimulator sim;
  TFileFloor floor(sim.Dir());
  std::vector<Tally> tallies;
  // Games times modes times players, e.g. --games 1000 with two modes and --player all gives 4000
  // for the progress line.
  const std::int64_t total =
      o.games * static_cast<std::int64_t>(o.modes.size() * o.policies.size());
  Progress progress(total);
  std::int64_t done = 0, floorGames = 0;
  double floorSeconds = 0, gameSeconds = 0;

  for (Policy policy : o.policies) {
    for (int mode : o.modes) {
      Tally t;
      t.policy = policy;
      t.mode = mode;
      for (std::int64_t n = 0; n < o.games; ++n) {
        // Each seed derives from the run seed, the mode and the game's index, so a failing game
        // replays alone by its printed seed.
        const GameSetup setup{GameSeed(o.seed, mode, static_cast<std::uint64_t>(n)), mode, policy,
                              o.first};
        GameResult r;
        // Only sim.Play is timed; the floor replay below has its own clock.
        const Clock::time_point start = Clock::now();
        try {
          r = sim.Play(setup);
        } catch (const SimFailure& f) {
          progress.Done();
          return ReportFailure(sim, setup, n, f.message);
        } catch (const std::exception& e) {
          progress.Done();
          return ReportFailure(sim, setup, n, std::string("exception: ") + e.what());
        }
        const Clock::time_point end = Clock::now();
        t.seconds += std::chrono::duration<double>(end - start).count();
        ++t.games;
        // The outcome becomes an index; the report reads index 0 as win, 1 as loss and 2 as draw.
        ++t.outcomes[static_cast<int>(r.outcome)];
        t.calls += r.calls;
        // Games 0, 16, 32 and so on are replayed on the floor, e.g. 63 of 1000 games (0 to 992)
        // for each mode and player.
        if (n % kFloorEvery == 0) {
          floor.Game(r.calls);
          // Measured from the end of the game, so this time covers only floor.Game.
          floorSeconds += std::chrono::duration<double>(Clock::now() - end).count();
          ++floorGames;
        }
        progress.Update(++done);
      }
      gameSeconds += t.seconds;
      tallies.push_back(t);
    }
  }
  progress.Done();

  // Reaching this line means every game passed, since any failure has already returned.
  std::cout << "bingo-sim: " << o.games << " games per mode, first call: " << FirstName(o.first)
            << ", seed " << o.seed << ", files on " << FileSystemOf(sim.Dir())
            << "; every game passed every check\n\n";
  WriteTable(std::cout, tallies);
  // Both rates fall to 0 when nothing was timed; e.g. a floor of 2000 games/s and a simulator at
  // 500 give 0.25 of the floor.
  const double simRate = gameSeconds > 0 ? static_cast<double>(done) / gameSeconds : 0;
  const double floorRate = floorSeconds > 0 ? static_cast<double>(floorGames) / floorSeconds : 0;
  std::printf(
      "\nfloor: the bare file operations of the same games (1 in %lld replayed): %.0f games/s;"
      "\n       the simulator, checks included: %.0f games/s = %.2f of the floor\n",
      static_cast<long long>(kFloorEvery), floorRate, simRate,
      floorRate > 0 ? simRate / floorRate : 0.0);
  std::fflush(stdout);

  if (!o.svg.empty()) {
    std::ofstream out(o.svg, std::ios::binary | std::ios::trunc);
    out << Svg(tallies);
    // Checked after writing, so a failed open and a failed write both end in status 2.
    if (!out) {
      std::cerr << "bingo-sim: cannot write " << o.svg << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace

// Exit status 0 on success or after --help, 2 for a bad argument or an unwritable chart path, and
// 1 for a failed game or an escaping exception.
int main(int argc, char** argv) {
  platform::PrepareProcessForFiles();
  Options o;
  try {
    if (!ParseArgs(argc, argv, o)) return 0;
  } catch (const std::invalid_argument& e) {
    std::cerr << "bingo-sim: " << e.what() << "\n" << kUsage;
    return 2;
  }
  try {
    // The chart path is tried before any game runs, so a bad path fails at once.
    if (!o.svg.empty()) CheckWritable(o.svg);
  } catch (const std::invalid_argument& e) {
    std::cerr << "bingo-sim: " << e.what() << "\n";
    return 2;
  }
  try {
    // Exceptions that escape ReplayOne or Run, e.g. while setting up the simulator, end here with
    // status 1.
    return o.replay ? ReplayOne(o) : Run(o);
  } catch (const SimFailure& f) {
    std::cerr << "bingo-sim: " << f.message << "\n";
  } catch (const std::exception& e) {
    std::cerr << "bingo-sim: " << e.what() << "\n";
  }
  return 1;
}
