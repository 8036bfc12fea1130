// The draws of a game start reach every row of their tables: each cover caption shows,
// each opening cell is called, and the opening draw's whole range maps onto the table.
#include "flow/start_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "board/board.h"
#include "support/game_fixture.h"

using testsupport::GameFixture;

class StartTablesTest : public GameFixture {
 protected:
  // Starts a game with the PC calling first and returns the PC's marked cell.
  int StartWithPCFirst() {
    Do("click btnAuto", {"click btnLeft"});
    Do("click btnStart", {"click btnLeft", "click btnRight"});
    for (int i = 1; i <= 25; ++i)
      if (board::IsMarked(*Body().PPosCells[i])) return i;
    return 0;
  }
  void Quit() { Do("click btnStart", {"click btnLeft"}); }
};

TEST_F(StartTablesTest, EveryCoverCaptionShows) {
  auto& b = Launch();
  const std::set<std::string> table(std::begin(ui::start::kCoverCaptions),
                                    std::end(ui::start::kCoverCaptions));
  std::set<std::string> seen;
  for (int game = 0; game < 20 * ui::start::kCoverCaptionCount; ++game) {
    StartWithPCFirst();
    EXPECT_TRUE(table.count(b.lblHide.Caption())) << b.lblHide.Caption();
    seen.insert(b.lblHide.Caption());
    Quit();
  }
  EXPECT_EQ(seen, table);
}

// Each row gets as many draws as it covers, and no draw of the range falls past the table.
TEST(OpeningTable, TheDrawRangeCoversEveryRowAndNothingMore) {
  using ui::start::kOpeningCells;
  std::map<int, int> draws;
  for (int d = 0; d < ui::start::kOpeningDrawRange; ++d) draws[ui::start::OpeningCell(d)] += 1;
  int before = -1;
  for (const auto& row : kOpeningCells) {
    EXPECT_EQ(draws[row.cell], row.last_draw - before) << "cell " << row.cell;
    before = row.last_draw;
  }
  EXPECT_EQ(before, ui::start::kOpeningDrawRange - 1);
}

TEST_F(StartTablesTest, EveryOpeningCellIsCalled) {
  Launch();
  std::set<int> table;
  for (const auto& row : ui::start::kOpeningCells) table.insert(row.cell);
  std::set<int> seen;
  for (int game = 0; game < 15 * ui::start::kOpeningDrawRange; ++game) {
    const int cell = StartWithPCFirst();
    EXPECT_TRUE(table.count(cell)) << cell;
    seen.insert(cell);
    Quit();
  }
  EXPECT_EQ(seen, table);
}
