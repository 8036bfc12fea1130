#include "opponent/opponent.h"

namespace opponent {

void TOpponent::SearchBase() {
  CountReaches();
  // With five lines at 4 or 5 the PC stops building and finishes lines; the phase holds
  // for the whole move.
  const bool completing = ReachCount >= 5;
  // The test follows the step, so one step runs whatever the cursors are on entry.
  do {
    BaseStep(completing);
  } while (!(RunOut(RowCursor) && RunOut(ColCursor)));
}

void TOpponent::CountReaches() {
  const int first = diagonals_play_ ? board::kDiagTopLeft : board::kFirstRow;
  for (int line = first; line <= board::kLineCount; ++line)
    if (Tally(line) >= 4) ++ReachCount;
}

// A cursor at 6 has run out and names no line. Then the step works on the line at the
// other cursor alone, and that cursor moves on one position per step unless a cell is
// taken: the search still ends, and no position past the fifth is read.
void TOpponent::BaseStep(bool completing) {
  const bool rowsOut = RunOut(RowCursor);
  const bool colsOut = RunOut(ColCursor);
  if (rowsOut && colsOut) return;
  if (completing) {
    if (rowsOut)
      CompletingStepOn(/*column=*/true);
    else if (colsOut)
      CompletingStepOn(/*column=*/false);
    else
      CompletingStep();
  } else {
    if (rowsOut)
      BuildingStepOn(/*column=*/true);
    else if (colsOut)
      BuildingStepOn(/*column=*/false);
    else
      BuildingStep();
  }
}

// While building, the PC spreads its marks over the best lines that are still open and
// never completes a row or a column.
void TOpponent::BuildingStep() {
  // A row with 4 or 5 marked cells is passed over.
  const int r = RowOrder[RowCursor];
  if (Tally(r) >= 4) {
    ++RowCursor;
    return;
  }
  // So is such a column.
  const int c = ColOrder[ColCursor];
  if (Tally(c) >= 4) {
    ++ColCursor;
    return;
  }
  // The crossing of the best open row and column; if it is marked, move on.
  TryCrossing(r, c);
  AdvanceStep(r, c);
}

// While completing, the PC takes the missing cell of a line at 4, first where two such
// lines cross, so one call may finish two lines. The rules below are tried in their
// order; the first that applies makes the step.
void TOpponent::CompletingStep() {
  const int r = RowOrder[RowCursor];
  const int c = ColOrder[ColCursor];
  const int d1 = DiagOrder[1];
  const int d2 = DiagOrder[2];

  // Row and column both at 4: their crossing.
  if (Tally(r) == 4 && Tally(c) == 4) {
    TryCrossing(r, c);
    AdvanceStep(r, c);
    return;
  }
  // The better diagonal and the row at 4: their crossing.
  if (Tally(d1) == 4 && Tally(r) == 4 && diagonals_play_) {
    TryCrossing(d1, r);
    ++RowCursor;
    return;
  }
  // The better diagonal and the column at 4: their crossing.
  if (Tally(d1) == 4 && Tally(c) == 4 && diagonals_play_) {
    TryCrossing(d1, c);
    ++ColCursor;
    return;
  }
  // The other diagonal and the row at 4: their crossing.
  if (Tally(d2) == 4 && Tally(r) == 4 && diagonals_play_) {
    TryCrossing(d2, r);
    ++RowCursor;
    return;
  }
  // The other diagonal and the column at 4: their crossing.
  if (Tally(d2) == 4 && Tally(c) == 4 && diagonals_play_) {
    TryCrossing(d2, c);
    ++ColCursor;
    return;
  }
  // The row at 4 gets its missing cell, once a complete column at the other cursor
  // has been moved past.
  if (Tally(r) == 4) {
    if (Tally(c) >= 4) {
      ++ColCursor;
      return;
    }
    TakeMissingCellOfRow(r);
  }
  // The column at 4 gets its missing cell, once a complete row has been moved past.
  if (Tally(c) == 4) {
    if (Tally(r) >= 4) {
      ++RowCursor;
      return;
    }
    TakeMissingCellOfColumn(c);
  }
  // The better diagonal at 4 gets its missing cell.
  if (Tally(d1) == 4 && diagonals_play_) TakeMissingCellOfDiagonal(d1);
  // The other diagonal at 4 gets its missing cell.
  if (Tally(d2) == 4 && diagonals_play_) TakeMissingCellOfDiagonal(d2);
  // Nothing to finish here: move on.
  AdvanceStep(r, c);
}

// The line with the higher tally stays at its cursor, the row on equal tallies, and the
// PC pairs it with the next line of the other kind.
void TOpponent::AdvanceStep(int row, int col) {
  if (Tally(row) >= Tally(col))
    ++ColCursor;
  else
    ++RowCursor;
}

// One kind of line has run out: the step works on the line of the other kind at its
// cursor (a column when `column`, else a row), which stays the best line left to the PC.
// Its crossings are tried with the lines of the first kind in their ranked order.
void TOpponent::BuildingStepOn(bool column) {
  int& cursor = column ? ColCursor : RowCursor;
  const int line = (column ? ColOrder : RowOrder)[cursor];
  const TArray<int, 1, 5>& others = column ? RowOrder : ColOrder;
  // A line with 4 or 5 marked cells is passed over, and so are such lines it crosses, so
  // nothing gets completed here either.
  if (Tally(line) < 4) {
    for (int i = 1; i <= 5; ++i) {
      const int other = others[i];
      if (Tally(other) >= 4) continue;
      if (column)
        TryCrossing(other, line);
      else
        TryCrossing(line, other);
    }
  }
  ++cursor;
}

// The same when completing: the rules that need only the line at the cursor, in their
// order; where nothing is to be finished the cursor moves on.
void TOpponent::CompletingStepOn(bool column) {
  int& cursor = column ? ColCursor : RowCursor;
  const int line = (column ? ColOrder : RowOrder)[cursor];
  const int d1 = DiagOrder[1];
  const int d2 = DiagOrder[2];
  // The better diagonal and the line at 4, then the other diagonal: their crossing.
  for (const int d : {d1, d2}) {
    if (Tally(d) == 4 && Tally(line) == 4 && diagonals_play_) {
      TryCrossing(d, line);
      ++cursor;
      return;
    }
  }
  // The line at 4 gets its missing cell.
  if (Tally(line) == 4) {
    if (column)
      TakeMissingCellOfColumn(line);
    else
      TakeMissingCellOfRow(line);
  }
  // A diagonal at 4 gets its missing cell.
  if (Tally(d1) == 4 && diagonals_play_) TakeMissingCellOfDiagonal(d1);
  if (Tally(d2) == 4 && diagonals_play_) TakeMissingCellOfDiagonal(d2);
  ++cursor;
}

}  // namespace opponent
