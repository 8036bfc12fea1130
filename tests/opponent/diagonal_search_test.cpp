#include <gtest/gtest.h>

#include "opponent_fixture.h"

namespace opponent_test {
namespace {

class DiagonalSearch : public testing::TestWithParam<MoveCase> {};

TEST_P(DiagonalSearch, TakesTheExpectedCell) { ExpectMove(GetParam()); }

const std::vector<int> kBothDiagonalsComplete = {1, 5, 7, 8, 9, 11, 12, 13, 17, 19, 21, 23, 25};

INSTANTIATE_TEST_SUITE_P(
    Cases, DiagonalSearch,
    testing::Values(
        // Line 3 against both diagonals, then line 8 (tally 1 beats line 4 at 0), then
        // line 4 meets diagonal 1 in cell 7.
        MoveCase{"CentreMarkedMode1",
                 1,
                 {13},
                 {{1, 2}},
                 {{3, 4, 5, 6, 7}},
                 {{8, 9, 10, 11, 12}},
                 {},
                 {13, 13, 13, 13, 7},
                 7},
        MoveCase{"CentreMarkedMode2", 2, {13}, {}, {}, {}, {}, {13, 13, 7}, 7},
        // Mode 1 completes the top row through diagonal 2; mode 2 stays on diagonal 1.
        MoveCase{"TopRowAtFourMode1", 1, {1, 2, 3, 4}, {}, {{6, 3, 4, 5, 7}}, {}, {}, {1, 5}, 5},
        MoveCase{"TopRowAtFourMode2", 2, {1, 2, 3, 4}, {}, {}, {}, {}, {1, 13}, 13},
        // Diagonal 2 ranks first; the bottom row leads the rows, column 11 the columns.
        MoveCase{"TopRightDiagonalFirstMode1",
                 1,
                 {10, 14, 16, 21, 23},
                 {{2, 1}},
                 {{7, 3, 4, 5, 6}},
                 {{11, 8, 10, 12, 9}},
                 {},
                 {21, 25},
                 25},
        MoveCase{"TopRightDiagonalFirstMode2",
                 2,
                 {10, 14, 16, 21, 23},
                 {},
                 {},
                 {},
                 {},
                 {21, 21, 13},
                 13},
        // Diagonal 1 misses only cell 25. Mode 1 takes from diagonal 2 on line 4; mode 2
        // runs through four rows and four columns and leaves cell 25, the crossing of the
        // last-ranked row and column, to the base search entered at (5, 5).
        MoveCase{"DiagonalAtFourMode1", 1, {1, 7, 13, 19}, {}, {}, {}, {}, {13, 13, 7, 9}, 9},
        MoveCase{"DiagonalAtFourMode2",
                 2,
                 {1, 7, 13, 19},
                 {},
                 {},
                 {},
                 1,
                 {13, 7, 19, 1, 13, 7, 19, 1, 25},
                 25},
        // Both diagonals complete: mode 1 moves the row cursor once and the base search
        // starts on the second row; mode 2 hands over at (1, 1).
        MoveCase{"CompleteDiagonalsMode1",
                 1,
                 kBothDiagonalsComplete,
                 {},
                 {{3, 4, 7, 5, 6}},
                 {{8, 9, 11, 10, 12}},
                 2,
                 {8, 7, 6},
                 6},
        MoveCase{"CompleteDiagonalsMode2",
                 2,
                 kBothDiagonalsComplete,
                 {},
                 {},
                 {},
                 2,
                 {13, 12, 11, 14},
                 14}),
    CaseName());

}  // namespace
}  // namespace opponent_test
