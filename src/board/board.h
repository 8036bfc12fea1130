#pragma once
#include <string>

#include "platform/toolkit/controls.h"
#include "platform/system/one_based.h"

namespace board {

using platform::TArray;
using platform::TLabel;

inline constexpr int kCellCount = 25;
inline constexpr int kLineCount = 12;

// Lines are numbered from the middle of each group outward: the diagonals 1 and 2,
// the rows 3 to 7 (middle, row 2, row 4, top, bottom), the columns 8 to 12 (middle,
// column 2, column 4, left, right).
inline constexpr int kDiagTopLeft = 1, kDiagTopRight = 2;
inline constexpr int kFirstRow = 3, kLastRow = 7, kFirstCol = 8, kLastCol = 12;

// The cells of each line, in order along it.
// clang-format off
inline constexpr int kLineCells[kLineCount + 1][5] = {
    {},
    {1, 7, 13, 19, 25},   // 1: diagonal from the top-left
    {5, 9, 13, 17, 21},   // 2: diagonal from the top-right
    {11, 12, 13, 14, 15}, // 3: row 3
    {6, 7, 8, 9, 10},     // 4: row 2
    {16, 17, 18, 19, 20}, // 5: row 4
    {1, 2, 3, 4, 5},      // 6: row 1
    {21, 22, 23, 24, 25}, // 7: row 5
    {3, 8, 13, 18, 23},   // 8: column 3
    {2, 7, 12, 17, 22},   // 9: column 2
    {4, 9, 14, 19, 24},   // 10: column 4
    {1, 6, 11, 16, 21},   // 11: column 1
    {5, 10, 15, 20, 25},  // 12: column 5
};

// The lines through each cell, in the order they are tallied.
struct CellLines {
  int count;
  int lines[4];
};
inline constexpr CellLines kLinesThroughCell[kCellCount + 1] = {
    {0, {}},
    {3, {1, 6, 11}}, {2, {6, 9}},   {2, {6, 8}},      {2, {6, 10}},  {3, {2, 6, 12}},
    {2, {4, 11}},    {3, {1, 4, 9}}, {2, {4, 8}},     {3, {2, 4, 10}}, {2, {4, 12}},
    {2, {3, 11}},    {2, {3, 9}},   {4, {1, 2, 3, 8}}, {2, {3, 10}},  {2, {3, 12}},
    {2, {5, 11}},    {3, {2, 5, 9}}, {2, {5, 8}},     {3, {1, 5, 10}}, {2, {5, 12}},
    {3, {2, 7, 11}}, {2, {7, 9}},   {2, {7, 8}},      {2, {7, 10}},  {3, {1, 7, 12}},
};

// Where line `first` crosses line `second`: rows are 1..7 (a diagonal or a row), columns
// 3..12. 0 where the pair is not defined: two diagonals (their common cell is not
// reported), a row with a row, or a column first.
inline constexpr int kCrossCells[8][13] = {
    //       3   4   5   6   7   8   9  10  11  12
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 13, 7, 19, 1, 25, 13, 7, 19, 1, 25},  // 1
    {0, 0, 0, 13, 9, 17, 5, 21, 13, 17, 9, 21, 5},  // 2
    {0, 0, 0, 0, 0, 0, 0, 0, 13, 12, 14, 11, 15},   // 3
    {0, 0, 0, 0, 0, 0, 0, 0, 8, 7, 9, 6, 10},       // 4
    {0, 0, 0, 0, 0, 0, 0, 0, 18, 17, 19, 16, 20},   // 5
    {0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 4, 1, 5},        // 6
    {0, 0, 0, 0, 0, 0, 0, 0, 23, 22, 24, 21, 25},   // 7
};

// clang-format on

int CrossCell(int first, int second);

// The marked state is the cell's look: white text is marked.
bool IsMarked(const TLabel& cell);
// Marking: white text first, then the red fill.
void MarkCell(TLabel& cell);

inline const std::string kSideYou = "Y";
inline const std::string kSidePC = "P";

// Both cards and the count of marked cells of every line on each.
class TBoard {
 public:
  TArray<TLabel*, 1, kCellCount> PosCells{};   // the player's card
  TArray<TLabel*, 1, kCellCount> PPosCells{};  // the PC's card
  TArray<int, 1, kLineCount> YourLines{};
  TArray<int, 1, kLineCount> PCLines{};
  int YourBingo = 0;
  int PCBingo = 0;

  // Adds one to the tally of every line through `cell` on the side's card.
  void TallyCell(int cell, const std::string& side);
  void TallyLine(int line, const std::string& side);
  // Sets YourBingo, then PCBingo, to the number of that side's lines at exactly 5.
  void CountCompleteLines();
  static int CompleteLines(const TArray<int, 1, kLineCount>& tallies);
  // The game is over once either side has five complete lines.
  bool EndTestMet() const { return YourBingo >= 5 || PCBingo >= 5; }
  void ZeroTallies();
};

}  // namespace board
