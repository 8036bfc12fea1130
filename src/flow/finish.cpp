// The end of a game: the PC's card uncovered, the result announced, logged and counted.
#include <cstdint>

#include "files/game_log.h"
#include "files/record_file.h"
#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "ui/body/body.h"
#include "ui/sub/sub.h"

namespace ui {

using namespace platform;

namespace {

// In the order of the counters lblWin, lblLose, lblDraw.
enum class Outcome { Win, Lose, Draw };

struct OutcomeText {
  const char* notice;   // after the player's name
  const char* comment;  // second line of the notice
  const char* log_line;
  const char* key;
};

inline constexpr OutcomeText kOutcomes[] = {
    {"さんの勝ちです。", "まぁ、そこそこやるみたいだね。", files::kWinLine, files::kKeyWin},
    {"さんの負けです。", "ダメダメだね。クスクス…", files::kLoseLine, files::kKeyLose},
    {"さんと五分です。", "まぁ、このくらいで勘弁してあげるよ。", files::kDrawLine, files::kKeyDraw},
};

// Decided by the counts alone, whoever made the last call.
Outcome Decide(int yours, int pcs) {
  if (yours > pcs) return Outcome::Win;
  if (yours < pcs) return Outcome::Lose;
  return Outcome::Draw;
}

// The result notice; how it is closed does not matter.
void ShowResultNotice(const std::string& playerName, const OutcomeText& text) {
  TfrmSub dialog;
  dialog.lblSub.SetCaption(playerName + text.notice);
  dialog.lblSub2.SetCaption(text.comment);
  dialog.btnCenter.SetCaption("戻るよ");
  dialog.SetLayout(TSubLayout::Notice);
  dialog.ShowModal();
}

// One more game of the outcome. A counter at the top of its range stays there rather
// than turn negative.
std::int32_t CountedOnce(const files::TRecord& record, Outcome outcome) {
  const std::int32_t stored = outcome == Outcome::Win    ? record.Win
                              : outcome == Outcome::Lose ? record.Lose
                                                         : record.Draw;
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
  const Outcome outcome = Decide(YourBingo, PCBingo);
  const OutcomeText& text = kOutcomes[static_cast<int>(outcome)];
  AnnounceResult();
  ShowResultNotice(PlayerName, text);
  LogFile.WriteLn(text.log_line);
  const std::int32_t n = CountedOnce(record, outcome);
  ShowCounter(static_cast<int>(outcome), n);
  if (auto section = files::ModeSection(mode)) ini.WriteInteger(*section, text.key, n);
  LogFile.WriteLn(files::kClosingLine);
  LogFile.Close();
  btnStart.SetCaption("も一度っ！");
  // The turn that called the game's last number ends here, silently.
  Abort();
}

}  // namespace ui
