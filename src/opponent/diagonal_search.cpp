#include "opponent/opponent.h"

namespace opponent {

// Step by step both searches walk the rows and columns as one merged ranking: highest
// tally first, a row before a column of the same tally.
bool TOpponent::ColumnStepNext() const {
  return Tally(ColOrder[ColCursor]) > Tally(RowOrder[RowCursor]);
}

// The line a step worked on is done with. A row step has just read the row at its
// cursor, so that cursor is still on a line and can always move on; the same for a
// column step.
void TOpponent::MoveStepCursor(bool columnStep) {
  if (columnStep)
    ++ColCursor;
  else
    ++RowCursor;
}

// Both diagonals at once: every ranked line is tried against each diagonal that still
// has a cell to gain.
void TOpponent::SearchAlpha() {
  const int d1 = DiagOrder[1];
  const int d2 = DiagOrder[2];
  do {
    // The line of the step.
    const bool columnStep = ColumnStepNext();
    const int line = columnStep ? ColOrder[ColCursor] : RowOrder[RowCursor];
    // Its crossing with the better diagonal, while that one is incomplete.
    if (Incomplete(d1)) TryCrossing(d1, line);
    // Its crossing with the other diagonal, while that one is incomplete.
    if (Incomplete(d2)) TryCrossing(d2, line);
    // The step's cursor moves on.
    MoveStepCursor(columnStep);
  } while (!(RowCursor == 6 && ColCursor == 6) && (Incomplete(d1) || Incomplete(d2)));
  SearchBase();
}

// One diagonal at a time: the better one until it is complete, then the other.
void TOpponent::SearchAlphaPrime() {
  const int d1 = DiagOrder[1];
  const int d2 = DiagOrder[2];
  do {
    // The working diagonal.
    int working = 0;
    if (Incomplete(d1))
      working = d1;
    else if (Incomplete(d2))
      working = d2;
    // With both diagonals complete the step tries nothing and moves no cursor.
    if (working != 0) {
      // The line of the step crosses the working diagonal; its cursor moves on.
      const bool columnStep = ColumnStepNext();
      const int line = columnStep ? ColOrder[ColCursor] : RowOrder[RowCursor];
      TryCrossing(working, line);
      MoveStepCursor(columnStep);
    }
    // The last row and the last column are left to the base search: by then only their
    // crossing can still be the diagonal's missing cell, and the base search takes it.
  } while (!(RowCursor == 5 && ColCursor == 5) && (Incomplete(d1) || Incomplete(d2)));
  SearchBase();
}

}  // namespace opponent
