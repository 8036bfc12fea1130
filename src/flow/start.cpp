// The one button that starts a game, quits a game in play and clears the board after
// a finished one; the flags, not its caption, choose which.
#include "board/board.h"
#include "files/game_log.h"
#include "flow/start_tables.h"
#include "platform/system/random.h"
#include "ui/body/body.h"
#include "ui/sub/sub.h"

namespace ui {

using namespace platform;

void TfrmBody::btnStartClick() {
  if (Started && !Finished)
    QuitGame();
  else if (Started && Finished)
    ResetGame();
  else
    StartGame();
}

void TfrmBody::StartGame() {
  if (AskQuestion("開始するよ？", "うん", "イヤ") != mrYes) return;
  ZeroTallies();
  // The counts of the last game go too, so the first line of this one is heard.
  YourBingo = 0;
  PCBingo = 0;
  CoverPCCard();
  BeginLog();
  DrawPCCard();
  EnterPlay();
  // Only "後ぉ…" gives the first call to the PC; the close box keeps it with the player.
  if (AskQuestion(PlayerName + "さんはどっちにするの？", "先っ！", "後ぉ…") == mrNo)
    PCOpeningCall();
}

void TfrmBody::CoverPCCard() {
  lblHide.SetCaption(start::kCoverCaptions[Random(start::kCoverCaptionCount)]);
  lblHide.SetVisible(true);
}

// One game per log: the old one goes, the new one starts with the player and the mode.
void TfrmBody::BeginLog() {
  LogFile.Rewrite();
  LogFile.WriteLn(files::StartLine(PlayerName));
  if (auto modeLine = files::ModeLine(rdgMode.ItemIndex())) LogFile.WriteLn(*modeLine);
}

// The PC's card is drawn into its cells and written to the log as its letter code,
// which closes the log's opening lines. The fill draws into empty cells only, and a
// start that failed at its card line left a card here: without emptying it the next
// start would keep some of its numbers beside new ones and call some twice.
void TfrmBody::DrawPCCard() {
  PCCardCode.clear();
  // The fill draws into empty cells only, and a start that failed at its card line left
  // a card here: without this the next start would keep some of its numbers beside new
  // ones and call some twice.
  EmptyPCCard();
  RandomFill(PPosCells, [this](unsigned n) { AddCardLetter(n); });
  LogFile.WriteLn(PCCardCode);
  LogFile.Close();
}

// From here a cell click is a call: the setup buttons and the mode are locked.
void TfrmBody::EnterPlay() {
  rdgMode.SetEnabled(false);
  Started = true;
  btnBack.SetEnabled(false);
  btnClear.SetEnabled(false);
  btnAuto.SetEnabled(false);
  btnStart.SetCaption("やめやめっ！");
  Finished = false;
}

void TfrmBody::PCOpeningCall() {
  const int c = start::OpeningCell(Random(start::kOpeningDrawRange));
  board::MarkCell(*PPosCells[c]);
  TallyCell(c, board::kSidePC);
  LogPCMove(c);
  CarryOver(PosCells, PPosCells[c]->Caption(), board::kSideYou);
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
