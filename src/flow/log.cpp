// The call lines of the game log, each appended with its own open and close.
#include "files/game_log.h"
#include "ui/body/body.h"

namespace ui {

void TfrmBody::LogYourMove(int index) {
  files::AppendLine(LogFile, files::YourCallLine(index, PosCells[index]->Caption()));
}

void TfrmBody::LogPCMove(int index) {
  // The call is made (its cell is marked) whether or not the log takes its line.
  AnnouncePCCall(index);
  files::AppendLine(LogFile, files::PCCallLine(index, PPosCells[index]->Caption()));
}

void TfrmBody::AddCardLetter(unsigned number) { files::AddCardLetter(PCCardCode, number); }

}  // namespace ui
