// Arranging the player's card before a game: a click places the next number, undo
// takes the highest back, clear empties the card, auto fills it at random.
#include <charconv>

#include "platform/system/random.h"
#include "platform/system/strings.h"
#include "ui/body/body.h"
#include "ui/sub/sub.h"

namespace ui {

using namespace platform;

namespace {

// A caption read back as a number; 0 for an empty or unreadable one.
int CaptionNumber(const std::string& caption) {
  int n = 0;
  auto [p, ec] = std::from_chars(caption.data(), caption.data() + caption.size(), n);
  return ec == std::errc() ? n : 0;
}

}  // namespace

void TfrmBody::SetupCellClick(int index) {
  // A number on the card is neither overwritten nor moved; only undo takes it back.
  if (Trim(PosCells[index]->Caption()).empty()) {
    PosCells[index]->SetCaption(std::to_string(NextNumber));
    NextNumber += 1;
    AnnouncePlaced(index);
  }
  btnBack.SetEnabled(true);
  btnClear.SetEnabled(true);
  btnAuto.SetEnabled(true);
  if (NextNumber == 26) btnStart.SetEnabled(true);
}

void TfrmBody::btnBackClick() {
  if (NextNumber > 1) {
    NextNumber -= 1;
    const std::string highest = std::to_string(NextNumber);
    for (int i = 1; i <= 25; ++i) {
      if (Trim(PosCells[i]->Caption()) == highest) {
        PosCells[i]->SetCaption("");
        AnnounceTakenBack(highest);
        break;
      }
    }
  }
  btnStart.SetEnabled(false);
  if (NextNumber == 1) {
    btnBack.SetEnabled(false);
    btnClear.SetEnabled(false);
  }
}

void TfrmBody::btnClearClick() {
  if (AskQuestion("クリアするよ？", "うん", "イヤ") != mrYes) return;
  for (int i = 1; i <= 25; ++i) PosCells[i]->SetCaption("");
  NextNumber = 1;
  btnBack.SetEnabled(false);
  btnClear.SetEnabled(false);
  btnStart.SetEnabled(false);
  AnnounceCleared();
}

void TfrmBody::btnAutoClick() {
  if (AskQuestion("お～とで数字をもらう？", "うん", "イヤ") != mrYes) return;
  // A partly filled card is replaced as a whole.
  for (int i = 1; i <= 25; ++i) PosCells[i]->SetCaption("");
  RandomFill(PosCells);
  NextNumber = 26;
  btnBack.SetEnabled(true);
  btnClear.SetEnabled(true);
  btnStart.SetEnabled(true);
  AnnounceFilled();
}

void TfrmBody::RandomFill(TArray<TLabel*, 1, 25>& cells,
                          const std::function<void(unsigned number)>& written) {
  // Each position draws until it gets a number no earlier cell holds, so every
  // arrangement is equally likely.
  int i = 1;
  for (;;) {
    const int n = Random(25) + 1;
    bool taken = false;
    for (int k = 1; k < i; ++k) {
      if (CaptionNumber(cells[k]->Caption()) == n) {
        taken = true;
        break;
      }
    }
    if (!taken) {
      cells[i]->SetCaption(std::to_string(n));
      if (written) written(static_cast<unsigned>(n));
    }
    if (Trim(cells[i]->Caption()).empty()) continue;
    if (i == 25) return;
    ++i;
  }
}

}  // namespace ui
