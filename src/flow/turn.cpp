// One turn: the player's call and, unless it ended the game, the PC's reply, both in
// the same click.
#include "board/board.h"
#include "platform/system/errors.h"
#include "ui/body/body.h"

namespace ui {

using namespace platform;

void TfrmBody::PlayCellClick(int index) {
  // 1. every click in play is logged first, also one on a marked cell
  LogYourMove(index);
  // 2. a marked cell is no call
  if (board::IsMarked(*PosCells[index])) return;
  // 3. the player's call
  board::MarkCell(*PosCells[index]);
  TallyCell(index, board::kSideYou);
  // 4. the same number on the PC's card
  CarryOver(PPosCells, PosCells[index]->Caption(), board::kSidePC);
  // 5.-6.
  CountAndShow();
  EndTest();
  // 7.-10. the PC's reply; its number is carried over to the player's card whether
  // the move ends by the silent abort or otherwise, and exactly once.
  auto cleanup = [this] {
    if (PCChoice >= 1 && PCChoice <= 25)
      CarryOver(PosCells, PPosCells[PCChoice]->Caption(), board::kSideYou);
    CountAndShow();
    EndTest();
  };
  try {
    PCThink();
  } catch (const EAbort&) {
    // The PC's move ends with the silent abort, which would end the handler silently;
    // returning ends it the same way without unwinding the event loop's frames again.
    // A game end in the cleanup throws its own abort, as before.
    cleanup();
    return;
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
}

void TfrmBody::CarryOver(TArray<TLabel*, 1, 25>& cells, const std::string& number,
                         const std::string& side) {
  for (int j = 1; j <= 25; ++j) {
    if (cells[j]->Caption() != number) continue;
    // A number is marked once on each card: a cell that is marked already was called
    // before, and marking it again would count its lines twice.
    if (!board::IsMarked(*cells[j])) {
      board::MarkCell(*cells[j]);
      TallyCell(j, side);
    }
    return;
  }
}

void TfrmBody::CountAndShow() {
  YourBingo = CompleteLines(YourLines);
  ShowLetters();
  PCBingo = CompleteLines(PCLines);
}

void TfrmBody::ShowLetters() {
  // Letters only ever appear here; a new game hides them.
  TLabel* letters[] = {&lblB, &lblI, &lblN, &lblG, &lblO};
  for (int k = 0; k < 5; ++k)
    if (YourBingo >= k + 1) letters[k]->SetVisible(true);
}

void TfrmBody::EndTest() {
  if (EndTestMet()) FinishGame();
}

}  // namespace ui
