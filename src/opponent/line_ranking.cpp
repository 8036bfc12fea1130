#include "opponent/opponent.h"

namespace opponent {

void TOpponent::RankLines() {
  // On equal tallies the diagonal from the top-left corner comes first.
  if (Tally(board::kDiagTopLeft) < Tally(board::kDiagTopRight)) {
    DiagOrder[1] = board::kDiagTopRight;
    DiagOrder[2] = board::kDiagTopLeft;
  } else {
    DiagOrder[1] = board::kDiagTopLeft;
    DiagOrder[2] = board::kDiagTopRight;
  }
  RankGroup(board::kFirstRow, RowOrder);
  RankGroup(board::kFirstCol, ColOrder);
}

// Each line goes in front of the first line placed so far with a strictly lower tally,
// else at the end: highest tally first, and lines of equal tally keep their index order,
// which puts the middle line before the outer ones.
void TOpponent::RankGroup(int firstLine, TArray<int, 1, 5>& order) const {
  int placed = 0;
  for (int line = firstLine; line < firstLine + 5; ++line) {
    int at = placed + 1;
    for (int i = 1; i <= placed; ++i) {
      if (Tally(order[i]) < Tally(line)) {
        at = i;
        break;
      }
    }
    for (int i = placed; i >= at; --i) order[i + 1] = order[i];
    order[at] = line;
    ++placed;
  }
}

}  // namespace opponent
