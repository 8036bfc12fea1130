// Where the keyboard focus goes between the player's steps.
#include "platform/toolkit/application.h"
#include "ui/body/body.h"

namespace ui {

using namespace platform;

void TfrmBody::FormIdle() {
  DescribeForAssistiveTech();
  // The card while numbers are placed or called; the start button once the card is
  // full or a game has ended, as starting (or starting again) is the one step left.
  TControl* next = (Started && !Finished) || NextNumber < 26 ? static_cast<TControl*>(&crsCard)
                                                             : static_cast<TControl*>(&btnStart);
  // A button that has just been disabled (the start button after a quit) would leave
  // the focus to the next control of the tab order, the exit button; the game's next
  // step takes it instead.
  TControl* focused = ActiveControl();
  if (next != next_step_ || !focused || !focused->CanFocus()) FocusControl(next);
  next_step_ = next;
}

}  // namespace ui
