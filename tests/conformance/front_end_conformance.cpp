// What every front end must do, checked the same way for each: input reaches the game
// only through Application().Dispatch, a modal loop ends with the form's modal result
// once the close query allows it, the main loop ends when the main form closes, a click
// lands on the control the form finds at that point, input goes to the innermost modal
// form only, a double-click on a label is one click, keys go through the toolkit's
// keyboard model to where the program put the focus, and a label hidden from assistive
// technology neither shows nor tells its caption.
#include "conformance/front_end_conformance.h"

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "platform/toolkit/cell_cursor.h"
#include "platform/toolkit/controls.h"

namespace conformance {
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
    lblMarkedSecret.SetBounds(100, 155, 50, 30);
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

// While a dialog is open over the main form, a click on the main form reaches nothing;
// the dialog takes input, and once it is closed the main form does again.
TEST_F(CONFORMANCE_SUITE, InputGoesOnlyToTheInnermostModalForm) {
  ConformanceForm form;
  SmallDialog dialog;
  Application().SetMainForm(&form);
  int dialogs = 0;
  int result = mrNone;
  form.btnOk.SetModalResult(mrNone);
  form.btnOk.OnClick = [&] {
    ++dialogs;
    result = dialog.ShowModal();
  };
  driver_->Click(form, "btnOk");
  const std::string cannot = driver_->Cannot(Driver::Check::InputToACoveredWindow);
  if (cannot.empty()) {
    driver_->Click(form, "btnAbort");  // under the dialog's modality, not under the dialog
    driver_->Click(form, "btnQuit");
  } else {
    Note(cannot);
  }
  driver_->Click(dialog, "btnClose");
  driver_->Click(form, "btnAbort");
  driver_->Click(form, "btnQuit");
  Application().Run();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(form.aborts, 1) << "only the click after the dialog closed reaches the form";
  EXPECT_TRUE(Application().Terminated());
}

// The second press of a double-click is no new click on a label; a button counts each
// press.
TEST_F(CONFORMANCE_SUITE, ADoubleClickIsOneClickOnALabelAndTwoOnAButton) {
  if (std::string cannot = driver_->Cannot(Driver::Check::DoubleClick); !cannot.empty()) {
    Note(cannot);
    return;
  }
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
  if (std::string cannot = driver_->Cannot(Driver::Check::Drawing); !cannot.empty()) {
    Note(cannot);
  } else {
    EXPECT_EQ(driver_->PaintsBackgroundOnly(form, "lblSecret"), std::optional<bool>(true));
    EXPECT_EQ(driver_->PaintsBackgroundOnly(form, "lblSingle"), std::optional<bool>(false));
    EXPECT_EQ(driver_->DrawnAlike(form, "lblSecret", "lblMarkedSecret"), std::optional<bool>(true));
  }
  if (std::string cannot = driver_->Cannot(Driver::Check::Accessibility); !cannot.empty()) {
    Note(cannot);
  } else {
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
  if (std::string cannot = driver_->Cannot(Driver::Check::Accessibility); !cannot.empty()) {
    Note(cannot);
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
  dialog.btnClose.OnClick = [&] { events.push_back(tiny_open ? "close under tiny" : "close"); };
  form.btnQuit.OnClick = [&] { form.SetModalResult(mrOk); };
  driver_->Click(form, "btnOk");
  driver_->Click(dialog, "btnMore");
  if (std::string cannot = driver_->Cannot(Driver::Check::InputToACoveredWindow); cannot.empty())
    driver_->Click(dialog, "btnClose");
  else
    Note(cannot);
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
  if (std::string cannot = driver_->Cannot(Driver::Check::Announcements); !cannot.empty()) {
    Note(cannot);
    form.Hide();
    return;
  }
  const auto heard = driver_->Announced();
  ASSERT_TRUE(heard.has_value()) << "the driver neither tells the announcements nor why not";
  EXPECT_EQ(*heard, (std::vector<std::string>{"1行1列に 1 を置きました", "PCが呼んだ数：7 2行2列",
                                              "ゲーム終了"}));
  form.Hide();
}

}  // namespace
}  // namespace conformance
