#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "opponent/opponent.h"
#include "platform/toolkit/forms.h"

namespace opponent_test {

// An index past the mode table, as rdgMode with no item selected gives: PCThink ranks
// the lines and runs no search, only the fallback.
inline constexpr int kModeWithoutSearch = opponent::kModeCount;

// The number on the PC's cell: a fixed shuffle of 1..25, so that a "PC:" line whose
// number were taken from the wrong place would show.
int PCNumber(int cell);

// The PC opponent on a window of its own: both cards as labels, a settable mode, the
// log as a list of lines, and a record of every cell the search examined.
class TestOpponent : public opponent::TOpponent {
 public:
  TestOpponent();

  int Mode = 0;
  std::vector<std::string> Log;
  struct Look {
    int cell, rowCursor, colCursor;
  };
  std::vector<Look> Looks;
  std::vector<int> LookedCells() const;

  // Both cards unmarked (with the player's numbers in `yourNumbers`, cell by cell),
  // every tally 0.
  void NewGame(const std::array<int, 25>& yourNumbers);
  // Marks PC cells as a call does: MarkCell, then TallyCell "P".
  void MarkPC(const std::vector<int>& cells);
  void MarkYou(int cell);
  bool PCMarked(int cell) const;
  bool YouMarked(int cell) const;
  int YourCellWithNumber(const std::string& number) const;

  // PCThink(); whether it ended with EAbort. Any other exception passes on.
  bool Think();

 protected:
  int SelectedMode() const override { return Mode; }
  void LogPCMove(int index) override;
  void CellExamined(int cell) override;

 private:
  platform::TForm form_{"frmBody"};
  std::vector<std::unique_ptr<platform::TLabel>> labels_;
};

std::array<int, 25> NumbersInOrder();
// Every cell of the card except `open`.
std::vector<int> AllBut(const std::vector<int>& open);

// One position of a table: the PC's marked cells and mode, what the rankings must be
// where known, the cells examined in order where known, and the cell taken.
struct MoveCase {
  std::string name;
  int mode;
  std::vector<int> marked;
  std::optional<std::array<int, 2>> diagOrder;
  std::optional<std::array<int, 5>> rowOrder;
  std::optional<std::array<int, 5>> colOrder;
  std::optional<int> reachCount;
  std::vector<int> looked;  // empty: not checked
  int taken;
  std::optional<std::array<int, 2>> cursors = {};  // RowCursor, ColCursor after the move
};

// Plays the case on a fresh card and checks all it gives, and that the cell was taken
// as a move takes it: marked, tallied, logged, left in PCChoice.
void ExpectMove(const MoveCase& c);

void PrintTo(const MoveCase& c, std::ostream* os);

struct CaseName {
  std::string operator()(const testing::TestParamInfo<MoveCase>& info) const {
    return info.param.name;
  }
};

}  // namespace opponent_test
