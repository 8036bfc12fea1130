#include <gtest/gtest.h>

#include "opponent_fixture.h"

namespace opponent_test {
namespace {

struct RankingCase {
  std::string name;
  std::vector<int> marked;
  std::optional<std::array<int, 2>> diagOrder;
  std::optional<std::array<int, 5>> rowOrder;
  std::optional<std::array<int, 5>> colOrder;
};

void PrintTo(const RankingCase& c, std::ostream* os) { *os << c.name; }

class LineRanking : public testing::TestWithParam<RankingCase> {};

// A mode without a search leaves, after the move, the ranking and the reset as PCThink()
// made them.
TEST_P(LineRanking, RanksHighestTallyFirstAndResetsTheCursors) {
  const RankingCase& c = GetParam();
  TestOpponent pc;
  pc.Mode = kModeWithoutSearch;
  pc.MarkPC(c.marked);
  pc.RowCursor = 6;
  pc.ColCursor = 6;
  pc.ReachCount = 7;

  pc.Think();

  if (c.diagOrder) {
    EXPECT_EQ(pc.DiagOrder[1], (*c.diagOrder)[0]);
    EXPECT_EQ(pc.DiagOrder[2], (*c.diagOrder)[1]);
  }
  for (int i = 1; i <= 5; ++i) {
    if (c.rowOrder) {
      EXPECT_EQ(pc.RowOrder[i], (*c.rowOrder)[i - 1]) << "RowOrder[" << i << "]";
    }
    if (c.colOrder) {
      EXPECT_EQ(pc.ColOrder[i], (*c.colOrder)[i - 1]) << "ColOrder[" << i << "]";
    }
  }
  EXPECT_EQ(pc.RowCursor, 1);
  EXPECT_EQ(pc.ColCursor, 1);
  EXPECT_EQ(pc.ReachCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRanking,
    testing::Values(
        // Lines 1, 2, 3 and 8 at 1, the rest at 0: every group stays in line order.
        RankingCase{"CentreCellOnly", {13}, {{1, 2}}, {{3, 4, 5, 6, 7}}, {{8, 9, 10, 11, 12}}},
        // Rows 3..7 at 1, 2, 2, 0, 2.
        RankingCase{"RowTallies", {11, 6, 7, 16, 17, 21, 22}, {}, {{4, 5, 7, 3, 6}}, {}},
        // Columns 8..12 at 5, 3, 1, 3, 5.
        RankingCase{"ColumnTallies",
                    {3, 8, 13, 18, 23, 5, 10, 15, 20, 25, 2, 7, 12, 4, 1, 6, 11},
                    {},
                    {},
                    {{8, 12, 9, 11, 10}}},
        // Diagonals at 3 and 3, 2 and 3, 5 and 4.
        RankingCase{"DiagonalsEqual", {13, 1, 7, 5, 9}, {{1, 2}}, {}, {}},
        RankingCase{"TopRightDiagonalAhead", {13, 1, 5, 9}, {{2, 1}}, {}, {}},
        RankingCase{"CompleteDiagonalAhead", {1, 7, 13, 19, 25, 5, 9, 17}, {{1, 2}}, {}, {}}),
    [](const testing::TestParamInfo<RankingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace opponent_test
