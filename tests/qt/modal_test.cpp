// Modal dialogs, the main loop, the error box and the life of a form's window. Each
// test acts from a timer while the front end's event loop runs, as a person would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/qt/qt_front_end.h"
#include "platform/system/errors.h"
#include "platform/toolkit/application.h"
#include "qt/sample_forms.h"

namespace {

using namespace platform;
using platform::qt::TQtFrontEnd;
using qttest::SampleDialog;
using qttest::SampleForm;

constexpr int kTimedOut = -1;

class QtModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Reset();
    Application().SetFrontEnd(&fe);
  }

  // Runs `act` once the dialog's loop runs, and shows the dialog modally. Should the
  // dialog still be open 5 seconds later, it ends with kTimedOut instead of hanging.
  int RunDialog(SampleDialog& dialog, std::function<void(QWidget* window)> act) {
    QObject guard;
    QWidget* window = fe.Window(dialog);
    QTimer::singleShot(0, &guard, [=] { act(window); });
    QTimer::singleShot(5000, &guard,
                       [&] { fe.Deliver([&] { dialog.SetModalResult(kTimedOut); }); });
    StopIfStuck(guard);
    return dialog.ShowModal();
  }

  // The last resort when even a result does not end a loop: the run stops with a
  // message, rather than hang until something kills it.
  static void StopIfStuck(QObject& guard) {
    QTimer::singleShot(8000, &guard, [] {
      std::fputs("an event loop of the front end never ended\n", stderr);
      std::_Exit(1);
    });
  }

  TQtFrontEnd fe;
};

TEST_F(QtModalTest, EnterOrSpaceOnTheFocusedButtonPressesIt) {
  struct Case {
    Qt::Key key;
    int tabs;  // how far the focus moves from the first button first
    int result;
  };
  const Case cases[] = {
      {Qt::Key_Return, 0, mrYes}, {Qt::Key_Enter, 0, mrYes}, {Qt::Key_Space, 0, mrYes},
      {Qt::Key_Return, 1, mrNo},  {Qt::Key_Space, 1, mrNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " after " + std::to_string(c.tabs) + " tabs");
    SampleDialog dialog;
    dialog.edtName.SetVisible(false);
    std::string opened_on;
    bool modal = false;
    const int result = RunDialog(dialog, [&](QWidget* window) {
      opened_on = window->focusWidget()->objectName().toStdString();
      modal = QApplication::activeModalWidget() == window;
      for (int i = 0; i < c.tabs; ++i) QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
      QTest::keyClick(window->focusWidget(), c.key);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(opened_on, "btnYes");
    EXPECT_TRUE(modal);
    EXPECT_FALSE(fe.Window(dialog)->isVisible());
  }
}

TEST_F(QtModalTest, EscapeClosesNoDialog) {
  SampleDialog dialog;
  bool still_open = false;
  const int result = RunDialog(dialog, [&](QWidget* window) {
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    still_open = window->isVisible() && dialog.ModalResult() == mrNone;
    QTest::mouseClick(window->findChild<QPushButton*>("btnNo"), Qt::LeftButton);
  });
  EXPECT_TRUE(still_open);
  EXPECT_EQ(result, mrNo);
  // The close query runs however the dialog closes, a button too.
  EXPECT_EQ(dialog.close_queries, 1);
}

TEST_F(QtModalTest, CloseBoxEndsTheDialogWithCancelWhenItsCloseQueryAllows) {
  SampleDialog dialog;
  dialog.refusals_left = 1;
  bool open_after_refusal = false;
  const int result = RunDialog(dialog, [&](QWidget* window) {
    window->close();
    QCoreApplication::processEvents();
    open_after_refusal = window->isVisible() && dialog.ModalResult() == mrNone;
    window->close();
  });
  EXPECT_TRUE(open_after_refusal);
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(dialog.close_queries, 2);
  EXPECT_FALSE(fe.Window(dialog)->isVisible());
}

TEST_F(QtModalTest, AnEditThatOpensWithTheFocusHasItsTextSelectedAndEnterCanAnswer) {
  SampleDialog dialog(SampleDialog::First::Edit);
  QString selected;
  const int result = RunDialog(dialog, [&](QWidget* window) {
    auto* edit = qobject_cast<QLineEdit*>(window->focusWidget());
    ASSERT_NE(edit, nullptr);
    selected = edit->selectedText();
    QTest::keyClicks(edit, "Ann");  // replaces the selected text
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
  });
  EXPECT_EQ(selected, QString("名無し"));
  EXPECT_EQ(result, mrYes);
  EXPECT_EQ(dialog.edtName.Text(), "Ann");
}

TEST_F(QtModalTest, ADialogOverTheMainWindowBlocksIt) {
  SampleForm main;
  Application().SetMainForm(&main);
  main.Show();
  SampleDialog dialog;
  bool main_blocked = false;
  RunDialog(dialog, [&](QWidget* window) {
    // Through the window system, as a person's click comes.
    QWidget* mainWindow = fe.Window(main);
    QWidget* go = mainWindow->findChild<QPushButton*>("btnGo");
    QTest::mouseClick(mainWindow->windowHandle(), Qt::LeftButton, {},
                      go->mapTo(mainWindow, go->rect().center()));
    main_blocked = main.events.empty() && QApplication::activeModalWidget() == window;
    window->close();
  });
  EXPECT_TRUE(main_blocked);
  Application().SetMainForm(nullptr);
}

TEST_F(QtModalTest, TheMainWindowsCloseBoxEndsTheMainLoop) {
  SampleForm main;
  Application().SetMainForm(&main);
  QObject guard;
  QTimer::singleShot(0, &guard, [&] { fe.Window(main)->close(); });
  QTimer::singleShot(5000, &guard, [&] { fe.Deliver([] { Application().Terminate(); }); });
  StopIfStuck(guard);
  Application().Run();
  EXPECT_TRUE(Application().Terminated());
  EXPECT_FALSE(fe.Window(main)->isVisible());
  Application().SetMainForm(nullptr);
}

TEST_F(QtModalTest, AnErrorLeavingAHandlerShowsTheErrorBoxAndAnAbortShowsNothing) {
  SampleForm main;
  Application().SetMainForm(&main);
  main.Show();
  struct Seen {
    bool shown = false;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };
  // Reads the box that the handler leaves open, then presses its OK; with no box the
  // timer never fires before `guard` goes.
  auto deliverAndRead = [&](std::function<void()> handler) {
    Seen seen;
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen = {true, box->text(), box->windowTitle(), box->icon()};
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    fe.Deliver(handler);
    return seen;
  };

  const Seen error = deliverAndRead([] { throw EInOutError(5, "I/O error 5"); });
  EXPECT_TRUE(error.shown);
  EXPECT_EQ(error.text, QString("I/O error 5"));
  EXPECT_EQ(error.title, QString("見本"));
  EXPECT_EQ(error.icon, QMessageBox::Warning);

  EXPECT_FALSE(deliverAndRead([] { Abort(); }).shown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Before the game has a main window (the folder's check at start), the box's title is
  // the game's own word, in Japanese as the message.
  Application().SetMainForm(nullptr);
  EXPECT_EQ(deliverAndRead([] { throw EInOutError(5, "I/O error 5"); }).title, QString("エラー"));
}

TEST_F(QtModalTest, ADestroyedFormsWindowGoesWithItAndALiveFormOutlivesItsFrontEnd) {
  auto dialog = std::make_unique<SampleDialog>();
  QPointer<QWidget> window = fe.Window(*dialog);
  window->show();
  dialog.reset();
  EXPECT_TRUE(window.isNull() || window->isHidden());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());

  SampleForm form;
  {
    TQtFrontEnd other;
    Application().SetFrontEnd(&other);
    window = other.Window(form);
  }
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(Application().HasFrontEnd());
  form.lblCell1.SetCaption("9");  // no window listens any more
  form.SetCaption("まだ");
  EXPECT_EQ(form.lblCell1.Caption(), "9");
}

}  // namespace
