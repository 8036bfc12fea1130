// One turn: the player's call and, unless it ended the game, the PC's reply, both in
// the same click.
#include "board/board.h"
#include "platform/system/errors.h"
#include "ui/body/body.h"

namespace ui {

using namespace platform;

void TfrmBody::PlayCellClick(int index) {
  // Every click in play is logged, also one on a marked cell, which is no call.
  LogYourMove(index);
  if (board::IsMarked(*PosCells[index])) {
    AnnounceCalledAlready(index);
    return;
  }
  YourCall(index);
  AnnounceYourCall(index);
  CountAndShow();
  EndTest();
  PCReply();
}

// The player's cell, and the same number on the PC's card.
void TfrmBody::YourCall(int index) {
  board::MarkCell(*PosCells[index]);
  TallyCell(index, board::kSideYou);
  CarryOver(PPosCells, PosCells[index]->Caption(), board::kSidePC);
}

// The PC's move, then its number carried over to the player's card and the end test,
// exactly once however the move ends.
void TfrmBody::PCReply() {
  auto afterMove = [this] {
    if (PCChoice >= 1 && PCChoice <= 25)
      CarryOver(PosCells, PPosCells[PCChoice]->Caption(), board::kSideYou);
    CountAndShow();
    EndTest();
  };
  try {
    PCThink();
  } catch (const EAbort&) {
    // The move ends with the silent abort. Returning ends the handler just as silently
    // and spares unwinding the event loop's frames a second time; a game end in
    // afterMove throws an abort of its own.
    afterMove();
    return;
  } catch (...) {
    afterMove();
    throw;
  }
  afterMove();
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
  const int before = YourBingo;
  YourBingo = CompleteLines(YourLines);
  ShowLetters();
  AnnounceLines(before);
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
