// The game's own costs against what its file work alone costs, measured in the same
// run on the same directory (the system's temporary directory; set TMPDIR to choose):
// - one turn, a click on an unmarked cell of the player's card with the PC's reply and
//   the two log lines, against two bare open-append-close cycles;
// - one whole game as bingo-sim plays and checks it, against the bare file operations of
//   the same games.
// The ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <sys/vfs.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/process.h"
#include "platform/toolkit/application.h"
#include "sim.h"

namespace {

using bingosim::GameSetup;
using bingosim::TFileFloor;
using bingosim::TSimulator;

// One window for all benchmarks: the application object is the program's one.
TSimulator& Sim() {
  static TSimulator sim;
  return sim;
}

TFileFloor& Floor() {
  static TFileFloor floor(Sim().Dir());
  return floor;
}

GameSetup Setup(std::uint64_t n, int mode) {
  return GameSetup{bingosim::GameSeed(4711, mode, n), mode, bingosim::Policy::Random,
                   bingosim::First::Player};
}

// A game played once to learn its course: the player's clicks up to, not including, the
// one on which the game ends, and how many call lines it wrote.
struct Plan {
  GameSetup setup;
  std::vector<int> cells;
  int callLines = 0;
};

const std::vector<Plan>& Plans(int mode) {
  static std::map<int, std::vector<Plan>> plans;
  std::vector<Plan>& list = plans[mode];
  if (list.empty()) {
    for (std::uint64_t n = 0; n < 200; ++n) {
      Plan p{Setup(n, mode), {}, 0};
      Sim().Begin(p.setup);
      while (!Sim().Body().Finished) {
        const int cell = Sim().ChooseCell();
        Sim().Call(cell);
        p.cells.push_back(cell);
      }
      p.callLines = Sim().Finish().calls;
      p.cells.pop_back();
      if (!p.cells.empty()) list.push_back(std::move(p));
    }
  }
  return list;
}

// Runs `turn(cell)` for each timed iteration over the non-deciding turns of the planned
// games; starting and quitting a game happen with the clock stopped.
template <class Turn>
void TimeTurns(benchmark::State& state, int mode, Turn turn) {
  const std::vector<Plan>& plans = Plans(mode);
  std::size_t game = 0, next = 0;
  Sim().Begin(plans[0].setup);  // before the loop: not timed
  for (auto _ : state) {
    if (next == plans[game].cells.size()) {
      state.PauseTiming();
      Sim().Quit();
      game = (game + 1) % plans.size();
      next = 0;
      Sim().Begin(plans[game].setup);
      state.ResumeTiming();
    }
    turn(plans[game].cells[next++]);
  }
  if (Sim().Body().Finished) state.SkipWithError("a timed turn ended the game");
  Sim().Quit();
}

// The click as the scripted front end delivers it: hit test, then the handler.
void BM_Turn(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  TimeTurns(state, mode, [](int cell) { Sim().ClickOnly(cell); });
}

// The same handler reached straight through the event loop's dispatch, without the
// front end.
void BM_TurnDispatch(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  ui::TfrmBody& body = Sim().Body();
  TimeTurns(state, mode, [&body](int cell) {
    platform::Application().Dispatch([&body, cell] { body.CellClick(cell); });
  });
}

// The turn's two log lines alone, written by the window's own log operations during a
// game: what the turn's file work costs with the game's text handling around it.
void BM_TurnLogs(benchmark::State& state) {
  ui::TfrmBody& body = Sim().Body();
  TimeTurns(state, 0, [&body](int cell) {
    body.LogYourMove(cell);
    body.LogPCMove(cell);
  });
}

// Two open(O_APPEND)-write-close cycles of one line each, on a file that is started
// afresh as often as a game's log is.
void BM_TurnFloor(benchmark::State& state) {
  TFileFloor& floor = Floor();
  int turns = 0;
  for (auto _ : state) {
    if (++turns == 10) {
      state.PauseTiming();
      floor.RewriteTurnFile();
      turns = 0;
      state.ResumeTiming();
    }
    floor.TwoAppends();
  }
}

// One whole game as bingo-sim plays it: set-up through dialogs, the calls, the game
// end with its record write, every check, and the reset.
void BM_Game(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  std::uint64_t n = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(Sim().Play(Setup(n++, mode)));
}

// The bare file operations of the same kind of games: the log begun, its call lines,
// the game end's record reads and write.
void BM_GameFloor(benchmark::State& state) {
  const std::vector<Plan>& plans = Plans(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    Floor().Game(plans[i].callLines);
    i = (i + 1) % plans.size();
  }
}

BENCHMARK(BM_Turn)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnDispatch)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnLogs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Game)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFloor)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The console table, and then each benchmark against its floor.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // The median of repetitions where there are any, else the one run.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Iteration ? !times_.count(r.run_name.str()) : median)
        times_[r.run_name.str()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-34s %12s %12s %7s %7s  %s\n", "against its floor", "real us", "floor us",
                "real x", "cpu x", "goal");
    Ratio("BM_Turn/0/real_time", "BM_TurnFloor/real_time", "turn, mode 0", 1.5);
    Ratio("BM_Turn/1/real_time", "BM_TurnFloor/real_time", "turn, mode 1", 1.5);
    Ratio("BM_Turn/2/real_time", "BM_TurnFloor/real_time", "turn, mode 2", 1.5);
    Ratio("BM_TurnDispatch/0/real_time", "BM_TurnFloor/real_time",
          "turn without the front end, mode 0", 1.5);
    Ratio("BM_TurnLogs/real_time", "BM_TurnFloor/real_time", "the turn's two log lines alone", 1.5);
    Ratio("BM_Game/0/real_time", "BM_GameFloor/0/real_time", "whole game, mode 0", 2.0);
  }

 private:
  struct Times {
    double real, cpu;
  };
  void Ratio(const std::string& what, const std::string& floor, const char* label, double goal) {
    if (!times_.count(what) || !times_.count(floor)) return;
    const Times& t = times_[what];
    const Times& f = times_[floor];
    if (f.real <= 0 || f.cpu <= 0) return;
    std::printf("%-34s %12.2f %12.2f %7.2f %7.2f  <= %.1f\n", label, t.real, f.real,
                t.real / f.real, t.cpu / f.cpu, goal);
  }
  std::map<std::string, Times> times_;
};

std::string FileSystem() {
  struct statfs fs;
  if (::statfs(Sim().Dir().c_str(), &fs) != 0) return "unknown";
  if (fs.f_type == 0x01021994) return "tmpfs";
  if (fs.f_type == 0xEF53) return "ext4";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(fs.f_type));
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareProcessForFiles();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("game directory file system", FileSystem());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
