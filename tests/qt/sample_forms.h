#pragma once
#include <string>
#include <vector>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/forms.h"

namespace qttest {

// A window with one control of every kind, laid out like the game's: two cells, a
// cover over both, buttons, a radio group, an edit and two labels sized to their text.
// Every handler writes what it saw into `events`.
struct SampleForm : platform::TForm {
  SampleForm();

  platform::TLabel lblCell1;
  platform::TLabel lblCell2;
  platform::TButton btnGo;
  platform::TRadioGroup rdgPick;
  platform::TButton btnOff;
  platform::TLabel lblCover;
  platform::TEdit edtText;
  platform::TLabel lblLeft;
  platform::TLabel lblRight;  // right-aligned; its right edge stays at kRightEdge

  static constexpr int kRightEdge = 280;
  std::vector<std::string> events;
};

// A question: two buttons with modal results, and an edit whose Enter presses the
// first button. `first` chooses what opens with the focus.
struct SampleDialog : platform::TForm {
  enum class First { Buttons, Edit };
  explicit SampleDialog(First first = First::Buttons);

  platform::TButton btnYes;
  platform::TButton btnNo;
  platform::TEdit edtName;
  int close_queries = 0;
  int refusals_left = 0;  // the close query keeps the dialog open this many times
};

}  // namespace qttest
