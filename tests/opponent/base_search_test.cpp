#include <gtest/gtest.h>

#include "opponent_fixture.h"

namespace opponent_test {
namespace {

class BaseSearch : public testing::TestWithParam<MoveCase> {};

TEST_P(BaseSearch, TakesTheExpectedCell) { ExpectMove(GetParam()); }

const std::vector<int> kBothDiagonalsComplete = {1, 5, 7, 8, 9, 11, 12, 13, 17, 19, 21, 23, 25};

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseSearch,
    testing::Values(
        // Building: cell 13 (line 3 with 8) is marked, equal tallies keep the row, the
        // column cursor moves on to line 9.
        MoveCase{"CentreMarked", 0, {13}, {}, {}, {}, 0, {13, 12}, 12},
        // Building passes over the top row at 4 instead of completing it with cell 5.
        MoveCase{"RowAtFourPassedOver", 0, {1, 2, 3, 4}, {}, {{6, 3, 4, 5, 7}}, {}, 1, {13}, 13},
        // Completing: line 3 with lines 8 and 11 (both at 4) is marked, then the row's
        // missing cell is looked for along line 3.
        MoveCase{"CompletingAlongRow",
                 0,
                 {1, 3, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 20},
                 {},
                 {{3, 4, 5, 6, 7}},
                 {{8, 11, 9, 12, 10}},
                 5,
                 {13, 11, 13, 12, 14, 11, 15},
                 15},
        // Mode 0 does not count the diagonals, so two complete ones leave it building.
        MoveCase{"CompleteDiagonalsIgnored",
                 0,
                 kBothDiagonalsComplete,
                 {},
                 {},
                 {{8, 9, 11, 10, 12}},
                 0,
                 {13, 12, 11, 14},
                 14},
        // Mode 2 with nothing left on its diagonals hands over at once and counts them.
        MoveCase{"CompleteDiagonalsMode2",
                 2,
                 kBothDiagonalsComplete,
                 {},
                 {},
                 {},
                 2,
                 {13, 12, 11, 14},
                 14},
        // Completing: a complete column at its cursor gives way to the row at 4; column
        // 9, also at 4, crosses it in a marked cell, and line 3 is gone along next.
        MoveCase{"CompleteColumnMovedPast",
                 0,
                 {3, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19, 22, 23},
                 {},
                 {{3, 4, 5, 7, 6}},
                 {{8, 9, 10, 11, 12}},
                 5,
                 {12, 13, 12, 14, 11, 15},
                 15},
        // The same turned over: a complete row gives way to the column at 4, and row 4
        // at 4 then meets columns 8, 9 and 10 in marked cells before its own cell 6.
        MoveCase{"CompleteRowMovedPast",
                 0,
                 {2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19},
                 {},
                 {{3, 4, 5, 6, 7}},
                 {{8, 9, 10, 12, 11}},
                 5,
                 {8, 7, 9, 8, 7, 9, 6},
                 6},
        // The diagonal rules of the completing phase come into play when mode 2 has
        // tried four rows and four columns against its diagonal and hands over at
        // (5, 5): the diagonal's missing cell 25 is where the last row meets the last
        // column. Each case lets a different rule find it first.
        // The better diagonal (1) and the row at 4.
        MoveCase{"BetterDiagonalWithRow",
                 2,
                 AllBut({5, 25}),
                 {{1, 2}},
                 {{3, 4, 5, 6, 7}},
                 {{8, 9, 10, 11, 12}},
                 11,
                 {13, 7, 19, 13, 7, 19, 1, 1, 25},
                 25,
                 {{5, 5}}},
        // The better diagonal and the column at 4.
        MoveCase{"BetterDiagonalWithColumn",
                 2,
                 AllBut({21, 25}),
                 {{1, 2}},
                 {{3, 4, 5, 6, 7}},
                 {{8, 9, 10, 11, 12}},
                 11,
                 {13, 7, 19, 1, 13, 7, 19, 1, 25},
                 25,
                 {{5, 5}}},
        // Diagonal 2 is complete and ranks first; diagonal 1 with the row at 4.
        MoveCase{"OtherDiagonalWithRow",
                 2,
                 AllBut({10, 25}),
                 {{2, 1}},
                 {{3, 5, 6, 4, 7}},
                 {{8, 9, 10, 11, 12}},
                 11,
                 {13, 19, 1, 13, 7, 19, 1, 7, 25},
                 25,
                 {{5, 5}}},
        // Diagonal 1 with the column at 4.
        MoveCase{"OtherDiagonalWithColumn",
                 2,
                 AllBut({22, 25}),
                 {{2, 1}},
                 {{3, 4, 5, 6, 7}},
                 {{8, 10, 11, 9, 12}},
                 11,
                 {13, 7, 19, 1, 13, 19, 1, 7, 25},
                 25,
                 {{5, 5}}},
        // Neither the last row nor the last column is at 4: the diagonal alone.
        MoveCase{"BetterDiagonalAlone",
                 2,
                 AllBut({5, 21, 25}),
                 {{1, 2}},
                 {{3, 4, 5, 6, 7}},
                 {{8, 9, 10, 11, 12}},
                 9,
                 {13, 7, 19, 13, 7, 19, 1, 1, 25},
                 25,
                 {{5, 5}}},
        // Both diagonals at 4, with different missing cells (25 and 5), and neither the
        // last row nor the last column at 4: the better diagonal's cell comes first.
        MoveCase{"BothDiagonalsAtFourBetterFirst",
                 2,
                 AllBut({5, 15, 22, 25}),
                 {{1, 2}},
                 {},
                 {},
                 10,
                 {},
                 25,
                 {{5, 5}}},
        MoveCase{"OtherDiagonalAlone",
                 2,
                 AllBut({10, 22, 25}),
                 {{2, 1}},
                 {{3, 5, 6, 4, 7}},
                 {{8, 10, 11, 9, 12}},
                 10,
                 {13, 19, 1, 13, 19, 1, 7, 7, 25},
                 25,
                 {{5, 5}}}),
    CaseName());

}  // namespace
}  // namespace opponent_test
