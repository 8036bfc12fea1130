#pragma once
#include <string>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/forms.h"
#include "ui/caption.h"

namespace ui {

// The three ways the prompt dialog is laid out.
enum class TSubLayout { Name, TwoButton, Notice };

// The one small dialog of the game: every question, the name entry and the result
// notice. Each use creates a fresh one.
class TfrmSub : public platform::TForm {
 public:
  TfrmSub();
  ~TfrmSub() override;

  platform::TButton btnLeft;
  platform::TButton btnRight;
  platform::TEdit edtName;
  platform::TLabel lblSub;
  platform::TButton btnCenter;
  platform::TLabel lblSub2;

  bool Confirmed = false;

  void FormCreate();
  void btnCenterClick();
  void edtNameKeyDown(unsigned short& key, platform::TShiftState shift);
  void FormCloseQuery(bool& canClose);

  // Sets the visibility of the six controls, in their order, to a layout.
  void SetLayout(TSubLayout layout);
};

// The dialog in use, while one is.
extern TfrmSub* frmSub;

inline constexpr int kNameMaxBytes = 10;

// A yes/no question in the two-button layout; returns the modal result (mrYes for the
// left button, mrNo for the right one, mrCancel for the close box).
int AskQuestion(const std::string& question, const std::string& left, const std::string& right);

}  // namespace ui
