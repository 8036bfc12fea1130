/*
 * The game's one prompt dialog. The constructor lays out six controls at fixed bounds, wires their
 * handlers, points frmSub at itself and runs FormCreate to clear Confirmed. SetLayout then picks
 * the controls for a name entry, a two-button question or a notice. The centre button, or Enter in
 * the name box, sets Confirmed; FormCloseQuery, run as the dialog closes, reloads the stored name
 * into edtName unless Confirmed is set. AskQuestion builds one on the stack for a single question.
 */
#include "ui/sub/sub.h"

#include "files/record_file.h"

namespace ui {

using namespace platform;

// Each constructor sets this; a destructor clears it only if it still points at that dialog.
TfrmSub* frmSub = nullptr;

TfrmSub::TfrmSub()
    : TForm("frmSub"),
      btnLeft(*this, "btnLeft"),
      btnRight(*this, "btnRight"),
      edtName(*this, "edtName"),
      lblSub(*this, "lblSub"),
      btnCenter(*this, "btnCenter"),
      lblSub2(*this, "lblSub2") {
  SetCaption(kAppCaption);
  SetClientSize(361, 180);
  SetColor(clBtnFace);
  TFont font;  // regular weight, 19 pixels
  SetFont(font);
  for (TControl* c : Controls()) c->SetFont(font);

  lblSub.SetBounds(24, 24, 0, 19);
  lblSub2.SetBounds(24, 56, 0, 19);
  // edtName shares lblSub2's row; SetLayout never shows both.
  edtName.SetBounds(48, 56, 257, 27);
  btnLeft.SetBounds(48, 96, 89, 41);
  btnRight.SetBounds(216, 96, 89, 41);
  // This overlaps both side buttons, which SetLayout hides whenever it shows this one.
  btnCenter.SetBounds(128, 96, 89, 41);

  btnLeft.SetTabOrder(0);
  btnRight.SetTabOrder(1);
  edtName.SetTabOrder(2);
  btnCenter.SetTabOrder(3);

  btnLeft.SetModalResult(mrYes);
  btnRight.SetModalResult(mrNo);
  btnCenter.SetModalResult(mrOk);
  // Caps the typed name at kNameMaxBytes (10).
  edtName.SetMaxLength(kNameMaxBytes);

  btnCenter.OnClick = [this] { btnCenterClick(); };
  edtName.OnKeyDown = [this](unsigned short& key, TShiftState shift) {
    edtNameKeyDown(key, shift);
  };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnCreate = [this] { FormCreate(); };

  frmSub = this;
  OnCreate();
}

TfrmSub::~TfrmSub() {
  if (frmSub == this) frmSub = nullptr;
}

void TfrmSub::FormCreate() { Confirmed = false; }

void TfrmSub::btnCenterClick() { Confirmed = true; }

// Click runs btnCenterClick and the mrOk result, so Enter acts as the centre button.
void TfrmSub::edtNameKeyDown(unsigned short& key, TShiftState /*shift*/) {
  // Enter confirms the name whatever modifier is held.
  if (key == VK_RETURN) btnCenter.Click();
}

// canClose is never set false, so closing always goes ahead; the Yes/No buttons and the close box
// take this path too.
void TfrmSub::FormCloseQuery(bool& /*canClose*/) {
  if (Confirmed) return;
  // Not confirmed: the typed name is dropped and the stored one stands again.
  edtName.SetText(files::TRecordFile(files::RecordPath()).ReadName());
}

// For example, Notice shows lblSub, lblSub2 and btnCenter; Name shows lblSub, edtName and
// btnCenter.
void TfrmSub::SetLayout(TSubLayout layout) {
  const bool name = layout == TSubLayout::Name;
  const bool two = layout == TSubLayout::TwoButton;
  const bool notice = layout == TSubLayout::Notice;
  lblSub.SetVisible(true);
  lblSub2.SetVisible(notice);
  edtName.SetVisible(name);
  btnLeft.SetVisible(two);
  btnRight.SetVisible(two);
  btnCenter.SetVisible(name || notice);
  // Read out as the dialog opens: its question, or its notice's two lines.
  SetAccessibleDescription(notice ? lblSub.Caption() + " " + lblSub2.Caption() : lblSub.Caption());
}

// The dialog lives only for this call.
int AskQuestion(const std::string& question, const std::string& left, const std::string& right) {
  TfrmSub dialog;
  dialog.lblSub.SetCaption(question);
  dialog.btnLeft.SetCaption(left);
  dialog.btnRight.SetCaption(right);
  dialog.SetLayout(TSubLayout::TwoButton);
  return dialog.ShowModal();
}

}  // namespace ui
