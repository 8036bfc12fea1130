#include <gtest/gtest.h>

#include <stdexcept>

#include "opponent_fixture.h"

namespace opponent_test {
namespace {

class RunOutAndFallback : public testing::TestWithParam<MoveCase> {};

TEST_P(RunOutAndFallback, TakesTheExpectedCell) { ExpectMove(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RunOutAndFallback,
    testing::Values(
        // Building. Row 4 stays at its cursor while the columns run out; its open cells
        // 8 and 10 would complete columns 8 and 12 (at 4), so with the columns run out
        // the row's other crossings (6, 7, 9) are tried again and row 6 comes next,
        // where cell 1 is marked and cell 2 is taken.
        MoveCase{"BuildingColumnsRunOut",
                 0,
                 {1, 3, 5, 6, 7, 9, 13, 15, 18, 20, 23, 25},
                 {},
                 {{4, 6, 3, 5, 7}},
                 {{8, 12, 11, 9, 10}},
                 2,
                 {6, 7, 9, 6, 7, 9, 1, 2},
                 2,
                 {{2, 6}}},
        // Building. Rows 3, 4 and 7 are passed over at 4 and the rows run out behind
        // column 8; its open cells 8 and 13 would complete rows 4 and 3, so only its
        // crossings with rows 6 and 5 are tried, and column 10 comes next.
        MoveCase{"BuildingRowsRunOut",
                 0,
                 {1, 3, 6, 7, 9, 10, 11, 12, 14, 15, 18, 21, 23, 24, 25},
                 {},
                 {{3, 4, 7, 6, 5}},
                 {{11, 8, 10, 12, 9}},
                 4,
                 {3, 18, 3, 18, 4},
                 4,
                 {{6, 3}}},
        // Completing. The complete bottom row outranks every column and none is at 4,
        // so the column cursor runs out behind it; then the rows move on and row 4, at
        // 4, gets its missing cell 6.
        MoveCase{"CompletingBehindCompleteRow",
                 0,
                 {1, 3, 4, 5, 7, 8, 9, 10, 13, 14, 18, 19, 21, 22, 23, 24, 25},
                 {},
                 {{7, 4, 6, 3, 5}},
                 {{8, 10, 12, 9, 11}},
                 5,
                 {8, 7, 9, 6},
                 6,
                 {{2, 6}}},
        // Mode 1 starts the base search on the second row; the complete column 11
        // outranks every row left, so the rows run out behind it, and column 12, at 4,
        // gets its missing cell 20.
        MoveCase{"CompletingBehindCompleteColumn",
                 1,
                 {1, 2, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 17, 19, 21, 25},
                 {},
                 {{4, 3, 5, 6, 7}},
                 {{11, 12, 9, 8, 10}},
                 5,
                 {15, 10, 20},
                 20,
                 {{6, 2}}},
        // Mode 2 hands over at (1, 1); the complete row 5 holds its cursor while the
        // columns run out, then row 7, at 4, gets its missing cell 24.
        MoveCase{"CompletingRunOutMode2",
                 2,
                 {1, 2, 5, 7, 9, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 25},
                 {},
                 {{5, 7, 6, 3, 4}},
                 {{9, 8, 11, 12, 10}},
                 5,
                 {23, 22, 24},
                 24,
                 {{2, 6}}},
        // Completing with no line at 4 anywhere: both cursors run out and the fallback
        // goes along the best open line. All open lines stand at 3; the lowest index wins.
        MoveCase{"SearchRunsDryMode0",
                 0,
                 {2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 15, 17, 18, 20, 21, 22, 23, 24, 25},
                 {},
                 {},
                 {},
                 5,
                 {1},
                 1,
                 {{6, 6}}},
        MoveCase{"SearchRunsDryMode1",
                 1,
                 {1, 2, 3, 4, 5, 7, 9, 10, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 25},
                 {},
                 {{5, 6, 3, 4, 7}},
                 {{9, 12, 8, 10, 11}},
                 6,
                 {11},
                 11,
                 {{6, 6}}},
        MoveCase{"SearchRunsDryMode2",
                 2,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 19, 21, 22, 25},
                 {},
                 {},
                 {{9, 11, 8, 10, 12}},
                 6,
                 {14},
                 14,
                 {{6, 6}}},
        // An unknown mode runs no search; the fallback still calls a number: the first
        // open cell along the line with the highest tally, equal tallies in line order.
        MoveCase{
            "UnknownModeCentreMarked", kModeWithoutSearch, {13}, {}, {}, {}, 0, {1}, 1, {{1, 1}}},
        MoveCase{"UnknownModeRowAtFour",
                 kModeWithoutSearch,
                 {1, 2, 3, 4},
                 {},
                 {},
                 {},
                 0,
                 {5},
                 5,
                 {{1, 1}}},
        MoveCase{"UnknownModeCompleteLineSkipped",
                 kModeWithoutSearch,
                 {1, 7, 13, 19, 25, 2, 3},
                 {},
                 {},
                 {},
                 0,
                 {4},
                 4,
                 {{1, 1}}}),
    CaseName());

// With every cell of its card marked the PC has no number to call: PCThink() returns,
// nothing changes, and PCChoice says 0 whatever it held.
TEST(FullCard, PCCallsNothing) {
  for (int mode = -1; mode <= kModeWithoutSearch; ++mode) {
    TestOpponent pc;
    pc.Mode = mode;
    std::vector<int> all;
    for (int i = 1; i <= board::kCellCount; ++i) all.push_back(i);
    pc.MarkPC(all);
    pc.PCChoice = 17;
    const auto tallies = pc.PCLines;

    EXPECT_FALSE(pc.Think()) << "mode " << mode;
    EXPECT_EQ(pc.PCChoice, 0) << "mode " << mode;
    EXPECT_TRUE(pc.Log.empty()) << "mode " << mode;
    EXPECT_TRUE(pc.PCLines == tallies) << "mode " << mode;
  }
}

// Every mode of the table has a search the PC knows: a search kind added to the table
// but not to PCThink() stops the move with an error rather than play the fallback alone.
TEST(ModeTable, EveryModeRunsASearchThePCKnows) {
  for (int mode = 0; mode < opponent::kModeCount; ++mode) {
    TestOpponent pc;
    pc.Mode = mode;
    bool took = false;
    EXPECT_NO_THROW(took = pc.Think()) << opponent::kModes[mode].item;
    EXPECT_TRUE(took) << opponent::kModes[mode].item;
    EXPECT_NE(pc.PCChoice, 0) << opponent::kModes[mode].item;
  }
}

// A row tallied at 4 whose cells are all marked cannot be finished; the move stops with
// an error instead of searching on.
TEST(TalliesAgainstCard, DisagreementIsReported) {
  TestOpponent pc;
  std::vector<int> all;
  for (int i = 1; i <= board::kCellCount; ++i) all.push_back(i);
  pc.MarkPC(all);
  pc.PCLines[3] = 4;
  EXPECT_THROW(pc.PCThink(), std::logic_error);
  EXPECT_TRUE(pc.Log.empty());
}

}  // namespace
}  // namespace opponent_test
