// The one button that starts a game, quits a game in play and clears the board after
// a finished one; the flags, not its caption, choose which.
#include "board/board.h"
#include "files/game_log.h"
#include "platform/system/random.h"
#include "platform/system/text_file.h"
#include "ui/body/body.h"
#include "ui/sub/sub.h"

namespace ui {

using namespace platform;

namespace {

inline constexpr const char* kCoverCaptions[] = {
    "見ないで下さい…", "見ちゃイヤッ！", "見るな、コラッ！",
    "見せません！",    "見んなって！",   "見ない見ない！",
};

// The PC's opening call: a draw of 0..20 picks a cell of a diagonal, the centre most
// often, the corners least.
struct OpeningDraw {
  int last_draw;
  int cell;
};
inline constexpr OpeningDraw kOpeningCells[] = {
    {4, 13}, {7, 7}, {10, 9}, {13, 17}, {16, 19}, {17, 1}, {18, 5}, {19, 21}, {20, 25},
};

}  // namespace

int TfrmBody::OpeningCell(int draw) {
  for (const auto& row : kOpeningCells)
    if (draw <= row.last_draw) return row.cell;
  return 13;
}

void TfrmBody::btnStartClick() {
  if (Started && !Finished)
    QuitGame();
  else if (Started && Finished)
    ResetGame();
  else
    StartGame();
}

void TfrmBody::StartGame() {
  // 1.
  if (AskQuestion("開始するよ？", "うん", "イヤ") != mrYes) return;
  // 2.
  ZeroTallies();
  // 3.-4. the cover, with one of its six captions
  lblHide.SetCaption(kCoverCaptions[Random(6)]);
  lblHide.SetVisible(true);
  // 5. the log begun afresh
  const std::string logPath = AppDir + files::kLogFileName;
  if (FileExists(logPath)) DeleteFile(logPath);  // a failed delete: the rewrite empties it
  LogFile.Rewrite();
  LogFile.WriteLn(files::StartLine(PlayerName));
  if (auto modeLine = files::ModeLine(rdgMode.ItemIndex())) LogFile.WriteLn(*modeLine);
  // 6. the PC's card, with its letter code. The fill draws into empty cells only, and a
  // start that failed at its card line left a card here: without this the next start
  // would keep some of its numbers beside new ones and call some twice.
  PCCardCode.clear();
  EmptyPCCard();
  RandomFill(PPosCells, [this](unsigned n) { AddCardLetter(n); });
  // 7.
  LogFile.WriteLn(PCCardCode);
  LogFile.Close();
  // 8. in play
  rdgMode.SetEnabled(false);
  Started = true;
  btnBack.SetEnabled(false);
  btnClear.SetEnabled(false);
  btnAuto.SetEnabled(false);
  btnStart.SetCaption("やめやめっ！");
  Finished = false;
  // 9.-10. only "後ぉ…" gives the first call to the PC
  if (AskQuestion(PlayerName + "さんはどっちにするの？", "先っ！", "後ぉ…") == mrNo)
    PCOpeningCall();
}

void TfrmBody::PCOpeningCall() {
  const int c = OpeningCell(Random(21));
  board::MarkCell(*PPosCells[c]);
  TallyCell(c, board::kSidePC);
  LogPCMove(c);
  for (int j = 1; j <= 25; ++j) {
    if (PosCells[j]->Caption() == PPosCells[c]->Caption()) {
      board::MarkCell(*PosCells[j]);
      TallyCell(j, board::kSideYou);
      break;
    }
  }
}

void TfrmBody::QuitGame() {
  if (AskQuestion("もうやめるの？", "うん", "イヤ") != mrYes) return;
  LogFile.Append();
  LogFile.Write(files::kQuitMark);
  LogFile.Close();
  BackToSetup();
  Finished = true;
  lblHide.SetVisible(false);
}

void TfrmBody::ResetGame() {
  // Asks nothing; the game is over already. Finished stays true.
  BackToSetup();
}

void TfrmBody::BackToSetup() {
  Started = false;
  btnBack.SetEnabled(false);
  btnClear.SetEnabled(false);
  btnStart.SetEnabled(false);
  btnAuto.SetEnabled(true);
  btnStart.SetCaption("始めるよ！");
  NextNumber = 1;
  rdgMode.SetEnabled(true);
  EmptyCards();
  HideLetters();
}

void TfrmBody::EmptyCards() {
  for (int i = 1; i <= 25; ++i) {
    PosCells[i]->SetCaption("");
    PosCells[i]->SetFontColor(clBlack);
    PosCells[i]->SetColor(clWhite);
  }
  EmptyPCCard();
}

void TfrmBody::EmptyPCCard() {
  for (int i = 1; i <= 25; ++i) {
    PPosCells[i]->SetCaption("");
    PPosCells[i]->SetFontColor(clSilver);
    PPosCells[i]->SetColor(clGray);
  }
}

void TfrmBody::HideLetters() {
  for (TLabel* l : {&lblB, &lblI, &lblN, &lblG, &lblO}) l->SetVisible(false);
}

}  // namespace ui
