#include "ui/body/body.h"

#include "files/game_log.h"
#include "files/record_file.h"
#include "platform/system/errors.h"
#include "platform/system/files_place.h"
#include "platform/system/ini_file.h"
#include "platform/system/random.h"
#include "platform/system/strings.h"
#include "platform/toolkit/application.h"
#include "ui/body/form_description.h"
#include "ui/caption.h"
#include "ui/sub/sub.h"

namespace ui {

using namespace platform;

TfrmBody* frmBody = nullptr;

static_assert(layout::kCounterTop + layout::kCounterPitch * (files::kOutcomeCount - 1) +
                      layout::kCounterHeight <=
                  layout::kClientHeight,
              "a row added to files/outcomes.h needs room for its counter in the window");

namespace {

TArray<std::unique_ptr<TLabel>, 1, 25> MakeCells(TForm& form, const char* prefix) {
  TArray<std::unique_ptr<TLabel>, 1, 25> cells;
  for (int n = 1; n <= 25; ++n)
    cells[n] = std::make_unique<TLabel>(form, prefix + std::to_string(n));
  return cells;
}

TArray<std::unique_ptr<TLabel>, 0, files::kOutcomeCount - 1> MakeCounters(TForm& form) {
  TArray<std::unique_ptr<TLabel>, 0, files::kOutcomeCount - 1> counters;
  for (int k = 0; k < files::kOutcomeCount; ++k)
    counters[k] = std::make_unique<TLabel>(form, files::kOutcomes[k].counter);
  return counters;
}

TFont MakeFont(const layout::FontLook& look) {
  TFont f;
  f.Height = look.height;
  f.Bold = look.bold;
  f.Color = look.color;
  return f;
}

void ApplyEntry(TControl& c, const layout::ControlEntry& entry) {
  c.SetBounds(entry.left, entry.top, entry.width, entry.height);
  c.SetFont(MakeFont(entry.font));
  c.SetVisible(entry.visible);
  c.SetEnabled(entry.enabled);
  c.SetTabOrder(entry.tab_order);
  if (auto* l = dynamic_cast<TLabel*>(&c)) {
    l->SetCaption(entry.caption);
    if (entry.fill == layout::kNoFill)
      l->SetTransparent(true);
    else
      l->SetColor(entry.fill);
    l->SetAlignment(entry.alignment);
    l->SetCenterVertically(!entry.auto_size);
    l->SetAutoSize(entry.auto_size);
  } else if (auto* b = dynamic_cast<TButton*>(&c)) {
    b->SetCaption(entry.caption);
  } else if (auto* r = dynamic_cast<TRadioGroup*>(&c)) {
    r->SetCaption(entry.caption);
  }
}

void MakeCell(TLabel& cell, int left, int top, const layout::FontLook& font, TColor fill) {
  cell.SetBounds(left, top, layout::kCellSize, layout::kCellSize);
  cell.SetFont(MakeFont(font));
  cell.SetColor(fill);
  cell.SetAlignment(TAlignment::taCenter);
  cell.SetCenterVertically(true);
  cell.SetAutoSize(false);
}

}  // namespace

TfrmBody::TfrmBody()
    : TForm("frmBody"),
      lblPos(MakeCells(*this, "lblPos")),
      btnBack(*this, "btnBack"),
      btnClear(*this, "btnClear"),
      btnStart(*this, "btnStart"),
      rdgMode(*this, "rdgMode"),
      lblPPos(MakeCells(*this, "lblPPos")),
      lblHide(*this, "lblHide"),
      btnEnd(*this, "btnEnd"),
      btnAuto(*this, "btnAuto"),
      lblCounter(MakeCounters(*this)),
      lblYourName(*this, "lblYourName"),
      lblPCName(*this, "lblPCName"),
      lblMode(*this, "lblMode"),
      lblB(*this, "lblB"),
      lblI(*this, "lblI"),
      lblN(*this, "lblN"),
      lblG(*this, "lblG"),
      lblO(*this, "lblO"),
      crsCard(*this, "crsCard", 5, 5) {
  SetCaption(kAppCaption);
  SetClientSize(layout::kClientWidth, layout::kClientHeight);
  SetColor(clBtnFace);
  SetFont(MakeFont(layout::kWindowFont));

  for (int n = 1; n <= 25; ++n) {
    MakeCell(*lblPos[n], layout::CellLeft(layout::kPlayerCardLeft, n), layout::CellTop(n),
             layout::kWindowFont, clWhite);
    MakeCell(*lblPPos[n], layout::CellLeft(layout::kPCCardLeft, n), layout::CellTop(n),
             layout::kPCCellFont, clGray);
    // A click on either card's cell n is one and the same operation.
    lblPos[n]->OnClick = [this, n] { lblPosClick(n); };
    lblPPos[n]->OnClick = [this, n] { lblPosClick(n); };
  }
  for (const auto& entry : layout::kControls) ApplyEntry(*FindControl(entry.name), entry);
  for (int k = 0; k < files::kOutcomeCount; ++k)
    ApplyEntry(*lblCounter[k], layout::CounterEntry(files::kOutcomes[k].counter, k));
  std::vector<std::string> items;
  for (const auto& mode : opponent::kModes) items.push_back(mode.item);
  rdgMode.SetItems(items);
  rdgMode.SetItemIndex(0);

  // The cover lies over the PC's card; a click on it is a click on cell 1.
  lblHide.OnClick = [this] { lblPosClick(1); };
  btnBack.OnClick = [this] { btnBackClick(); };
  btnClear.OnClick = [this] { btnClearClick(); };
  btnStart.OnClick = [this] { btnStartClick(); };
  btnEnd.OnClick = [this] { btnEndClick(); };
  btnAuto.OnClick = [this] { btnAutoClick(); };
  rdgMode.OnClick = [this] { rdgModeClick(); };
  OnCreate = [this] { FormCreate(); };

  crsCard.SetBounds(layout::kCardCursor.left, layout::kCardCursor.top, layout::kCardCursor.width,
                    layout::kCardCursor.height);
  crsCard.SetTabOrder(layout::kCardCursor.tab_order);
  std::vector<TControl*> cells;
  for (int n = 1; n <= 25; ++n) cells.push_back(lblPos[n].get());
  crsCard.SetCells(std::move(cells));
  // The same operation as a click on the player's cell.
  crsCard.OnCellClick = [this](int n) { lblPosClick(n); };
  crsCard.OnEdge = [this] { AnnounceEdge(); };
  Application().OnIdle = [this] { FormIdle(); };

  frmBody = this;
}

TfrmBody::~TfrmBody() {
  if (frmBody == this) frmBody = nullptr;
  Application().OnIdle = nullptr;
}

// The start-up: the fields and files made ready, the name asked and stored, the record
// shown. An error from the record file ends it where it happens; the window still shows.
void TfrmBody::FormCreate() {
  PrepareFields();
  const std::string stored = Record.ReadName();
  // The name is kept exactly as entered; the file holds it trimmed.
  PlayerName = AskName(stored);
  if (Trim(PlayerName) != Trim(stored)) Record.WriteName(Trim(PlayerName));
  ShowStartingRecord();
}

void TfrmBody::PrepareFields() {
  ZeroTallies();
  for (int i = 1; i <= 25; ++i) {
    PosCells[i] = lblPos[i].get();
    PPosCells[i] = lblPPos[i].get();
  }
  // The run's one seeding: every later draw follows from it.
  Randomize();
  // The folder of the record and the log: the program's own, or the player's data
  // folder for an installed copy. A folder refused at start (its error box said so) keeps
  // neither: the game plays on with a record of the run's own and no log.
  if (FilesKept()) {
    AppDir = FilesDir();
    Record = files::TRecordFile(AppDir + files::kRecordFileName);
    // Bound, not opened: the log is written only once a game starts.
    LogFile.Assign(AppDir + files::kLogFileName);
  } else {
    Record = files::TRecordFile(std::nullopt);
    LogFile.AssignNone();
  }
  // A log that another copy's game start (or a hand) took away in the middle of a game
  // is reported once; the game goes on, unlogged, and the next start begins a new log.
  LogFile.OnLost = [](const std::exception& e) { Application().ShowException(e); };
  NextNumber = 1;
  Started = false;
}

std::string TfrmBody::AskName(const std::string& offered) {
  TfrmSub dialog;
  dialog.lblSub.SetCaption("あなたのお名前なんてぇの？");
  dialog.btnCenter.SetCaption("進むよ");
  dialog.edtName.SetText(offered);
  dialog.edtName.SetAccessibleName("あなたの名前");
  dialog.SetLayout(TSubLayout::Name);
  // However the dialog is closed, the name is what stands in the field.
  dialog.ShowModal();
  return dialog.edtName.Text();
}

// The window opens on the first mode, so its record is the one shown.
void TfrmBody::ShowStartingRecord() {
  const files::TRecord record = Record.Read(0);
  lblYourName.SetCaption(PlayerName + "さん");
  lblPCName.SetCaption("短絡的思考知能");
  lblMode.SetCaption(opponent::kModes[0].heading);
  ShowRecord(record);
}

void TfrmBody::ShowRecord(const files::TRecord& record) {
  for (int k = 0; k < files::kOutcomeCount; ++k)
    ShowCounter(k, record[static_cast<std::size_t>(k)]);
}

void TfrmBody::ShowCounter(int outcome, int count) {
  lblCounter[outcome]->SetCaption(files::kOutcomes[outcome].prefix + std::to_string(count));
}

void TfrmBody::rdgModeClick() {
  const int mode = rdgMode.ItemIndex();
  const files::TRecord record = Record.Read(mode);
  if (const opponent::ThinkingMode* row = opponent::FindMode(mode))
    lblMode.SetCaption(row->heading);
  ShowRecord(record);
}

void TfrmBody::btnEndClick() {
  if (AskQuestion("消しちゃうよ？", "うん", "エ～！") == mrYes) Close();
}

void TfrmBody::CellClick(int index) {
  if (Started && !Finished)
    PlayCellClick(index);
  else
    SetupCellClick(index);
}

std::unique_ptr<TfrmBody> CreateMainWindow() {
  auto body = std::make_unique<TfrmBody>();
  Application().SetMainForm(body.get());
  // The start-up runs inside the window's creation; an error there is reported and
  // the window is shown all the same.
  Application().Dispatch([&] { body->OnCreate(); });
  return body;
}

}  // namespace ui
