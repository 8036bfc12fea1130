#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

#include "opponent_fixture.h"

namespace opponent_test {
namespace {

using Tallies = board::TArray<int, 1, board::kLineCount>;

// Positions per mode; raise it through the environment for a long run.
int PositionsPerMode() {
  const char* v = std::getenv("BINGO_PROPERTY_POSITIONS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 20000;
}

std::string Describe(const TestOpponent& pc) {
  std::ostringstream os;
  os << "mode " << pc.Mode << ", PC cells marked:";
  for (int i = 1; i <= board::kCellCount; ++i)
    if (pc.PCMarked(i)) os << ' ' << i;
  return os.str();
}

// The ranking a stable sort gives: highest tally first, equal tallies in line order.
std::vector<int> StableRanking(const Tallies& t, int first, int count) {
  std::vector<int> lines;
  for (int l = first; l < first + count; ++l) lines.push_back(l);
  std::stable_sort(lines.begin(), lines.end(), [&](int a, int b) { return t[a] > t[b]; });
  return lines;
}

template <class A>
std::vector<int> Items(const A& a) {
  std::vector<int> v;
  for (int i = A::Low; i <= A::High; ++i) v.push_back(a[i]);
  return v;
}

struct Seen {
  int positions = 0;
  int runOutLooks = 0;    // moves that examined a cell with exactly one cursor run out
  int fallbackMoves = 0;  // moves the fallback made after the search ran dry
};

// One PC move from the position `pc` stands in. Returns what went wrong, or "".
std::string CheckMove(TestOpponent& pc, Seen& seen) {
  std::array<bool, board::kCellCount + 1> marked{};
  for (int i = 1; i <= board::kCellCount; ++i) marked[i] = pc.PCMarked(i);
  const Tallies pcBefore = pc.PCLines;
  const Tallies youBefore = pc.YourLines;
  const std::size_t logBefore = pc.Log.size();
  pc.Looks.clear();
  ++seen.positions;

  bool aborted = false;
  try {
    aborted = pc.Think();
  } catch (const std::exception& e) {
    return std::string("PCThink threw: ") + e.what();
  }
  if (!aborted) return "PCThink returned without a move";

  std::vector<int> changed;
  for (int i = 1; i <= board::kCellCount; ++i)
    if (pc.PCMarked(i) != marked[i]) changed.push_back(i);
  if (changed.size() != 1) return std::to_string(changed.size()) + " cells changed";
  const int x = changed[0];
  if (marked[x]) return "cell " + std::to_string(x) + " lost its mark";
  if (pc.PCChoice != x)
    return "PCChoice " + std::to_string(pc.PCChoice) + ", taken " + std::to_string(x);
  if (pc.PPosCells[x]->Color() != platform::clRed) return "taken cell not filled red";

  Tallies expected = pcBefore;
  const board::CellLines& through = board::kLinesThroughCell[x];
  for (int i = 0; i < through.count; ++i) ++expected[through.lines[i]];
  if (!(pc.PCLines == expected))
    return "PC tallies did not rise by one on exactly the lines of cell " + std::to_string(x);
  if (!(pc.YourLines == youBefore)) return "the player's tallies changed";

  if (pc.Log.size() != logBefore + 1)
    return "log grew by " + std::to_string(pc.Log.size() - logBefore);
  const std::string line = "PC:" + std::to_string(x) + "-" + std::to_string(PCNumber(x));
  if (pc.Log.back() != line) return "log line " + pc.Log.back() + ", expected " + line;

  if (Items(pc.RowOrder) != StableRanking(pcBefore, board::kFirstRow, 5)) return "RowOrder";
  if (Items(pc.ColOrder) != StableRanking(pcBefore, board::kFirstCol, 5)) return "ColOrder";
  if (Items(pc.DiagOrder) != StableRanking(pcBefore, board::kDiagTopLeft, 2)) return "DiagOrder";

  bool runOut = false;
  for (const TestOpponent::Look& l : pc.Looks) runOut |= (l.rowCursor == 6) != (l.colCursor == 6);
  seen.runOutLooks += runOut;
  seen.fallbackMoves += pc.RowCursor == 6 && pc.ColCursor == 6;
  return "";
}

class PCMoveProperty : public testing::TestWithParam<int> {};

// Every move, from any position with an unmarked cell, takes exactly one unmarked cell
// as a move takes it, ranks the lines as a stable sort would, and reads no ranking
// position past the fifth (the checked arrays would throw).
TEST_P(PCMoveProperty, EveryMoveTakesOneUnmarkedCell) {
  const int mode = GetParam();
  const int total = PositionsPerMode();
  std::mt19937 rng(20240601u + mode);
  TestOpponent pc;
  pc.Mode = mode;
  Seen seen;

  // Random marked sets of every size that leaves a cell to call.
  std::array<int, 25> cells = NumbersInOrder();
  for (int n = 0; n < total / 2; ++n) {
    std::shuffle(cells.begin(), cells.end(), rng);
    pc.NewGame(NumbersInOrder());
    pc.MarkPC(std::vector<int>(cells.begin(), cells.begin() + n % 25));
    const std::string fault = CheckMove(pc, seen);
    ASSERT_EQ(fault, "") << Describe(pc);
  }

  // Positions of random games: the player calls at random, every call is marked on both
  // cards, and the game stops at the first side with five complete lines.
  while (seen.positions < total) {
    std::array<int, 25> yours = NumbersInOrder();
    std::shuffle(yours.begin(), yours.end(), rng);
    pc.NewGame(yours);
    auto callNumber = [&](int number) {
      pc.MarkYou(pc.YourCellWithNumber(std::to_string(number)));
      for (int j = 1; j <= board::kCellCount; ++j)
        if (PCNumber(j) == number) pc.MarkPC({j});
      pc.CountCompleteLines();
      return !pc.EndTestMet();
    };
    // Half the games open with a call of the PC's.
    if (rng() % 2 == 0) callNumber(PCNumber(1 + static_cast<int>(rng() % 25)));
    while (seen.positions < total) {
      int cell = 0;
      do cell = 1 + static_cast<int>(rng() % 25);
      while (pc.YouMarked(cell));
      if (!callNumber(std::stoi(pc.PosCells[cell]->Caption()))) break;
      // The PC's position before its reply: its card with the player's call marked.
      std::vector<int> before;
      for (int i = 1; i <= board::kCellCount; ++i)
        if (pc.PCMarked(i)) before.push_back(i);
      const std::string fault = CheckMove(pc, seen);
      if (!fault.empty()) {
        TestOpponent shown;
        shown.Mode = mode;
        shown.MarkPC(before);
        FAIL() << fault << "; " << Describe(shown);
      }
      // The PC's call carried over to the player's card.
      pc.MarkYou(pc.YourCellWithNumber(pc.PPosCells[pc.PCChoice]->Caption()));
      pc.CountCompleteLines();
      if (pc.EndTestMet()) break;
    }
  }
  std::cout << "mode " << mode << ": " << seen.positions << " positions, " << seen.runOutLooks
            << " moves looked at a cell with one cursor run out, " << seen.fallbackMoves
            << " moves made by the fallback\n";
}

INSTANTIATE_TEST_SUITE_P(Modes, PCMoveProperty, testing::Range(0, opponent::kModeCount),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Mode" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace opponent_test
