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

enum class Outcome { Win, Lose, Draw };

struct OutcomeText {
  const char* notice;   // after the player's name
  const char* comment;  // second line of the notice
  const char* log_line;
  const char* key;
  const char* counter_prefix;
};

inline constexpr OutcomeText kOutcomes[] = {
    {"さんの勝ちです。", "まぁ、そこそこやるみたいだね。", files::kWinLine, files::kKeyWin,
     "勝ち乗り数："},
    {"さんの負けです。", "ダメダメだね。クスクス…", files::kLoseLine, files::kKeyLose,
     "負け負け数："},
    {"さんと五分です。", "まぁ、このくらいで勘弁してあげるよ。", files::kDrawLine, files::kKeyDraw,
     "引き分け数："},
};

// Decided by the counts alone, whoever made the last call.
Outcome Decide(int yours, int pcs) {
  if (yours > pcs) return Outcome::Win;
  if (yours < pcs) return Outcome::Lose;
  return Outcome::Draw;
}

}  // namespace

void TfrmBody::FinishGame() {
  // 1. over from here on, whatever fails below
  Finished = true;
  // 2. the log stays open across the notice
  LogFile.Append();
  // 3.
  lblHide.SetVisible(false);
  // 4.-5. the record is read before the notice
  TIniFile ini(AppDir + files::kRecordFileName);
  const int mode = rdgMode.ItemIndex();
  const files::TRecord record = files::ReadRecord(ini, mode);
  // 6.
  const Outcome outcome = Decide(YourBingo, PCBingo);
  const OutcomeText& text = kOutcomes[static_cast<int>(outcome)];
  // 7. the notice; how it was closed does not matter
  AnnounceResult(PlayerName + text.notice, text.comment);
  {
    TfrmSub dialog;
    dialog.lblSub.SetCaption(PlayerName + text.notice);
    dialog.lblSub2.SetCaption(text.comment);
    dialog.btnCenter.SetCaption("戻るよ");
    dialog.SetLayout(TSubLayout::Notice);
    dialog.ShowModal();
  }
  // 8.
  LogFile.WriteLn(text.log_line);
  // 9.
  const std::int32_t stored = outcome == Outcome::Win    ? record.Win
                              : outcome == Outcome::Lose ? record.Lose
                                                         : record.Draw;
  // A counter at the top of its range stays there rather than turn negative.
  const std::int32_t n = stored == INT32_MAX ? stored : stored + 1;
  TLabel* labels[] = {&lblWin, &lblLose, &lblDraw};
  labels[static_cast<int>(outcome)]->SetCaption(text.counter_prefix + std::to_string(n));
  // 10.
  if (auto section = files::ModeSection(mode)) ini.WriteInteger(*section, text.key, n);
  // 11.
  LogFile.WriteLn(files::kClosingLine);
  LogFile.Close();
  // 12.
  btnStart.SetCaption("も一度っ！");
  // 14.
  Abort();
}

}  // namespace ui
