// The numbering of cells and lines, the crossings and the tallies.
#include "board/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/toolkit/forms.h"

using namespace board;

// Every cell's lines, worked out from rows, columns and diagonals rather than read
// from the table: the two must agree, order included.
TEST(Board, LinesThroughEachCellMatchTheGeometry) {
  for (int cell = 1; cell <= 25; ++cell) {
    const int row = (cell - 1) / 5 + 1, col = (cell - 1) % 5 + 1;
    static constexpr int kRowLine[] = {0, 6, 4, 3, 5, 7};
    static constexpr int kColLine[] = {0, 11, 9, 8, 10, 12};
    std::vector<int> expected;
    if (row == col) expected.push_back(1);
    if (row + col == 6) expected.push_back(2);
    expected.push_back(kRowLine[row]);
    expected.push_back(kColLine[col]);
    const CellLines& t = kLinesThroughCell[cell];
    EXPECT_EQ(std::vector<int>(t.lines, t.lines + t.count), expected) << "cell " << cell;
    for (int line : expected) {
      const auto& cells = kLineCells[line];
      EXPECT_NE(std::find(cells, cells + 5, cell), cells + 5) << cell << " on " << line;
    }
  }
}

TEST(Board, CrossCellIsTheCommonCellOrZero) {
  // The range runs past 1 to 12 to cover bad line numbers. A cross is defined only for a diagonal
  // with a later line, or a row with a column, in that order.
  for (int first = -1; first <= 14; ++first) {
    for (int second = -1; second <= 14; ++second) {
      int expected = 0;
      const bool defined =
          first >= 1 && first <= 7 && second >= 3 && second <= 12 && !(first >= 3 && second <= 7);
      if (defined) {
        for (int a : kLineCells[first])
          for (int b : kLineCells[second])
            if (a == b) expected = a;
      }
      EXPECT_EQ(CrossCell(first, second), expected) << first << "," << second;
    }
  }
  // (3, 8) is row 3 by column 3, cell 13; (2, 12) is row 1, column 5, cell 5.
  EXPECT_EQ(CrossCell(1, 2), 0);
  EXPECT_EQ(CrossCell(2, 1), 0);
  EXPECT_EQ(CrossCell(8, 3), 0);
  EXPECT_EQ(CrossCell(3, 8), 13);
  EXPECT_EQ(CrossCell(2, 12), 5);
}

TEST(Board, TallyCellRaisesTheLinesThroughItForTheExactSideOnly) {
  // Cell 2 lies on its row and column only; "y" and "PC" match no side, and cells 0 and 26 lie
  // outside the card.
  struct {
    int cell;
    const char* side;
    int raised;  // lines raised on that side
  } cases[] = {{13, "Y", 4}, {1, "P", 3},   {7, "Y", 3}, {2, "P", 2},
               {13, "y", 0}, {13, "PC", 0}, {0, "Y", 0}, {26, "P", 0}};
  for (const auto& c : cases) {
    TBoard b;
    b.TallyCell(c.cell, c.side);
    int total = 0;
    for (int l = 1; l <= 12; ++l) total += b.YourLines[l] + b.PCLines[l];
    EXPECT_EQ(total, c.raised) << c.cell << c.side;
  }
}

TEST(Board, OnlyTalliesOfExactlyFiveCountAndTheCentreCanCompleteFour) {
  TBoard b;
  for (int line : {1, 2, 3, 8})
    for (int c : kLineCells[line])
      if (c != 13) b.TallyCell(c, kSideYou);
  b.CountCompleteLines();
  EXPECT_EQ(b.YourBingo, 0);  // four lines at 4
  EXPECT_FALSE(b.EndTestMet());
  b.TallyCell(13, kSideYou);
  b.TallyCell(13, kSidePC);
  b.CountCompleteLines();
  EXPECT_EQ(b.YourBingo, 4);
  EXPECT_EQ(b.PCBingo, 0);
  // Only a count of exactly 5 completes a line: 6 does not.
  b.YourLines[6] = 5;
  b.PCLines[7] = 6;  // above five is not complete
  b.CountCompleteLines();
  EXPECT_EQ(b.YourBingo, 5);
  EXPECT_EQ(b.PCBingo, 0);
  EXPECT_TRUE(b.EndTestMet());
}

// IsMarked reads only the font colour: silver text unmarks the cell whatever its fill.
TEST(Board, MarkedIsWhiteText) {
  platform::TForm form("f");
  platform::TLabel cell(form, "lblPos1");
  EXPECT_FALSE(IsMarked(cell));
  MarkCell(cell);
  EXPECT_TRUE(IsMarked(cell));
  EXPECT_EQ(cell.Color(), platform::clRed);
  cell.SetFontColor(platform::clSilver);
  EXPECT_FALSE(IsMarked(cell));
}
