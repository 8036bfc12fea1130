/*
 * Builds the two forms the front-end tests drive: a main window with one control of each kind and
 * a two-button dialog. Each constructor sets caption, client size, then every control's bounds,
 * font and state, then tab order, then the handlers that record clicks and keys or answer the
 * close query.
 */
#include "qt/sample_forms.h"

#include "ui/caption.h"

namespace qttest {

using namespace platform;

namespace {

// The default colour lets most callers pass only height and boldness; a negative height is used
// for every font here.
TFont MakeFont(int height, bool bold, TColor color = clWindowText) {
  TFont f;
  f.Height = height;
  f.Bold = bold;
  f.Color = color;
  return f;
}

// Every cell is a 33 by 33 square at top 56, white, with its text centred both ways; with AutoSize
// off its bounds stay as set whatever its caption.
void MakeCell(TLabel& cell, int left) {
  cell.SetBounds(left, 56, 33, 33);
  cell.SetFont(MakeFont(-19, true));
  cell.SetColor(clWhite);
  cell.SetAlignment(TAlignment::taCenter);
  cell.SetCenterVertically(true);
  cell.SetAutoSize(false);
}

}  // namespace

SampleForm::SampleForm()
    : TForm("frmSample"),
      lblCell1(*this, "lblCell1"),
      lblCell2(*this, "lblCell2"),
      btnGo(*this, "btnGo"),
      rdgPick(*this, "rdgPick"),
      btnOff(*this, "btnOff"),
      lblCover(*this, "lblCover"),
      edtText(*this, "edtText"),
      lblLeft(*this, "lblLeft"),
      lblRight(*this, "lblRight") {
  SetCaption("見本");
  SetClientSize(320, 240);
  SetFont(MakeFont(-19, true));

  MakeCell(lblCell1, 24);
  MakeCell(lblCell2, 64);
  lblCell1.SetCaption("1");
  lblCell2.SetCaption("25");
  // The second cell differs from the first in colours alone, giving the tests a non-default
  // foreground and background to check.
  lblCell2.SetFontColor(clSilver);
  lblCell2.SetColor(clGray);

  // Made after the cells, so it lies over them.
  lblCover.SetBounds(16, 48, 89, 49);
  lblCover.SetCaption("見せないよ");
  lblCover.SetFont(MakeFont(-19, true));
  lblCover.SetColor(clWhite);
  lblCover.SetAlignment(TAlignment::taCenter);
  lblCover.SetCenterVertically(true);
  lblCover.SetAutoSize(false);
  // The cover spans x 16 to 105 and y 48 to 97, enclosing both cells (x 24 to 97, y 56 to 89) with
  // an 8-pixel margin; it starts hidden, and tests show it to see clicks go to it.
  lblCover.SetVisible(false);

  btnGo.SetBounds(160, 16, 137, 33);
  btnGo.SetCaption("始めるよ！");
  btnGo.SetFont(MakeFont(-15, true));
  btnOff.SetBounds(160, 56, 137, 33);
  btnOff.SetCaption("1つやりなおす");
  btnOff.SetFont(MakeFont(-15, true));
  btnOff.SetEnabled(false);

  rdgPick.SetBounds(136, 96, 169, 97);
  rdgPick.SetCaption("思考モード");
  rdgPick.SetFont(MakeFont(-19, true));
  rdgPick.SetItems({"基盤", "基盤＋α", "基盤＋α’"});
  rdgPick.SetItemIndex(0);

  edtText.SetBounds(8, 200, 129, 27);
  edtText.SetFont(MakeFont(-19, false));
  edtText.SetMaxLength(10);

  lblLeft.SetBounds(24, 16, 0, 19);
  lblLeft.SetCaption("名無しさん");
  lblLeft.SetFont(MakeFont(-19, true));
  // Left is kRightEdge with zero width, so the right edge starts at 280; right justification keeps
  // that edge while the text sets the width.
  lblRight.SetBounds(kRightEdge, 208, 0, 19);
  lblRight.SetAlignment(TAlignment::taRightJustify);
  lblRight.SetCaption("基盤との戦績");
  lblRight.SetFont(MakeFont(-19, true));

  // The tab order differs from the creation order on purpose.
  edtText.SetTabOrder(0);
  // Labels get no tab order, so a tab round visits only these four, skipping btnOff while it is
  // disabled.
  rdgPick.SetTabOrder(1);
  btnGo.SetTabOrder(2);
  btnOff.SetTabOrder(3);

  lblCell1.OnClick = [this] { events.push_back("lblCell1"); };
  lblCell2.OnClick = [this] { events.push_back("lblCell2"); };
  lblCover.OnClick = [this] { events.push_back("lblCover"); };
  lblLeft.OnClick = [this] { events.push_back("lblLeft"); };
  btnGo.OnClick = [this] { events.push_back("btnGo"); };
  btnOff.OnClick = [this] { events.push_back("btnOff"); };
  // The index is read when the handler runs, so selecting the third item records "rdgPick 2".
  rdgPick.OnClick = [this] { events.push_back("rdgPick " + std::to_string(rdgPick.ItemIndex())); };
  edtText.OnKeyDown = [this](unsigned short& key, TShiftState shift) {
    // Return with Shift, for example, records "edtText 13 shift".
    events.push_back("edtText " + std::to_string(key) + (shift.Shift ? " shift" : "") +
                     (shift.Ctrl ? " ctrl" : ""));
  };
}

SampleDialog::SampleDialog(First first)
    : TForm("frmDialog"),
      btnYes(*this, "btnYes"),
      btnNo(*this, "btnNo"),
      edtName(*this, "edtName") {
  SetCaption(ui::kAppCaption);
  SetClientSize(361, 180);
  btnYes.SetBounds(48, 96, 89, 41);
  btnYes.SetCaption("うん");
  btnYes.SetModalResult(mrYes);
  btnNo.SetBounds(216, 96, 89, 41);
  btnNo.SetCaption("イヤ");
  btnNo.SetModalResult(mrNo);
  edtName.SetBounds(48, 56, 257, 27);
  edtName.SetMaxLength(10);
  edtName.SetText("名無し");
  const bool editFirst = first == First::Edit;
  // With Buttons, btnYes is first, then btnNo, then the edit; with Edit, the edit opens with the
  // focus and the buttons follow.
  edtName.SetTabOrder(editFirst ? 0 : 2);
  btnYes.SetTabOrder(editFirst ? 1 : 0);
  btnNo.SetTabOrder(editFirst ? 2 : 1);
  edtName.OnKeyDown = [this](unsigned short& key, TShiftState) {
    // Enter in the edit clicks btnYes, whose modal result mrYes ends the dialog.
    if (key == VK_RETURN) btnYes.Click();
  };
  OnCloseQuery = [this](bool& canClose) {
    // Every query is counted, refused or not; with refusals_left at 1, the first close is refused
    // and the second allowed, leaving close_queries at 2.
    ++close_queries;
    if (refusals_left > 0) {
      --refusals_left;
      canClose = false;
    }
  };
}

}  // namespace qttest
