// What the main window's controls tell assistive technology: the game's own words for
// what each shows, so a screen reader says "your card, row 2, column 3: 7, marked"
// rather than a bare number, and gives away nothing of the covered card.
#include <string>

#include "board/board.h"
#include "files/outcomes.h"
#include "platform/toolkit/application.h"
#include "ui/body/body.h"

namespace ui {

using namespace platform;

namespace {

inline constexpr char kYourCard[] = "あなたのカード";
inline constexpr char kPCCard[] = "PCのカード";
inline constexpr char kCovered[] = "伏せてあります";
inline constexpr char kEmpty[] = "空き";
inline constexpr char kMarked[] = "マーク済み";
inline constexpr char kLinesComplete[] = "揃った列：";
inline constexpr char kPCCalled[] = "PCが呼んだ数：";

// A cell by its row and column: "2行3列".
std::string Spot(int n) {
  return std::to_string((n - 1) / 5 + 1) + "行" + std::to_string((n - 1) % 5 + 1) + "列";
}

std::string Place(const char* card, int n) { return std::string(card) + " " + Spot(n) + " "; }

void DescribeCell(TLabel& cell, const char* card, int n, bool covered) {
  cell.SetAccessibleHidden(covered);
  if (covered) {
    cell.SetAccessibleName(Place(card, n) + kCovered);
    cell.SetAccessibleChecked(false, false);
    return;
  }
  const bool marked = board::IsMarked(cell);
  const std::string& number = cell.Caption();
  cell.SetAccessibleName(Place(card, n) + (number.empty() ? kEmpty : number) +
                         (marked ? std::string(" ") + kMarked : std::string()));
  cell.SetAccessibleChecked(true, marked);
}

// What follows the counter's prefix: the count ("勝ち乗り数：3" gives "3").
std::string CounterValue(const std::string& caption, const std::string& prefix) {
  return caption.starts_with(prefix) ? caption.substr(prefix.size()) : caption;
}

}  // namespace

void TfrmBody::DescribeForAssistiveTech() {
  const bool covered = lblHide.Visible();
  for (int n = 1; n <= 25; ++n) {
    DescribeCell(*lblPos[n], kYourCard, n, false);
    DescribeCell(*lblPPos[n], kPCCard, n, covered);
  }
  lblHide.SetAccessibleName(lblHide.Caption());
  lblHide.SetAccessibleDescription(std::string(kPCCard) + "は" + kCovered);

  // Each letter says what it stands for: the k-th shows once k lines are complete, so a
  // review of the window hears "B 揃った列：1 I 揃った列：2 …" up to the count.
  TLabel* letters[] = {&lblB, &lblI, &lblN, &lblG, &lblO};
  for (int k = 0; k < 5; ++k)
    letters[k]->SetAccessibleName(letters[k]->Caption() + " " + kLinesComplete +
                                  std::to_string(k + 1));

  // The counters' captions are playful; said aloud they name their outcome plainly.
  for (int k = 0; k < files::kOutcomeCount; ++k) {
    const files::GameOutcome& row = files::kOutcomes[k];
    lblCounter[k]->SetAccessibleName(lblMode.Caption() + " " + row.word + "：" +
                                     CounterValue(lblCounter[k]->Caption(), row.prefix));
  }
  lblMode.SetAccessibleDescription("選んだ思考モードの戦績");
  lblYourName.SetAccessibleDescription("あなたの名前");
  lblPCName.SetAccessibleDescription("PCの名前");
  rdgMode.SetAccessibleName(rdgMode.Caption());
  crsCard.SetAccessibleName(kYourCard);
  crsCard.SetAccessibleDescription("矢印キーでマスを選び、スペースかEnterで押します");
}

// Each step is one announcement of its own: a screen reader may still be reading one
// when the next comes, and none may take the place of another.

void TfrmBody::AnnouncePlaced(int index) {
  Application().Announce(Spot(index) + "に " + PosCells[index]->Caption() + " を置きました");
}

void TfrmBody::AnnounceTakenBack(const std::string& number) {
  Application().Announce(number + " を戻しました");
}

void TfrmBody::AnnounceCleared() { Application().Announce("カードを空にしました"); }

void TfrmBody::AnnounceFilled() { Application().Announce("お～とで数字を並べました"); }

void TfrmBody::AnnounceEdge() { Application().Announce("カードの端です"); }

void TfrmBody::AnnounceYourCall(int index) {
  Application().Announce(PosCells[index]->Caption() + " を呼びました");
}

void TfrmBody::AnnounceCalledAlready(int index) {
  Application().Announce(PosCells[index]->Caption() + " は呼んであります");
}

// The player's count, as the letters B I N G O show it. The PC's stays under the cover
// with its card and is told with the result.
void TfrmBody::AnnounceLines(int before) {
  if (YourBingo != before) Application().Announce(kLinesComplete + std::to_string(YourBingo));
}

// The number, and where it stands on the player's card, which is where the player
// looks for it.
void TfrmBody::AnnouncePCCall(int index) {
  const std::string& number = PPosCells[index]->Caption();
  std::string text = kPCCalled + number;
  for (int j = 1; j <= 25; ++j)
    if (PosCells[j]->Caption() == number) text.append(" ").append(Spot(j));
  Application().Announce(text);
}

// The notice that opens next says who won; this says what it was decided by.
void TfrmBody::AnnounceResult() {
  Application().Announce("ゲーム終了：揃った列 あなた " + std::to_string(YourBingo) + "、PC " +
                         std::to_string(PCBingo));
}

}  // namespace ui
