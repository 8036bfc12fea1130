// The end of a game: the PC's card uncovered, the result announced, logged and counted.
#include "files/game_log.h"
#include "files/outcomes.h"
#include "files/record_file.h"
#include "platform/system/errors.h"
#include "ui/body/body.h"
#include "ui/sub/sub.h"

namespace ui {

using namespace platform;

namespace {

static_assert(files::OutcomeFor(files::Ending::MoreLines) >= 0 &&
                  files::OutcomeFor(files::Ending::FewerLines) >= 0 &&
                  files::OutcomeFor(files::Ending::SameLines) >= 0,
              "every ending of a played-out game is counted by a row of files/outcomes.h");

// The result notice; how it is closed does not matter.
void ShowResultNotice(const std::string& playerName, const files::GameOutcome& text) {
  TfrmSub dialog;
  dialog.lblSub.SetCaption(playerName + text.notice);
  dialog.lblSub2.SetCaption(text.comment);
  dialog.btnCenter.SetCaption("戻るよ");
  dialog.SetLayout(TSubLayout::Notice);
  dialog.ShowModal();
}

}  // namespace

// The order matters to what a failure leaves behind: the game is over before anything
// can fail, the log is opened before the notice and stays open across it, the game is
// counted after the outcome line, and the closing line comes last, so a log that ends
// with the outcome tells of a record that was not written. The counter shows what was
// written, which counts every copy's games.
void TfrmBody::FinishGame() {
  Finished = true;
  LogFile.Append();
  lblHide.SetVisible(false);
  const int outcome = files::OutcomeFor(files::EndingOf(YourBingo, PCBingo));
  const files::GameOutcome& text = files::kOutcomes[outcome];
  AnnounceResult();
  ShowResultNotice(PlayerName, text);
  LogFile.WriteLn(text.log_line);
  CountResult(outcome);
  LogFile.WriteLn(files::kClosingLine);
  LogFile.Close();
  btnStart.SetCaption("も一度っ！");
  // The turn that called the game's last number ends here, silently.
  Abort();
}

void TfrmBody::CountResult(int outcome) {
  const int mode = rdgMode.ItemIndex();
  try {
    ShowCounter(outcome, Record.CountGame(mode, outcome));
  } catch (const EIniFileException&) {
    // Not written: the screen counts this game all the same, on what the record holds,
    // and the error box says the record was not written.
    const files::TRecord record = Record.Read(mode);
    ShowCounter(outcome, files::CountedOnce(record[static_cast<std::size_t>(outcome)]));
    throw;
  }
}

}  // namespace ui
