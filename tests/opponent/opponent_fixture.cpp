/*
 * Builds the PC opponent on a window of labels, one label per cell on each card, and records its
 * log lines and examined cells so tests can read them. NewGame resets captions, colours, tallies,
 * log and looks; MarkPC and MarkYou mark a cell and then tally it. ExpectMove plays one MoveCase
 * on a fresh opponent, runs Think, and checks the rankings, cursors, examined cells and the taken
 * cell's mark, colour, log line and tally rise.
 */
#include "opponent_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/errors.h"

namespace opponent_test {

using platform::TLabel;

int PCNumber(int cell) { return (cell - 1) * 7 % 25 + 1; }

std::array<int, 25> NumbersInOrder() {
  std::array<int, 25> n{};
  for (int i = 0; i < 25; ++i) n[i] = i + 1;
  return n;
}

// Cells run 1..kCellCount; duplicates in `open` change nothing.
std::vector<int> AllBut(const std::vector<int>& open) {
  std::vector<int> cells;
  for (int i = 1; i <= board::kCellCount; ++i)
    if (std::find(open.begin(), open.end(), i) == open.end()) cells.push_back(i);
  return cells;
}

// labels_ owns every label; PosCells and PPosCells hold raw pointers into it, indexed from 1, that
// stay valid while this object lives.
TestOpponent::TestOpponent() {
  for (int i = 1; i <= board::kCellCount; ++i) {
    labels_.push_back(std::make_unique<TLabel>(form_, "lblPos" + std::to_string(i)));
    PosCells[i] = labels_.back().get();
  }
  for (int i = 1; i <= board::kCellCount; ++i) {
    labels_.push_back(std::make_unique<TLabel>(form_, "lblPPos" + std::to_string(i)));
    PPosCells[i] = labels_.back().get();
    // Set once here; NewGame never rewrites the PC's captions.
    PPosCells[i]->SetCaption(std::to_string(PCNumber(i)));
  }
  NewGame(NumbersInOrder());
}

void TestOpponent::NewGame(const std::array<int, 25>& yourNumbers) {
  for (int i = 1; i <= board::kCellCount; ++i) {
    // yourNumbers is indexed from 0, cells from 1.
    PosCells[i]->SetCaption(std::to_string(yourNumbers[i - 1]));
    PosCells[i]->SetFontColor(platform::clBlack);
    PosCells[i]->SetColor(platform::clWhite);
    PPosCells[i]->SetFontColor(platform::clSilver);
    PPosCells[i]->SetColor(platform::clGray);
  }
  ZeroTallies();
  Log.clear();
  Looks.clear();
}

void TestOpponent::MarkPC(const std::vector<int>& cells) {
  for (int cell : cells) {
    board::MarkCell(*PPosCells[cell]);
    TallyCell(cell, board::kSidePC);
  }
}

void TestOpponent::MarkYou(int cell) {
  board::MarkCell(*PosCells[cell]);
  TallyCell(cell, board::kSideYou);
}

bool TestOpponent::PCMarked(int cell) const { return board::IsMarked(*PPosCells[cell]); }
bool TestOpponent::YouMarked(int cell) const { return board::IsMarked(*PosCells[cell]); }

int TestOpponent::YourCellWithNumber(const std::string& number) const {
  for (int i = 1; i <= board::kCellCount; ++i)
    if (PosCells[i]->Caption() == number) return i;
  // 0 when no caption matches, since no cell is numbered 0.
  return 0;
}

std::vector<int> TestOpponent::LookedCells() const {
  std::vector<int> cells;
  for (const Look& l : Looks) cells.push_back(l.cell);
  return cells;
}

bool TestOpponent::Think() {
  try {
    PCThink();
  } catch (const platform::EAbort&) {
    // A finished move ends in EAbort; returning normally means no number was called.
    return true;
  }
  return false;
}

void TestOpponent::LogPCMove(int index) {
  Log.push_back("PC:" + std::to_string(index) + "-" + PPosCells[index]->Caption());
}

// Cursors are copied at the moment of each examination.
void TestOpponent::CellExamined(int cell) { Looks.push_back({cell, RowCursor, ColCursor}); }

template <class A>
static std::vector<int> Items(const A& a) {
  std::vector<int> v;
  for (int i = A::Low; i <= A::High; ++i) v.push_back(a[i]);
  return v;
}

void ExpectMove(const MoveCase& c) {
  TestOpponent pc;
  pc.Mode = c.mode;
  pc.MarkPC(c.marked);
  // Copied before the move so the expected rise can be added to it.
  const auto tallies = pc.PCLines;

  ASSERT_TRUE(pc.Think()) << "the move must end with the silent abort";

  if (c.diagOrder) {
    EXPECT_EQ(Items(pc.DiagOrder), std::vector<int>(c.diagOrder->begin(), c.diagOrder->end()));
  }
  if (c.rowOrder) {
    EXPECT_EQ(Items(pc.RowOrder), std::vector<int>(c.rowOrder->begin(), c.rowOrder->end()));
  }
  if (c.colOrder) {
    EXPECT_EQ(Items(pc.ColOrder), std::vector<int>(c.colOrder->begin(), c.colOrder->end()));
  }
  if (c.reachCount) {
    EXPECT_EQ(pc.ReachCount, *c.reachCount);
  }
  // An empty list means the examined cells go unchecked.
  if (!c.looked.empty()) {
    EXPECT_EQ(pc.LookedCells(), c.looked);
  }
  if (c.cursors) {
    EXPECT_EQ(pc.RowCursor, (*c.cursors)[0]);
    EXPECT_EQ(pc.ColCursor, (*c.cursors)[1]);
  }

  EXPECT_EQ(pc.PCChoice, c.taken);
  EXPECT_TRUE(pc.PCMarked(c.taken));
  EXPECT_EQ(pc.PPosCells[c.taken]->Color(), platform::clRed);
  EXPECT_EQ(pc.Log, std::vector<std::string>{"PC:" + std::to_string(c.taken) + "-" +
                                             std::to_string(PCNumber(c.taken))});
  // Each line through the taken cell must rise by exactly one.
  auto expected = tallies;
  const board::CellLines& through = board::kLinesThroughCell[c.taken];
  for (int i = 0; i < through.count; ++i) ++expected[through.lines[i]];
  EXPECT_EQ(Items(pc.PCLines), Items(expected));
}

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name << " (mode " << c.mode << ", marked";
  for (int cell : c.marked) *os << ' ' << cell;
  *os << ')';
}

}  // namespace opponent_test
