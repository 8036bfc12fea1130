// The game's own main window on the Qt front end: its widgets match its controls, and
// real clicks reach the game's handlers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWindow>
#include <memory>

#include "platform/qt/qt_front_end.h"
#include "platform/toolkit/application.h"
#include "qt/widget_checks.h"
#include "ui/body/body.h"
#include "ui/caption.h"

namespace {

using namespace platform;

class QtMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Reset();
    Application().SetFrontEnd(&fe);
    // The start-up needs a name dialog answered; what these tests look at is the
    // window itself, so the cells are bound by hand as the start-up binds them.
    for (int i = 1; i <= 25; ++i) {
      body.PosCells[i] = body.lblPos[i].get();
      body.PPosCells[i] = body.lblPPos[i].get();
    }
    body.NextNumber = 1;
    body.Show();
    window = fe.Window(body);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override {
    // The window goes while the front end still hears of it.
    body_owner.reset();
    Application().SetFrontEnd(nullptr);
    Application().Reset();
  }

  QWidget* Widget(const std::string& name) const {
    return window->findChild<QWidget*>(QString::fromStdString(name));
  }
  void ClickCentreOf(const TControl& c) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      QPoint(c.Left() + c.Width() / 2, c.Top() + c.Height() / 2));
  }

  platform::qt::TQtFrontEnd fe;
  std::unique_ptr<ui::TfrmBody> body_owner = std::make_unique<ui::TfrmBody>();
  ui::TfrmBody& body = *body_owner;
  QWidget* window = nullptr;
};

TEST_F(QtMainWindowTest, WidgetTreeMatchesTheControls) {
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8(ui::kAppCaption));
  EXPECT_EQ(window->size(), QSize(688, 426));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  qttest::ExpectWidgetsMatchControls(*window, body);
  // The counters' heading keeps its right edge at 635 whatever it says.
  body.lblMode.SetCaption("基盤＋α’との戦績");
  EXPECT_EQ(Widget("lblMode")->geometry().right() + 1, 635);
  // The cover lies above the PC's card.
  body.lblHide.SetVisible(true);
  EXPECT_EQ(window->childAt(528 + 16, 136 + 16), Widget("lblHide"));
}

TEST_F(QtMainWindowTest, RealClicksReachTheGame) {
  ClickCentreOf(*body.lblPos[7]);
  EXPECT_EQ(body.lblPos[7]->Caption(), "1");
  EXPECT_EQ(qobject_cast<QLabel*>(Widget("lblPos7"))->text(), QString("1"));
  // A click on the PC's cell 8 places the next number into the player's cell 8.
  ClickCentreOf(*body.lblPPos[8]);
  EXPECT_EQ(body.lblPos[8]->Caption(), "2");
  // Under the cover every click is the cover's: cell 1.
  body.lblHide.SetVisible(true);
  ClickCentreOf(*body.lblPPos[19]);
  EXPECT_EQ(body.lblPos[1]->Caption(), "3");
  EXPECT_EQ(body.lblPos[19]->Caption(), "");
  // The undo button takes the highest number back.
  ClickCentreOf(body.btnBack);
  EXPECT_EQ(body.lblPos[1]->Caption(), "");
  EXPECT_EQ(body.NextNumber, 3);
}

}  // namespace
