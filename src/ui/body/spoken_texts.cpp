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

std::string Place(const char* card, int n) {
  return std::string(card) + " " + std::to_string((n - 1) / 5 + 1) + "行" +
         std::to_string((n - 1) % 5 + 1) + "列 ";
}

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

  TLabel* letters[] = {&lblB, &lblI, &lblN, &lblG, &lblO};
  int shown = 0;
  for (TLabel* l : letters) shown += l->Visible() ? 1 : 0;
  for (TLabel* l : letters) {
    l->SetAccessibleName(kLinesComplete + std::to_string(shown));
    l->SetAccessibleDescription(l->Caption());
  }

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

void TfrmBody::AnnouncePCCall(int index) {
  Application().Announce("PCが呼んだ数：" + PPosCells[index]->Caption());
}

void TfrmBody::AnnounceResult(const std::string& notice, const std::string& comment) {
  Application().Announce("ゲーム終了：" + notice + " " + comment);
}

}  // namespace ui
