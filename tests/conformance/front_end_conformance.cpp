// What every front end must do, checked the same way for each: input reaches the game
// only through Application().Dispatch, a modal loop ends with the form's modal result
// once the close query allows it, the main loop ends when the main form closes, a click
// lands on the control the form finds at that point, input goes to the innermost modal
// form only, a closed dialog leaves the screen and gives the focus back, a double-click on
// a label is one click and quick presses on two controls are two, keys go through the
// toolkit's keyboard model to where the program put the focus (the arrows between a
// dialog's buttons too), a label hidden from assistive technology neither shows nor tells
// its caption, labels take their size and colours as the program sets them, "&" is shown
// as itself, and the front end's own error box is modal and gives the focus back.
#include "conformance/front_end_conformance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "platform/toolkit/cell_cursor.h"
#include "platform/toolkit/controls.h"

namespace conformance {

std::string CannotSay(const Driver& driver, Driver::Check check) {
  for (const Driver::Inability& i : driver.Cannot())
    if (i.check == check && (!i.holds || i.holds())) return i.why;
  return {};
}

std::vector<platform::TColor> MostUsedFirst(const std::map<platform::TColor, int>& count) {
  std::vector<std::pair<int, platform::TColor>> by_count;
  for (const auto& [colour, n] : count)
    if (n >= 3) by_count.emplace_back(n, colour);
  std::sort(by_count.begin(), by_count.end(), std::greater<>());
  std::vector<platform::TColor> out;
  for (const auto& [n, colour] : by_count) out.push_back(colour);
  return out;
}

void PrintTo(const Driver::TablePlace& p, std::ostream* os) {
  *os << "row " << p.row << " column " << p.column << " of " << p.rows << "x" << p.columns
      << " in \"" << p.table << "\"";
}

namespace {

using namespace platform;

// Passes everything to the front end under test, but keeps the error boxes as a list:
// a box reached here came through Application().Dispatch, as the contract asks.
class RecordingFrontEnd : public TFrontEnd {
 public:
  explicit RecordingFrontEnd(TFrontEnd& inner) : inner_(inner) {}
  int RunModal(TForm& form) override { return inner_.RunModal(form); }
  void FormShown(TForm& form) override { inner_.FormShown(form); }
  void FormHidden(TForm& form) override { inner_.FormHidden(form); }
  void FormDestroyed(TForm& form) override { inner_.FormDestroyed(form); }
  void RunMainLoop(TForm& mainForm) override { inner_.RunMainLoop(mainForm); }
  void ShowErrorBox(const std::string& message) override { boxes.push_back(message); }
  void Announce(const std::string& text) override { inner_.Announce(text); }

  std::vector<std::string> boxes;

 private:
  TFrontEnd& inner_;
};

// A form with what the contract speaks of: a button that ends a modal loop, handlers that
// fail and abort, and a label lying over another.
class ConformanceForm : public TForm {
 public:
  ConformanceForm()
      : TForm("frmConformance"),
        btnOk(*this, "btnOk"),
        btnFail(*this, "btnFail"),
        btnAbort(*this, "btnAbort"),
        btnQuit(*this, "btnQuit"),
        lblUnder(*this, "lblUnder"),
        lblOver(*this, "lblOver"),
        lblSingle(*this, "lblSingle"),
        lblSecret(*this, "lblSecret"),
        btnFocus(*this, "btnFocus"),
        lblLeft(*this, "lblLeft"),
        lblRight(*this, "lblRight"),
        crsPair(*this, "crsPair", 2, 1),
        lblA(*this, "lblA"),
        lblB(*this, "lblB"),
        lblC(*this, "lblC"),
        lblD(*this, "lblD"),
        lblMarkedSecret(*this, "lblMarkedSecret") {
    SetCaption("conformance");
    SetClientSize(320, 200);
    int left = 8;
    for (TButton* b : {&btnOk, &btnFail, &btnAbort, &btnQuit}) {
      b->SetBounds(left, 8, 70, 30);
      b->SetCaption(b->Name());
      left += 76;
    }
    btnOk.SetModalResult(mrOk);
    btnFail.OnClick = [] { throw std::runtime_error("the handler failed"); };
    btnAbort.OnClick = [this] {
      ++aborts;
      Abort();
    };
    btnQuit.OnClick = [this] { Close(); };
    // Created later, so it lies on top of the other at their shared centre.
    lblUnder.SetBounds(40, 80, 120, 60);
    lblOver.SetBounds(70, 95, 60, 30);
    for (TLabel* l : {&lblUnder, &lblOver}) {
      l->SetAutoSize(false);
      l->SetColor(clWhite);
      l->SetCaption(l->Name());
    }
    lblUnder.OnClick = [this] { clicks.push_back("lblUnder"); };
    lblOver.OnClick = [this] {
      clicks.push_back("lblOver");
      lblOver.SetVisible(false);
    };

    // A label alone, for double-clicks; one hidden from assistive technology, as a
    // covered card's cell is.
    lblSingle.SetBounds(200, 80, 50, 30);
    lblSecret.SetBounds(260, 80, 50, 30);
    for (TLabel* l : {&lblSingle, &lblSecret}) {
      l->SetAutoSize(false);
      l->SetColor(clWhite);
      l->SetFontColor(clBlack);
    }
    lblSingle.SetCaption("11");
    lblSingle.OnClick = [this] { clicks.push_back("lblSingle"); };
    lblSecret.SetCaption("42");
    lblSecret.SetAccessibleName("covered");
    lblSecret.SetAccessibleHidden(true);
    // Another hidden one as a covered card's marked cell is: white on red.
    lblMarkedSecret.SetBounds(260, 44, 50, 30);
    lblMarkedSecret.SetAutoSize(false);
    lblMarkedSecret.SetColor(clRed);
    lblMarkedSecret.SetFontColor(clWhite);
    lblMarkedSecret.SetCaption("43");
    lblMarkedSecret.SetAccessibleName("covered");
    lblMarkedSecret.SetAccessibleHidden(true);

    // A keyboard stop over two cells, which the program focuses from a button.
    btnFocus.SetBounds(8, 160, 70, 30);
    btnFocus.SetCaption("btnFocus");
    btnFocus.OnClick = [this] { FocusControl(&crsPair); };
    lblLeft.SetBounds(200, 150, 33, 33);
    lblRight.SetBounds(240, 150, 33, 33);
    for (TLabel* l : {&lblLeft, &lblRight}) {
      l->SetAutoSize(false);
      l->SetColor(clWhite);
      l->SetCaption(l == &lblLeft ? "L" : "R");
      l->OnClick = [this, l] { clicks.push_back(l->Name()); };
    }
    crsPair.SetBounds(196, 146, 81, 41);
    crsPair.SetCells({&lblLeft, &lblRight});
    crsPair.OnCellClick = [this](int n) { clicks.push_back("cell " + std::to_string(n)); };
    crsPair.SetAccessibleName("pair");
    // Four labels of one size made one after the other, two by two: a table no cursor
    // walks, as a covered card is. The last is hidden from assistive technology.
    int k = 0;
    for (TLabel* l : {&lblA, &lblB, &lblC, &lblD}) {
      l->SetBounds(100 + (k % 2) * 22, 150 + (k / 2) * 22, 20, 20);
      l->SetAutoSize(false);
      l->SetColor(clWhite);
      l->SetCaption(std::to_string(91 + k));
      l->SetAccessibleName("lattice " + std::to_string(k + 1) + " " +
                           (l == &lblD ? std::string("covered") : l->Caption()));
      ++k;
    }
    lblD.SetAccessibleHidden(true);
    // The tab order: the focusing button, the cursor, then OK.
    int order = 0;
    for (TControl* c : std::initializer_list<TControl*>{&btnFocus, &crsPair, &btnOk, &btnFail,
                                                        &btnAbort, &btnQuit})
      c->SetTabOrder(order++);
  }

  TButton btnOk, btnFail, btnAbort, btnQuit;
  TLabel lblUnder, lblOver, lblSingle, lblSecret;
  TButton btnFocus;
  TLabel lblLeft, lblRight;
  TCellCursor crsPair;
  TLabel lblA, lblB, lblC, lblD;
  TLabel lblMarkedSecret;
  int aborts = 0;
  std::vector<std::string> clicks;
};

// A small dialog that opens over the conformance form: it covers the middle of the
// form, not its top row of buttons. Its second button opens a tiny one over it, which
// covers its middle only.
class SmallDialog : public TForm {
 public:
  SmallDialog() : TForm("frmSmall"), btnClose(*this, "btnClose"), btnMore(*this, "btnMore") {
    SetCaption("small");
    SetClientSize(200, 80);
    btnClose.SetBounds(10, 10, 80, 30);
    btnClose.SetCaption("btnClose");
    btnClose.SetModalResult(mrOk);
    btnMore.SetBounds(110, 10, 80, 30);
    btnMore.SetCaption("btnMore");
  }
  TButton btnClose, btnMore;
};

class TinyDialog : public TForm {
 public:
  TinyDialog() : TForm("frmTiny"), btnTiny(*this, "btnTiny") {
    SetCaption("tiny");
    SetClientSize(40, 24);
    btnTiny.SetBounds(2, 2, 36, 20);
    btnTiny.SetModalResult(mrOk);
  }
  TButton btnTiny;
};

// What this front end's driver cannot check, said where the check would be.
void Note(const std::string& why) {
  std::cout << "[ CANNOT   ] " << ::testing::UnitTest::GetInstance()->current_test_info()->name()
            << ": " << why << std::endl;
  ::testing::Test::RecordProperty("cannot", why);
}

const char* CheckName(Driver::Check check) {
  switch (check) {
    case Driver::Check::DoubleClick:
      return "DoubleClick";
    case Driver::Check::InputToACoveredWindow:
      return "InputToACoveredWindow";
    case Driver::Check::Drawing:
      return "Drawing";
    case Driver::Check::Placement:
      return "Placement";
    case Driver::Check::Accessibility:
      return "Accessibility";
    case Driver::Check::Announcements:
      return "Announcements";
    case Driver::Check::ErrorBox:
      return "ErrorBox";
    case Driver::Check::LatticeTables:
      return "LatticeTables";
  }
  return "?";
}

// A dialog with two answers, as the game's questions have: the left one first.
class TwoButtonDialog : public TForm {
 public:
  TwoButtonDialog() : TForm("frmTwo"), btnYes(*this, "btnYes"), btnNo(*this, "btnNo") {
    SetCaption("two");
    SetClientSize(200, 60);
    btnYes.SetBounds(10, 15, 80, 30);
    btnYes.SetCaption("btnYes");
    btnYes.SetModalResult(mrYes);
    btnNo.SetBounds(110, 15, 80, 30);
    btnNo.SetCaption("btnNo");
    btnNo.SetModalResult(mrNo);
    btnYes.SetTabOrder(0);
    btnNo.SetTabOrder(1);
  }
  TButton btnYes, btnNo;
};

// Labels the program changes after the window is on screen: its size, its colours.
class LabelForm : public TForm {
 public:
  LabelForm()
      : TForm("frmLabels"),
        lblGrow(*this, "lblGrow"),
        lblRightEdge(*this, "lblRightEdge"),
        lblPaint(*this, "lblPaint"),
        lblAmp(*this, "lblAmp"),
        btnAmp(*this, "btnAmp") {
    SetCaption("labels");
    SetClientSize(320, 240);
    lblGrow.SetBounds(10, 10, 200, 60);
    lblRightEdge.SetBounds(100, 80, 200, 60);
    lblRightEdge.SetAlignment(TAlignment::taRightJustify);
    for (TLabel* l : {&lblGrow, &lblRightEdge}) {
      l->SetAutoSize(false);
      l->SetCaption("ab");
    }
    lblPaint.SetBounds(10, 150, 120, 40);
    lblPaint.SetAutoSize(false);
    TFont big = lblPaint.Font();
    big.Height = -28;
    big.Bold = true;
    lblPaint.SetFont(big);
    lblPaint.SetCaption("88");
    lblAmp.SetBounds(140, 150, 80, 30);
    lblAmp.SetAutoSize(false);
    lblAmp.SetCaption("A&B");
    btnAmp.SetBounds(230, 150, 80, 30);
    btnAmp.SetCaption("C&D");
    btnAmp.SetModalResult(mrOk);
  }
  TLabel lblGrow, lblRightEdge, lblPaint, lblAmp;
  TButton btnAmp;
};

// Each front end's executable names the suite after itself (CONFORMANCE_SUITE, set in
// tests/CMakeLists.txt), so the reports tell the front ends apart.
class CONFORMANCE_SUITE : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Reset();
    Application().SetFrontEnd(&recorder_);
  }
  void TearDown() override {
    Application().SetFrontEnd(nullptr);
    Application().Reset();
  }

  // Whether the driver declines `check`; its reason is then shown as a CANNOT line.
  bool Declined(Driver::Check check) const {
    const std::string why = CannotSay(*driver_, check);
    if (!why.empty()) Note(why);
    return !why.empty();
  }

  std::unique_ptr<Driver> driver_ = MakeDriver();
  RecordingFrontEnd recorder_{driver_->FrontEnd()};
};

TEST_F(CONFORMANCE_SUITE, AModalLoopEndsWithTheButtonsModalResult) {
  ConformanceForm form;
  driver_->Click(form, "btnOk");
  EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST_F(CONFORMANCE_SUITE, TheCloseBoxEndsAModalLoopWithCancel) {
  ConformanceForm form;
  driver_->CloseBox(form);
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

// A failing handler shows the error box and the loop goes on; an aborting one ends
// silently.
TEST_F(CONFORMANCE_SUITE, EveryInputRunsThroughDispatch) {
  ConformanceForm form;
  driver_->Click(form, "btnFail");
  driver_->Click(form, "btnAbort");
  driver_->Click(form, "btnOk");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(recorder_.boxes, std::vector<std::string>{"the handler failed"});
  EXPECT_EQ(form.aborts, 1);
}

// The label on top takes the click; once hidden, the one below does.
TEST_F(CONFORMANCE_SUITE, AClickLandsOnTheControlTheFormFindsThere) {
  ConformanceForm form;
  ASSERT_EQ(form.ControlAt(100, 110), &form.lblOver);
  driver_->Click(form, "lblUnder");
  driver_->Click(form, "lblUnder");
  driver_->Click(form, "btnOk");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"lblOver", "lblUnder"}));
}

// A refusing close query keeps the dialog open, whether a button or the close box gave
// the result; once it allows, the result stands.
TEST_F(CONFORMANCE_SUITE, TheCloseQueryHasItsSayHoweverADialogCloses) {
  struct Case {
    bool close_box_first;
    int result;
  };
  for (const Case& c : {Case{true, mrOk}, Case{false, mrCancel}}) {
    SCOPED_TRACE(c.close_box_first ? "close box refused, then OK" : "OK refused, then close box");
    ConformanceForm form;
    int asked = 0;
    form.OnCloseQuery = [&asked](bool& can_close) { can_close = ++asked > 1; };
    if (c.close_box_first) {
      driver_->CloseBox(form);
      driver_->Click(form, "btnOk");
    } else {
      driver_->Click(form, "btnOk");
      driver_->CloseBox(form);
    }
    EXPECT_EQ(form.ShowModal(), c.result);
    EXPECT_EQ(asked, 2);
  }
}

// While a dialog is open over the main form, an input on the main form reaches nothing;
// the dialog takes input, and once it is closed the main form does again. Each way of
// reaching the form beneath is tried on its own, and what it would do there is only
// noted, never the end of a loop, so each misrouting fails by itself and the actions
// after it are still played.
TEST_F(CONFORMANCE_SUITE, InputGoesOnlyToTheInnermostModalForm) {
  struct Case {
    const char* what;
    std::optional<Driver::Check> needs;
    std::function<void(Driver&, ConformanceForm&)> try_beneath;
  };
  const Case cases[] = {
      {"nothing tried beneath", std::nullopt, [](Driver&, ConformanceForm&) {}},
      {"a click on a button beside the dialog", Driver::Check::InputToACoveredWindow,
       [](Driver& d, ConformanceForm& f) { d.Click(f, "btnAbort"); }},
      {"a click on the button that closes the form", Driver::Check::InputToACoveredWindow,
       [](Driver& d, ConformanceForm& f) { d.Click(f, "btnQuit"); }},
      {"the form's close box", Driver::Check::InputToACoveredWindow,
       [](Driver& d, ConformanceForm& f) { d.CloseBox(f); }},
      {"a double-click on a button beside the dialog", Driver::Check::DoubleClick,
       [](Driver& d, ConformanceForm& f) { d.DoubleClick(f, "btnAbort"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs) {
      std::string cannot = CannotSay(*driver_, Driver::Check::InputToACoveredWindow);
      if (cannot.empty()) cannot = CannotSay(*driver_, *c.needs);
      if (!cannot.empty()) {
        Note(std::string(c.what) + ": " + cannot);
        continue;
      }
    }
    Application().Reset();
    Application().SetFrontEnd(&recorder_);
    ConformanceForm form;
    SmallDialog dialog;
    Application().SetMainForm(&form);
    bool dialog_open = false;
    int result = mrNone;
    std::vector<std::string> reached;
    const auto reach = [&](const std::string& what) {
      reached.push_back(dialog_open ? what + " under the dialog" : what);
    };
    form.btnOk.SetModalResult(mrNone);
    form.btnOk.OnClick = [&] {
      dialog_open = true;
      result = dialog.ShowModal();
      dialog_open = false;
    };
    form.btnAbort.OnClick = [&] { reach("btnAbort"); };
    form.btnQuit.OnClick = [&] {
      reach("btnQuit");
      if (!dialog_open) form.Close();
    };
    form.OnCloseQuery = [&](bool& can_close) {
      if (dialog_open) reach("close box");
      can_close = !dialog_open;
    };
    driver_->Click(form, "btnOk");
    c.try_beneath(*driver_, form);
    driver_->Click(dialog, "btnClose");
    driver_->Click(form, "btnAbort");
    driver_->Click(form, "btnQuit");
    Application().Run();
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(reached, (std::vector<std::string>{"btnAbort", "btnQuit"}))
        << "only the clicks after the dialog closed reach the form";
    EXPECT_TRUE(Application().Terminated());
  }
}

// The second press of a double-click is no new click on a label; a button counts each
// press.
TEST_F(CONFORMANCE_SUITE, ADoubleClickIsOneClickOnALabelAndTwoOnAButton) {
  if (Declined(Driver::Check::DoubleClick)) return;
  ConformanceForm form;
  driver_->DoubleClick(form, "lblSingle");
  driver_->DoubleClick(form, "btnAbort");
  driver_->Click(form, "btnOk");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.clicks, std::vector<std::string>{"lblSingle"});
  EXPECT_EQ(form.aborts, 2);
}

// Keys go to the control the program gave the focus, which decides what they do: the
// cursor moves and clicks its cell, Tab moves on, Enter presses a button. The cursor
// takes no mouse click: the label beneath it does.
TEST_F(CONFORMANCE_SUITE, KeysGoThroughTheKeyboardModelToWhereTheProgramPutTheFocus) {
  ConformanceForm form;
  driver_->Click(form, "btnFocus");
  driver_->Key(form, VK_RIGHT);
  driver_->Key(form, VK_RETURN);
  driver_->Key(form, VK_LEFT);
  driver_->Key(form, VK_SPACE);
  driver_->Click(form, "lblRight");
  driver_->Key(form, VK_TAB);
  driver_->Key(form, VK_RETURN);
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"cell 2", "cell 1", "lblRight"}));
  EXPECT_EQ(form.crsPair.Cursor(), 1);
}

// A label hidden from assistive technology paints the form's background and nothing else,
// whatever its own colours (a marked cell's red would tell what is covered), and its
// caption is told to no one; a label beside it shows its own.
TEST_F(CONFORMANCE_SUITE, AHiddenLabelNeitherDrawsNorTellsItsCaption) {
  ConformanceForm form;
  form.Show();
  if (!Declined(Driver::Check::Drawing)) {
    EXPECT_EQ(driver_->PaintsBackgroundOnly(form, "lblSecret"), std::optional<bool>(true));
    EXPECT_EQ(driver_->PaintsBackgroundOnly(form, "lblSingle"), std::optional<bool>(false));
    EXPECT_EQ(driver_->DrawnAlike(form, "lblSecret", "lblMarkedSecret"), std::optional<bool>(true));
  }
  if (!Declined(Driver::Check::Accessibility)) {
    const std::optional<std::string> secret = driver_->AccessibleTexts(form, "lblSecret");
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(secret->find("42"), std::string::npos) << *secret;
    EXPECT_NE(secret->find("covered"), std::string::npos) << *secret;
  }
  form.Hide();
}

// A label shown or hidden while its window is on screen is told as becoming visible or
// invisible, whatever a screen reader read of it before: one that met it hidden would
// otherwise keep it out of its review of the window for good.
TEST_F(CONFORMANCE_SUITE, ALabelShownOrHiddenIsToldVisibleOrNot) {
  ConformanceForm form;
  form.Show();
  if (Declined(Driver::Check::Accessibility)) {
    form.Hide();
    return;
  }
  ASSERT_TRUE(driver_->VisibilityTold(form, "lblSingle").has_value())
      << "the driver neither tells what was told nor why not";
  Application().Dispatch([&] { form.lblSingle.SetVisible(false); });
  EXPECT_EQ(driver_->VisibilityTold(form, "lblSingle"), std::optional(std::vector<bool>{false}));
  Application().Dispatch([&] { form.lblSingle.SetVisible(true); });
  EXPECT_EQ(driver_->VisibilityTold(form, "lblSingle"), std::optional(std::vector<bool>{true}));
  // Another control's change is not told as this one's.
  Application().Dispatch([&] { form.lblUnder.SetVisible(false); });
  EXPECT_EQ(driver_->VisibilityTold(form, "lblSingle"), std::optional(std::vector<bool>{}));
  form.Hide();
}

// A cursor's cells, and a lattice of labels no cursor walks, are tables to assistive
// technology: each cell is its table's child at its row and column, and the table is
// named by its cursor, or by the words its cells' names share (never a hidden cell's
// caption). A label of no grid is in no table.
TEST_F(CONFORMANCE_SUITE, TheCellsOfAGridAreTheChildrenOfATable) {
  ConformanceForm form;
  form.Show();
  if (Declined(Driver::Check::Accessibility)) {
    form.Hide();
    return;
  }
  using Place = Driver::TablePlace;
  ASSERT_TRUE(driver_->TablePlaceOf(form, "lblLeft").has_value())
      << "the driver neither tells a cell's place nor why not";
  EXPECT_EQ(driver_->TablePlaceOf(form, "lblLeft"), Place({0, 0, 1, 2, "pair"}));
  EXPECT_EQ(driver_->TablePlaceOf(form, "lblRight"), Place({0, 1, 1, 2, "pair"}));
  EXPECT_EQ(driver_->TablePlaceOf(form, "lblSingle"), Place{});
  if (!Declined(Driver::Check::LatticeTables)) {
    EXPECT_EQ(driver_->TablePlaceOf(form, "lblA"), Place({0, 0, 2, 2, "lattice"}));
    EXPECT_EQ(driver_->TablePlaceOf(form, "lblB"), Place({0, 1, 2, 2, "lattice"}));
    EXPECT_EQ(driver_->TablePlaceOf(form, "lblC"), Place({1, 0, 2, 2, "lattice"}));
    EXPECT_EQ(driver_->TablePlaceOf(form, "lblD"), Place({1, 1, 2, 2, "lattice"}));
    const std::optional<std::string> covered = driver_->AccessibleTexts(form, "lblD");
    ASSERT_TRUE(covered.has_value());
    EXPECT_EQ(covered->find("94"), std::string::npos) << *covered;
  }
  form.Hide();
}

// A dialog over a dialog: the one below takes no input until the one on top closes.
TEST_F(CONFORMANCE_SUITE, InputGoesOnlyToTheInnermostOfTwoDialogs) {
  ConformanceForm form;
  SmallDialog dialog;
  TinyDialog tiny;
  std::vector<std::string> events;
  bool tiny_open = false;
  form.btnOk.SetModalResult(mrNone);
  form.btnOk.OnClick = [&] { events.push_back(dialog.ShowModal() == mrOk ? "dialog ok" : "?"); };
  dialog.btnMore.OnClick = [&] {
    tiny_open = true;
    events.push_back(tiny.ShowModal() == mrOk ? "tiny ok" : "?");
    tiny_open = false;
  };
  // A click under the tiny dialog is noted, never obeyed, so it cannot end a loop before
  // the clicks after it are played.
  dialog.btnClose.SetModalResult(mrNone);
  dialog.btnClose.OnClick = [&] {
    events.push_back(tiny_open ? "close under tiny" : "close");
    if (!tiny_open) dialog.SetModalResult(mrOk);
  };
  form.btnQuit.OnClick = [&] { form.SetModalResult(mrOk); };
  driver_->Click(form, "btnOk");
  driver_->Click(dialog, "btnMore");
  if (!Declined(Driver::Check::InputToACoveredWindow)) driver_->Click(dialog, "btnClose");
  driver_->Click(tiny, "btnTiny");
  driver_->Click(dialog, "btnClose");
  driver_->Click(form, "btnQuit");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(events, (std::vector<std::string>{"tiny ok", "close", "dialog ok"}));
}

TEST_F(CONFORMANCE_SUITE, TheMainLoopEndsWhenTheMainFormCloses) {
  ConformanceForm form;
  Application().SetMainForm(&form);
  driver_->Click(form, "btnFail");
  driver_->Click(form, "btnQuit");
  Application().Run();
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(recorder_.boxes.size(), 1u);
}

// Every announcement reaches assistive technology, each on its own and in order (the
// game's steps: a placement, the PC's call, the end). A front end that cannot tell it
// yet says so here.
TEST_F(CONFORMANCE_SUITE, EveryAnnouncementIsToldInOrder) {
  ConformanceForm form;
  Application().SetMainForm(&form);
  form.Show();
  Application().Dispatch([] {
    Application().Announce("1行1列に 1 を置きました");
    Application().Announce("PCが呼んだ数：7 2行2列");
    Application().Announce("ゲーム終了");
  });
  if (Declined(Driver::Check::Announcements)) {
    form.Hide();
    return;
  }
  const auto heard = driver_->Announced();
  ASSERT_TRUE(heard.has_value()) << "the driver neither tells the announcements nor why not";
  EXPECT_EQ(*heard, (std::vector<std::string>{"1行1列に 1 を置きました", "PCが呼んだ数：7 2行2列",
                                              "ゲーム終了"}));
  form.Hide();
}

// The driver's table of what it cannot check: each check named once, each with its
// reason, all printed here in one place as well as where each check would be.
TEST_F(CONFORMANCE_SUITE, TheDriverSaysOnceWhatItCannotCheck) {
  std::set<Driver::Check> named;
  for (const Driver::Inability& i : driver_->Cannot()) {
    EXPECT_TRUE(named.insert(i.check).second) << "a check named twice: " << i.why;
    ASSERT_NE(i.why, nullptr);
    EXPECT_STRNE(i.why, "");
    if (!i.holds || i.holds()) Note(std::string(CheckName(i.check)) + ": " + i.why);
  }
}

// A dialog that closes leaves the screen, and the focus goes back to the control of the
// window below that had it: Enter then presses that button again.
TEST_F(CONFORMANCE_SUITE, AClosedDialogLeavesTheScreenAndGivesTheFocusBack) {
  ConformanceForm form;
  SmallDialog dialog;
  int presses = 0;
  int result = mrNone;
  std::optional<bool> on_screen_after;
  // The first control of the tab order has the focus as the form opens.
  form.btnFocus.OnClick = [&] {
    if (++presses > 1) return;
    result = dialog.ShowModal();
    on_screen_after = driver_->OnScreen(dialog);
  };
  driver_->Key(form, VK_RETURN);
  driver_->Click(dialog, "btnClose");
  driver_->Key(form, VK_RETURN);
  driver_->Click(form, "btnOk");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(on_screen_after, std::optional<bool>(false)) << "the closed dialog is still shown";
  EXPECT_EQ(presses, 2) << "Enter after the dialog closed did not reach the button that had "
                           "the focus before it opened";
  EXPECT_EQ(driver_->OnScreen(form), std::optional<bool>(false));
}

// Two quick presses on two different controls are two clicks: a double-click is the
// second press on the control the first one hit.
TEST_F(CONFORMANCE_SUITE, TwoQuickPressesOnTwoControlsAreTwoClicks) {
  if (Declined(Driver::Check::DoubleClick)) return;
  ConformanceForm form;
  driver_->QuickClicks(form, "lblLeft", "lblRight");
  driver_->QuickClicks(form, "btnAbort", "lblSingle");
  driver_->Click(form, "btnOk");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"lblLeft", "lblRight", "lblSingle"}));
  EXPECT_EQ(form.aborts, 1);
}

// The arrow keys move the focus between a dialog's buttons, as the standard dialog keys
// do: Left and Up to the one before in the tab order, Right and Down to the one after,
// round at the ends; Enter then presses the button that has it.
TEST_F(CONFORMANCE_SUITE, ArrowKeysMoveTheFocusBetweenADialogsButtons) {
  struct Case {
    const char* keys;
    std::vector<unsigned short> presses;
    int result;
  };
  const Case cases[] = {
      {"none", {}, mrYes},
      {"Right", {VK_RIGHT}, mrNo},
      {"Right Left", {VK_RIGHT, VK_LEFT}, mrYes},
      {"Down", {VK_DOWN}, mrNo},
      {"Down Up", {VK_DOWN, VK_UP}, mrYes},
      {"Left, round from the first to the last", {VK_LEFT}, mrNo},
      {"Right Right, round from the last to the first", {VK_RIGHT, VK_RIGHT}, mrYes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TwoButtonDialog dialog;
    for (unsigned short key : c.presses) driver_->Key(dialog, key);
    driver_->Key(dialog, VK_RETURN);
    EXPECT_EQ(dialog.ShowModal(), c.result);
  }
}

// "&" in a caption is the character itself, on a label and on a button alike: no
// mnemonic takes it.
TEST_F(CONFORMANCE_SUITE, AnAmpersandInACaptionIsShownAsItIs) {
  if (Declined(Driver::Check::Accessibility)) return;
  LabelForm form;
  form.Show();
  struct Case {
    std::string name, shown, as_mnemonic;
  };
  for (const Case& c : {Case{"lblAmp", "A&B", "AB"}, Case{"btnAmp", "C&D", "CD"}}) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> told = driver_->AccessibleTexts(form, c.name);
    ASSERT_TRUE(told.has_value());
    EXPECT_NE(told->find(c.shown), std::string::npos) << *told;
    // A toolkit that took the "&" as a mnemonic tells the caption without it.
    EXPECT_EQ(told->find(c.as_mnemonic), std::string::npos) << *told;
  }
  form.Hide();
}

// A label the program makes auto-sized takes the size of its caption, one line high,
// keeping its left edge (its right edge when right-aligned), and follows its caption;
// until then it keeps the size the form gave it.
TEST_F(CONFORMANCE_SUITE, AnAutoSizedLabelTakesTheSizeOfItsCaption) {
  if (Declined(Driver::Check::Placement)) return;
  LabelForm form;
  form.Show();
  EXPECT_EQ(driver_->DrawnBounds(form, "lblGrow"), std::optional(Driver::Bounds{10, 10, 200, 60}));
  Application().Dispatch([&] {
    form.lblGrow.SetAutoSize(true);
    form.lblRightEdge.SetAutoSize(true);
  });
  const auto grow = driver_->DrawnBounds(form, "lblGrow");
  const auto right = driver_->DrawnBounds(form, "lblRightEdge");
  ASSERT_TRUE(grow && right);
  EXPECT_EQ(grow->left, 10);
  EXPECT_EQ(grow->top, 10);
  EXPECT_LT(grow->width, 200) << "the label kept the width the form gave it";
  EXPECT_LT(grow->height, 60) << "the label kept the height the form gave it";
  EXPECT_GT(grow->width, 0);
  EXPECT_EQ(right->left + right->width, 300) << "a right-aligned label keeps its right edge";
  EXPECT_LT(right->width, 200);

  Application().Dispatch([&] {
    form.lblGrow.SetCaption("abababababab");
    form.lblRightEdge.SetCaption("abababababab");
  });
  const auto longer = driver_->DrawnBounds(form, "lblGrow");
  const auto longer_right = driver_->DrawnBounds(form, "lblRightEdge");
  ASSERT_TRUE(longer && longer_right);
  EXPECT_EQ(longer->left, 10);
  EXPECT_GT(longer->width, grow->width) << "the label did not follow its longer caption";
  EXPECT_EQ(longer->height, grow->height);
  EXPECT_EQ(longer_right->left + longer_right->width, 300);
  EXPECT_GT(longer_right->width, right->width);
  form.Hide();
}

// A label's fill and text colours, as the program sets them while it is on screen, are
// what is drawn: the fill covers most of it, and the text is in the font colour.
TEST_F(CONFORMANCE_SUITE, ALabelDrawsTheColoursTheProgramSets) {
  if (Declined(Driver::Check::Drawing)) return;
  LabelForm form;
  form.Show();
  struct Case {
    TColor fill, text;
  };
  for (const Case& c : {Case{clWhite, clBlack}, Case{clRed, clWhite}, Case{clBlue, clWhite},
                        Case{clGreen, clBlack}}) {
    SCOPED_TRACE(ColorName(c.fill) + " under " + ColorName(c.text));
    Application().Dispatch([&] {
      form.lblPaint.SetColor(c.fill);
      form.lblPaint.SetFontColor(c.text);
    });
    const auto drawn = driver_->ColoursDrawn(form, "lblPaint");
    ASSERT_TRUE(drawn.has_value() && !drawn->empty());
    EXPECT_EQ(ColorName(drawn->front()), ColorName(c.fill));
    std::vector<std::string> names;
    for (TColor d : *drawn) names.push_back(ColorName(d));
    EXPECT_NE(std::find(names.begin(), names.end(), ColorName(c.text)), names.end())
        << "no text in the font colour among " << ::testing::PrintToString(names);
  }
  form.Hide();
}

// The front end's own error box, which the other tests replace by a list: it stands
// over the dialog, takes all input until its OK (a click on the form meanwhile is lost),
// shows the message, closes by its button or by Enter, and gives the focus back to the
// control that had it.
TEST_F(CONFORMANCE_SUITE, TheFrontEndsOwnErrorBoxIsModalAndGivesTheFocusBack) {
  Application().SetFrontEnd(&driver_->FrontEnd());
  const std::string message = "記録を書けません & the handler failed";
  if (Declined(Driver::Check::ErrorBox)) {
    // Nothing to press: the message still reaches the front end's own box, and the
    // input goes on where the focus was.
    ConformanceForm form;
    form.btnFocus.OnClick = [&] { throw std::runtime_error(message); };
    driver_->Key(form, VK_RETURN);
    driver_->Click(form, "btnOk");
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(driver_->ErrorBoxesRead(), std::optional(std::vector<std::string>{message}));
    return;
  }
  for (bool by_enter : {false, true}) {
    SCOPED_TRACE(by_enter ? "closed by Enter" : "closed by its OK button");
    ConformanceForm form;
    int presses = 0;
    form.btnFocus.OnClick = [&] {
      if (++presses == 1) throw std::runtime_error(message);
    };
    driver_->Key(form, VK_RETURN);  // the first control of the tab order has the focus
    driver_->Click(form, "btnAbort");
    driver_->CloseErrorBox(by_enter);
    driver_->Key(form, VK_RETURN);
    driver_->Click(form, "btnOk");
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.aborts, 0) << "a click reached the form while the error box was open";
    EXPECT_EQ(presses, 2) << "the focus did not go back to the button after the box";
    const auto read = driver_->ErrorBoxesRead();
    ASSERT_TRUE(read.has_value());
    ASSERT_FALSE(read->empty()) << "no error box was found on screen";
    EXPECT_EQ(read->back(), message);
  }
}

}  // namespace
}  // namespace conformance
