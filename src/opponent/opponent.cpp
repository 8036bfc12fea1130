#include "opponent/opponent.h"

#include <stdexcept>
#include <string>

#include "opponent/modes.h"
#include "platform/system/errors.h"

namespace opponent {

void TOpponent::PCThink() {
  RankLines();
  RowCursor = 1;
  ColCursor = 1;
  ReachCount = 0;
  // An index outside the mode table (no item selected) runs no search.
  if (const ThinkingMode* mode = FindMode(SelectedMode())) {
    diagonals_play_ = mode->diagonals_play;
    RunSearch(mode->search);
  }
  // Here no search took a cell. The turn carries the number at PCChoice over to the
  // player's card, so the PC must still call one, or say that it called none.
  TakeFallbackCell();
}

void TOpponent::RunSearch(Search search) {
  switch (search) {
    case Search::Base:
      return SearchBase();
    case Search::Alpha:
      return SearchAlpha();
    case Search::AlphaPrime:
      return SearchAlphaPrime();
  }
  // A search kind added to the table but not here would leave its mode to the fallback
  // alone; that is a fault of the program, not a position.
  throw std::logic_error("thinking mode with a search the PC does not know");
}

// The line nearest to completion that still has an unmarked cell, equal tallies in line
// order as in the rankings; its first unmarked cell along the line.
void TOpponent::TakeFallbackCell() {
  int best = 0;
  for (int line = 1; line <= board::kLineCount; ++line) {
    if (best != 0 && Tally(line) <= Tally(best)) continue;
    if (FirstUnmarkedCell(line) != 0) best = line;
  }
  if (best == 0) {
    // Every line is complete, so every cell is marked: there is no number to call.
    PCChoice = 0;
    return;
  }
  const int cell = FirstUnmarkedCell(best);
  Examine(cell);
  TakeCell(cell);
}

int TOpponent::FirstUnmarkedCell(int line) const {
  for (int cell : board::kLineCells[line])
    if (!board::IsMarked(*PPosCells[cell])) return cell;
  return 0;
}

void TOpponent::Examine(int cell) {
  PCChoice = cell;
  CellExamined(cell);
}

void TOpponent::TryCrossing(int first, int second) {
  const int cell = board::CrossCell(first, second);
  Examine(cell);
  if (!board::IsMarked(*PPosCells[cell])) TakeCell(cell);
}

void TOpponent::TakeCell(int cell) {
  board::MarkCell(*PPosCells[cell]);
  TallyCell(cell, board::kSidePC);
  LogPCMove(cell);
  platform::Abort();
}

namespace {

// A line at 4 always has its one unmarked cell; if it has none the tallies no longer
// match the card, and searching on could only loop or call a marked number.
[[noreturn]] void TallyDisagreesWithCard(int line) {
  throw std::logic_error("line " + std::to_string(line) +
                         " is tallied at 4 but has no unmarked cell on the PC's card");
}

}  // namespace

void TOpponent::TakeMissingCellOfRow(int row) {
  for (int col = board::kFirstCol; col <= board::kLastCol; ++col) TryCrossing(row, col);
  TallyDisagreesWithCard(row);
}

void TOpponent::TakeMissingCellOfColumn(int col) {
  for (int row = board::kFirstRow; row <= board::kLastRow; ++row) TryCrossing(row, col);
  TallyDisagreesWithCard(col);
}

void TOpponent::TakeMissingCellOfDiagonal(int diag) {
  const int cell = FirstUnmarkedCell(diag);
  if (cell == 0) TallyDisagreesWithCard(diag);
  Examine(cell);
  TakeCell(cell);
}

}  // namespace opponent
