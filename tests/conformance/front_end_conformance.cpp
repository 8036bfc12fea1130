// What every front end must do, checked the same way for each: input reaches the game
// only through Application().Dispatch, a modal loop ends with the form's modal result,
// the main loop ends when the main form closes, and a click lands on the control the
// form finds at that point.
#include "conformance/front_end_conformance.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/errors.h"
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
        lblOver(*this, "lblOver") {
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
  }

  TButton btnOk, btnFail, btnAbort, btnQuit;
  TLabel lblUnder, lblOver;
  int aborts = 0;
  std::vector<std::string> clicks;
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
  const auto heard = driver_->Announced();
  if (!heard) GTEST_SKIP() << "this front end cannot tell assistive technology anything yet";
  EXPECT_EQ(*heard, (std::vector<std::string>{"1行1列に 1 を置きました", "PCが呼んだ数：7 2行2列",
                                              "ゲーム終了"}));
  form.Hide();
}

}  // namespace
}  // namespace conformance
