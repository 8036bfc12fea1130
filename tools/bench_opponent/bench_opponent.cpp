// The PC's move, timed per thinking mode over a fixed set of positions from seeded
// random games. Run with --benchmark_repetitions for medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "opponent/opponent.h"
#include "platform/system/errors.h"
#include "platform/toolkit/forms.h"

namespace {

using Clock = std::chrono::steady_clock;
using Position = std::array<bool, board::kCellCount + 1>;  // the PC's marked cells

// One PC card on a form of its own. Cell i carries the number i.
class BenchOpponent : public opponent::TOpponent {
 public:
  explicit BenchOpponent(int mode) : mode_(mode) {
    for (int i = 1; i <= board::kCellCount; ++i) {
      cells_.push_back(std::make_unique<platform::TLabel>(form_, "lblPPos" + std::to_string(i)));
      PPosCells[i] = cells_.back().get();
      PPosCells[i]->SetCaption(std::to_string(i));
    }
    Load(Position{});
  }

  void Load(const Position& p) {
    ZeroTallies();
    for (int i = 1; i <= board::kCellCount; ++i) {
      PPosCells[i]->SetFontColor(platform::clSilver);
      PPosCells[i]->SetColor(platform::clGray);
      if (p[i]) {
        board::MarkCell(*PPosCells[i]);
        TallyCell(i, board::kSidePC);
      }
    }
  }

  // The move once more: the cell taken is unmarked again and its lines lose the tally.
  void UndoMove() {
    const int cell = PCChoice;
    PPosCells[cell]->SetFontColor(platform::clSilver);
    PPosCells[cell]->SetColor(platform::clGray);
    const board::CellLines& through = board::kLinesThroughCell[cell];
    for (int i = 0; i < through.count; ++i) --PCLines[through.lines[i]];
  }

  // Set when the move reaches its log line: the search is over, the abort still to come.
  Clock::time_point Taken;

 protected:
  int SelectedMode() const override { return mode_; }
  void LogPCMove(int) override { Taken = Clock::now(); }

 private:
  int mode_;
  platform::TForm form_{"frmBench"};
  std::vector<std::unique_ptr<platform::TLabel>> cells_;
};

void Move(BenchOpponent& pc) {
  try {
    pc.PCThink();
  } catch (const platform::EAbort&) {
  }
}

// The positions the PC faces in seeded random games of its mode: the player calls at
// random, each call marks both cards, a game ends at five complete lines for either side.
std::vector<Position> GamePositions(int mode, int count) {
  std::mt19937 rng(4711u + static_cast<unsigned>(mode));
  BenchOpponent pc(mode);
  std::vector<Position> positions;
  while (static_cast<int>(positions.size()) < count) {
    Position pcCard{}, yourCard{};    // by number, since cell i of the PC's card holds i
    std::array<int, 25> yourCells{};  // your number -> your cell
    for (int i = 0; i < 25; ++i) yourCells[i] = i + 1;
    std::shuffle(yourCells.begin(), yourCells.end(), rng);
    pc.Load(pcCard);
    board::TBoard you;
    auto call = [&](int number) {
      yourCard[number] = true;
      you.TallyCell(yourCells[number - 1], board::kSideYou);
      if (!pcCard[number]) {
        pcCard[number] = true;
        board::MarkCell(*pc.PPosCells[number]);
        pc.TallyCell(number, board::kSidePC);
      }
      return board::TBoard::CompleteLines(you.YourLines) < 5 &&
             board::TBoard::CompleteLines(pc.PCLines) < 5;
    };
    while (static_cast<int>(positions.size()) < count) {
      int number = 0;
      do number = 1 + static_cast<int>(rng() % 25);
      while (yourCard[number]);
      if (!call(number)) break;
      positions.push_back(pcCard);
      Move(pc);
      pcCard[pc.PCChoice] = true;
      if (!call(pc.PCChoice)) break;
    }
  }
  return positions;
}

struct Boards {
  std::vector<std::unique_ptr<BenchOpponent>> list;
  Boards(int mode, int count) {
    for (const Position& p : GamePositions(mode, count)) {
      list.push_back(std::make_unique<BenchOpponent>(mode));
      list.back()->Load(p);
    }
  }
};

// The whole move as the turn sees it: ranking, search, taking the cell (mark, tally, a
// log call that does nothing) and the silent abort. The undo is included; it is a few
// stores.
void BM_PCThink(benchmark::State& state) {
  Boards boards(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t i = 0;
  for (auto _ : state) {
    BenchOpponent& pc = *boards.list[i];
    Move(pc);
    benchmark::DoNotOptimize(pc.PCChoice);
    pc.UndoMove();
    i = (i + 1) % boards.list.size();
  }
}

// The same move timed only up to its log call: ranking, search, mark and tally, without
// the log line and the abort. Timed with two clock reads per move; BM_ClockPair shows
// what the reads cost.
void BM_PCThinkUntilTaken(benchmark::State& state) {
  Boards boards(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t i = 0;
  for (auto _ : state) {
    BenchOpponent& pc = *boards.list[i];
    const Clock::time_point start = Clock::now();
    Move(pc);
    state.SetIterationTime(std::chrono::duration<double>(pc.Taken - start).count());
    pc.UndoMove();
    i = (i + 1) % boards.list.size();
  }
}

void BM_ClockPair(benchmark::State& state) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// The silent abort alone, thrown a few calls deep as the search throws it.
[[gnu::noinline]] int Deep(int depth) {
  if (depth == 0) platform::Abort();
  if (depth < 0) return 0;
  return Deep(depth - 1) + 1;
}

void BM_AbortAlone(benchmark::State& state) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(Deep(4));
    } catch (const platform::EAbort&) {
    }
  }
}

// Arguments: the mode, and how many positions (each on a card of its own) the moves
// cycle through. 64 cards stay in the caches, as the one card of a game does between
// the player's call and the PC's reply; 1024 cards show the cost of cold cells.
BENCHMARK(BM_PCThink)->ArgsProduct({{0, 1, 2}, {64, 1024}});
// Manual time counts only part of each move, so a short minimum keeps the run short.
BENCHMARK(BM_PCThinkUntilTaken)
    ->ArgsProduct({{0, 1, 2}, {64, 1024}})
    ->UseManualTime()
    ->MinTime(0.05);
BENCHMARK(BM_ClockPair)->UseManualTime();
BENCHMARK(BM_AbortAlone);

}  // namespace

BENCHMARK_MAIN();
