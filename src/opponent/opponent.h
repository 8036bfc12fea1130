#pragma once
#include "board/board.h"
#include "opponent/modes.h"

namespace opponent {

using board::TArray;

// The PC's thinking: it ranks its lines by how many of their cells are marked and
// searches the best of them for the cell whose number it calls. The main window
// derives from this and supplies the selected mode and the log.
class TOpponent : public board::TBoard {
 public:
  virtual ~TOpponent() = default;

  int RowCursor = 0;
  int ColCursor = 0;
  TArray<int, 1, 2> DiagOrder{};
  TArray<int, 1, 5> RowOrder{};
  TArray<int, 1, 5> ColOrder{};
  int ReachCount = 0;
  // The PC cell examined last; after a move, the cell the PC took. Set to 0 by a
  // PCThink() that found no unmarked cell on the PC's card: then no number was called.
  int PCChoice = 0;

  // The PC's move: ranks its lines and runs the search of the selected mode. The move
  // ends with EAbort once the PC has taken its cell (marked, tallied with "P", logged,
  // stored in PCChoice). While the PC's card has an unmarked cell the PC always takes
  // one, also when the search runs dry or the mode index is outside kModes. Only when
  // every cell of the PC's card is marked does PCThink() return normally, with
  // PCChoice 0.
  void PCThink();

 protected:
  // rdgMode.ItemIndex of the window.
  virtual int SelectedMode() const = 0;
  // Appends the PC's call line for its cell `index` to the game log.
  virtual void LogPCMove(int index) = 0;
  // Told of every cell the PC examines, right after it is stored in PCChoice and before
  // its marked state is looked at. The window has no use for it; tests watch the
  // search through it.
  virtual void CellExamined(int /*cell*/) {}

  void RankLines();
  void RunSearch(Search search);
  void SearchBase();
  void SearchAlpha();
  void SearchAlphaPrime();

 private:
  int Tally(int line) const { return PCLines[line]; }
  static bool RunOut(int cursor) { return cursor > 5; }
  bool Incomplete(int diag) const { return Tally(diag) < 5; }
  int FirstUnmarkedCell(int line) const;

  void RankGroup(int firstLine, TArray<int, 1, 5>& order) const;

  // Every cell looked at goes through Examine. TryCrossing returns only when the
  // crossing is marked: an unmarked one is taken, and taking a cell ends the move.
  void Examine(int cell);
  void TryCrossing(int first, int second);
  [[noreturn]] void TakeCell(int cell);
  [[noreturn]] void TakeMissingCellOfRow(int row);
  [[noreturn]] void TakeMissingCellOfColumn(int col);
  [[noreturn]] void TakeMissingCellOfDiagonal(int diag);

  // The base search.
  void CountReaches();
  void BaseStep(bool completing);
  void BuildingStep();
  void CompletingStep();
  // When the rows (column: true) or the columns have run out.
  void BuildingStepOn(bool column);
  void CompletingStepOn(bool column);
  void AdvanceStep(int row, int col);

  // The diagonal searches.
  bool ColumnStepNext() const;
  void MoveStepCursor(bool columnStep);

  void TakeFallbackCell();

  bool diagonals_play_ = false;  // the selected mode's diagonals_play
};

}  // namespace opponent
