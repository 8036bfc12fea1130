/*
 * Keeps marks in each cell's colours and per-line tallies for both sides: TallyCell adds one to
 * every line through a cell, CountCompleteLines counts lines at exactly 5, and ZeroTallies clears
 * both sides.
 */
#include "board/board.h"

namespace board {

int CrossCell(int first, int second) {
  // Pairs outside rows 1..7 and columns 3..12 give 0 before the table is read; e.g. CrossCell(3,
  // 8) is 13, while CrossCell(8, 3) is 0.
  if (first < 1 || first > 7 || second < 3 || second > 12) return 0;
  return kCrossCells[first][second];
}

bool IsMarked(const TLabel& cell) { return cell.FontColor() == platform::clWhite; }

void MarkCell(TLabel& cell) {
  cell.SetFontColor(platform::clWhite);
  cell.SetColor(platform::clRed);
}

void TBoard::TallyCell(int cell, const std::string& side) {
  if (cell < 1 || cell > kCellCount) return;
  const CellLines& through = kLinesThroughCell[cell];
  for (int i = 0; i < through.count; ++i) TallyLine(through.lines[i], side);
}

void TBoard::TallyLine(int line, const std::string& side) {
  if (line < 1 || line > kLineCount) return;
  // Any side other than kSideYou or kSidePC tallies nothing.
  if (side == kSideYou)
    YourLines[line] += 1;
  else if (side == kSidePC)
    PCLines[line] += 1;
}

int TBoard::CompleteLines(const TArray<int, 1, kLineCount>& tallies) {
  int n = 0;
  for (int line = 1; line <= kLineCount; ++line)
    if (tallies[line] == 5) ++n;
  return n;
}

void TBoard::CountCompleteLines() {
  YourBingo = CompleteLines(YourLines);
  PCBingo = CompleteLines(PCLines);
}

void TBoard::ZeroTallies() {
  for (int line = 1; line <= kLineCount; ++line) {
    YourLines[line] = 0;
    PCLines[line] = 0;
  }
}

}  // namespace board
