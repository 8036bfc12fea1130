// The end of a game: the PC's card uncovered, the result announced, logged and counted.
#include <cstdint>

#include "files/game_log.h"
#include "files/outcomes.h"
#include "files/record_file.h"
#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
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

// One more game of the outcome. A counter at the top of its range stays there rather
// than turn negative.
std::int32_t CountedOnce(const files::TRecord& record, int outcome) {
  const std::int32_t stored = record[static_cast<std::size_t>(outcome)];
  return stored == INT32_MAX ? stored : stored + 1;
}

}  // namespace

// The order matters to what a failure leaves behind: the game is over before anything
// can fail, the log is opened before the notice and stays open across it, the record
// is read before the notice and written after the outcome line, and the closing line
// comes last, so a log that ends with the outcome tells of a record that was not
// written.
void TfrmBody::FinishGame() {
  Finished = true;
  LogFile.Append();
  lblHide.SetVisible(false);
  TIniFile ini(AppDir + files::kRecordFileName);
  const int mode = rdgMode.ItemIndex();
  const files::TRecord record = files::ReadRecord(ini, mode);
  const int outcome = files::OutcomeFor(files::EndingOf(YourBingo, PCBingo));
  const files::GameOutcome& text = files::kOutcomes[outcome];
  AnnounceResult();
  ShowResultNotice(PlayerName, text);
  LogFile.WriteLn(text.log_line);
  const std::int32_t n = CountedOnce(record, outcome);
  ShowCounter(outcome, n);
  if (auto section = files::ModeSection(mode)) ini.WriteInteger(*section, text.key, n);
  LogFile.WriteLn(files::kClosingLine);
  LogFile.Close();
  btnStart.SetCaption("も一度っ！");
  // The turn that called the game's last number ends here, silently.
  Abort();
}

}  // namespace ui
