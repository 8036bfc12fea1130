// The widgets of a shown form: that they show our controls, and that a person's clicks
// and keys reach the controls' handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "platform/qt/qt_front_end.h"
#include "platform/toolkit/application.h"
#include "qt/sample_forms.h"
#include "qt/widget_checks.h"

namespace {

using namespace platform;
using platform::qt::TQtFrontEnd;
using qttest::SampleForm;

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

class QtWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Reset();
    Application().SetFrontEnd(&fe);
    form.Show();
    window = fe.Window(form);
    // Focus changes are reported only within the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  template <class W = QWidget>
  W* Widget(const std::string& name) const {
    W* w = window->findChild<W*>(QString::fromStdString(name));
    EXPECT_NE(w, nullptr) << "no widget " << name;
    return w;
  }
  QRadioButton* Item(int i) const {
    return Widget<QGroupBox>("rdgPick")->findChildren<QRadioButton*>()[i];
  }

  // A mouse click at a point of the client area, routed by Qt as a real click is: to
  // whatever widget lies on top there.
  void ClickAt(QPoint p) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p); }
  static QPoint CentreOf(const TControl& c) {
    return {c.Left() + c.Width() / 2, c.Top() + c.Height() / 2};
  }

  // Types as a keyboard does, one key per character, whatever the script.
  static void Type(QWidget* w, const QString& text) {
    for (char32_t ch : text.toUcs4()) {
      const QString one = QString::fromUcs4(&ch, 1);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &release);
    }
  }

  // The control whose widget has the window's focus.
  std::string FocusedName() const {
    QWidget* w = window->focusWidget();
    if (auto* item = qobject_cast<QRadioButton*>(w)) w = item->parentWidget();
    return w ? w->objectName().toStdString() : "";
  }

  TQtFrontEnd fe;
  SampleForm form;
  QWidget* window = nullptr;
};

TEST_F(QtWidgetsTest, WindowIsFixedWithCaptionIconAndButtonFace) {
  EXPECT_EQ(window->windowTitle(), QString("見本"));
  EXPECT_EQ(window->size(), QSize(320, 240));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_EQ(window->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Button));
}

TEST_F(QtWidgetsTest, EveryControlHasAWidgetInItsPlaceAndState) {
  qttest::ExpectWidgetsMatchControls(*window, form);
}

TEST_F(QtWidgetsTest, LabelsShowTextColoursAlignmentAndAJapaneseFont) {
  auto* cell = Widget<QLabel>("lblCell2");
  EXPECT_EQ(cell->text(), QString("25"));
  EXPECT_EQ(cell->palette().color(QPalette::WindowText), Rgb(192, 192, 192));
  EXPECT_EQ(cell->palette().color(QPalette::Window), Rgb(128, 128, 128));
  EXPECT_TRUE(cell->autoFillBackground());
  EXPECT_EQ(cell->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(cell->focusPolicy(), Qt::NoFocus);

  // The requested face is not installed: a Japanese gothic stands in at the same size.
  const QFont font = cell->font();
  EXPECT_EQ(font.pixelSize(), 19);
  EXPECT_TRUE(font.bold());
  const QString family = QFontInfo(font).family();
  EXPECT_TRUE(family == "IPAGothic" || family.startsWith("Noto Sans CJK JP"))
      << family.toStdString();
  EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'見'));

  auto* text = Widget<QLabel>("lblLeft");
  EXPECT_FALSE(text->autoFillBackground());  // the window shows through
  EXPECT_EQ(text->alignment(), Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(text->palette().color(QPalette::WindowText),
            QApplication::palette().color(QPalette::WindowText));
}

TEST_F(QtWidgetsTest, LabelsSizedToTextKeepTheirAnchoredEdge) {
  auto* left = Widget<QLabel>("lblLeft");
  auto* right = Widget<QLabel>("lblRight");
  for (const std::string caption : {"", "B", "勝ち乗り数：12", "基盤＋α’との戦績"}) {
    SCOPED_TRACE(caption);
    form.lblLeft.SetCaption(caption);
    form.lblRight.SetCaption(caption);
    const QFontMetrics fm(left->font());
    EXPECT_EQ(left->pos(), QPoint(24, 16));
    EXPECT_GE(left->width(), fm.horizontalAdvance(QString::fromStdString(caption)));
    EXPECT_EQ(left->height(), fm.height());
    EXPECT_EQ(right->geometry().right() + 1, SampleForm::kRightEdge);
    EXPECT_EQ(right->width(), left->width());
  }
}

TEST_F(QtWidgetsTest, ButtonsAndRadioGroupShowTheirCaptions) {
  auto* go = Widget<QPushButton>("btnGo");
  EXPECT_EQ(go->text(), QString("始めるよ！"));
  EXPECT_EQ(go->font().pixelSize(), 15);
  EXPECT_FALSE(Widget<QPushButton>("btnOff")->isEnabled());

  auto* group = Widget<QGroupBox>("rdgPick");
  EXPECT_EQ(group->title(), QString("思考モード"));
  const auto items = group->findChildren<QRadioButton*>();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[1]->text(), QString("基盤＋α"));
  EXPECT_TRUE(items[0]->isChecked());
  // One column, top to bottom.
  EXPECT_EQ(items[0]->x(), items[2]->x());
  EXPECT_LT(items[0]->y(), items[1]->y());
  EXPECT_LT(items[1]->y(), items[2]->y());

  // The caption stands on the frame's top line: at the right-hand end, past the caption,
  // the first row drawn in is the line, within the caption's height and not below it.
  const QImage image = group->grab().toImage();
  const QColor back = group->palette().color(QPalette::Window);
  const int x = image.width() - 4;
  int line = -1;
  for (int y = 0; y < image.height() && line < 0; ++y)
    if (image.pixelColor(x, y) != back) line = y;
  const int captionHeight = QFontMetrics(group->font()).height();
  EXPECT_GT(line, 0);
  EXPECT_LT(line, captionHeight);
}

TEST_F(QtWidgetsTest, ADoubleClickIsOneClickOnALabelAndTwoOnAButton) {
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, CentreOf(form.lblCell1));
  EXPECT_EQ(form.events, std::vector<std::string>{"lblCell1"});
  form.events.clear();
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, CentreOf(form.btnGo));
  EXPECT_EQ(form.events, (std::vector<std::string>{"btnGo", "btnGo"}));
}

TEST_F(QtWidgetsTest, TabFollowsTheControlsTabOrderAndSkipsLabels) {
  auto round = [&] {
    Widget("edtText")->setFocus(Qt::OtherFocusReason);
    std::vector<std::string> visited{FocusedName()};
    do {
      QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
      visited.push_back(FocusedName());
    } while (visited.back() != "edtText" && visited.size() < 10);
    return visited;
  };
  // btnOff is disabled, so the round closes after btnGo.
  EXPECT_EQ(round(), (std::vector<std::string>{"edtText", "rdgPick", "btnGo", "edtText"}));
  form.btnOff.SetEnabled(true);
  EXPECT_EQ(round(),
            (std::vector<std::string>{"edtText", "rdgPick", "btnGo", "btnOff", "edtText"}));

  // The form knows where the focus is.
  QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.rdgPick);
}

TEST_F(QtWidgetsTest, ClicksReachTheControlOnTop) {
  struct Case {
    const char* what;
    bool cover_shown;
    QPoint at;
    std::vector<std::string> events;
  };
  const QPoint cell1 = CentreOf(form.lblCell1), cell2 = CentreOf(form.lblCell2);
  const Case cases[] = {
      {"a cell", false, cell1, {"lblCell1"}},
      {"the other cell", false, cell2, {"lblCell2"}},
      {"a cell under the cover", true, cell2, {"lblCover"}},
      {"the cover's margin", true, {18, 50}, {"lblCover"}},
      {"a label sized to its text", false, {30, 20}, {"lblLeft"}},
      {"a button", false, CentreOf(form.btnGo), {"btnGo"}},
      {"a disabled button", false, CentreOf(form.btnOff), {}},
      {"the window between controls", false, {150, 5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form.events.clear();
    form.lblCover.SetVisible(c.cover_shown);
    ClickAt(c.at);
    EXPECT_EQ(form.events, c.events);
  }
}

TEST_F(QtWidgetsTest, SelectingARadioItemRunsTheGroupsClickOnce) {
  auto pointOn = [&](int i) { return Item(i)->mapTo(window, QPoint(8, Item(i)->height() / 2)); };
  ClickAt(pointOn(2));
  EXPECT_EQ(form.rdgPick.ItemIndex(), 2);
  ClickAt(pointOn(2));  // already selected: no second selection
  ClickAt(pointOn(1));
  EXPECT_EQ(form.events, (std::vector<std::string>{"rdgPick 2", "rdgPick 1"}));
  EXPECT_TRUE(Item(1)->isChecked());

  // The arrow keys select, as they do in any radio group.
  QTest::keyClick(Item(1), Qt::Key_Down);
  EXPECT_EQ(form.rdgPick.ItemIndex(), 2);
  EXPECT_EQ(form.events.back(), "rdgPick 2");
}

TEST_F(QtWidgetsTest, ChangesMadeByTheProgramShow) {
  auto* cell = Widget<QLabel>("lblCell1");
  form.lblCell1.SetCaption("7");
  form.lblCell1.SetFontColor(clWhite);
  form.lblCell1.SetColor(clRed);
  EXPECT_EQ(cell->text(), QString("7"));
  EXPECT_EQ(cell->palette().color(QPalette::WindowText), Rgb(255, 255, 255));
  EXPECT_EQ(cell->palette().color(QPalette::Window), Rgb(255, 0, 0));

  form.lblCover.SetVisible(true);
  EXPECT_TRUE(Widget("lblCover")->isVisible());
  form.lblCell1.SetBounds(30, 60, 40, 40);
  EXPECT_EQ(cell->geometry(), QRect(30, 60, 40, 40));

  auto* go = Widget<QPushButton>("btnGo");
  form.btnGo.SetCaption("も一度っ！");
  form.btnGo.SetEnabled(false);
  EXPECT_EQ(go->text(), QString("も一度っ！"));
  EXPECT_FALSE(go->isEnabled());
  form.btnGo.SetVisible(false);
  EXPECT_TRUE(go->isHidden());

  // A program's choice of item runs no handler.
  form.rdgPick.SetItemIndex(2);
  EXPECT_TRUE(Item(2)->isChecked());
  form.rdgPick.SetItemIndex(-1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Item(i)->isChecked());
  form.rdgPick.SetEnabled(false);
  EXPECT_FALSE(Widget("rdgPick")->isEnabled());
  EXPECT_TRUE(form.events.empty());

  form.edtText.SetText("名無し");
  EXPECT_EQ(Widget<QLineEdit>("edtText")->text(), QString("名無し"));
}

TEST_F(QtWidgetsTest, TypingAndPastingStopAtWhatTheFieldRefuses) {
  struct Case {
    QString typed;
    QString shown;
  };
  const Case cases[] = {
      {"abcdefghijkl", "abcdefghij"},  // ten half-width characters
      {"あいうえおか", "あいうえお"},  // five full-width ones
      {"ｱｲｳｴｵｶｷｸｹｺｻ", "ｱｲｳｴｵｶｷｸｹｺ"},   // half-width kana take one byte each
      {"a😀b", "ab"},                   // nothing code page 932 cannot hold
  };
  auto* edit = Widget<QLineEdit>("edtText");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    form.edtText.SetText("");
    Type(edit, c.typed);
    EXPECT_EQ(edit->text(), c.shown);
    EXPECT_EQ(form.edtText.Text(), c.shown.toStdString());
  }

  // A refused key leaves the caret where it was.
  form.edtText.SetText("abcdefghij");
  edit->setCursorPosition(3);
  Type(edit, "x");
  EXPECT_EQ(edit->text(), QString("abcdefghij"));
  EXPECT_EQ(edit->cursorPosition(), 3);

  // A paste is one edit: its refused characters are dropped and the rest is cut where
  // it stops fitting, never through a character; the caret stands after what was kept.
  struct Paste {
    QString pasted;
    QString shown;
    int caret;
  };
  const Paste pastes[] = {
      {"c\nd", "abcd", 4},
      {"cdefghijk", "abcdefghij", 10},
      {"cdefghiあ", "abcdefghi", 9},
      {"cdefghiあb", "abcdefghi", 9},
      {"\n", "ab", 2},
  };
  for (const Paste& p : pastes) {
    SCOPED_TRACE(p.pasted.toStdString());
    form.edtText.SetText("ab");
    edit->end(false);
    QApplication::clipboard()->setText(p.pasted);
    edit->paste();
    EXPECT_EQ(edit->text(), p.shown);
    EXPECT_EQ(form.edtText.Text(), p.shown.toStdString());
    EXPECT_EQ(edit->cursorPosition(), p.caret);
  }
  // Into the middle of the text, over a selection.
  form.edtText.SetText("abcdefgh");
  edit->setSelection(2, 2);
  QApplication::clipboard()->setText("XYZあ");
  edit->paste();
  EXPECT_EQ(edit->text(), QString("abXYZefgh"));
  EXPECT_EQ(form.edtText.Text(), "abXYZefgh");
  EXPECT_EQ(edit->cursorPosition(), 5);
}

TEST_F(QtWidgetsTest, InputMethodTextKeepsWhatTheFieldAccepts) {
  auto* edit = Widget<QLineEdit>("edtText");
  auto compose = [&](const QString& preedit, const QString& commit) {
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(edit, &composing);
    QInputMethodEvent done;
    done.setCommitString(commit);
    QApplication::sendEvent(edit, &done);
  };
  compose("たなか", "田中");
  EXPECT_EQ(form.edtText.Text(), "田中");
  compose("😀", "😀");  // no code page 932 form
  EXPECT_EQ(edit->text(), QString("田中"));
  compose("やまだはなこ", "山田花子");  // 8 more bytes: the part that fits stays
  EXPECT_EQ(edit->text(), QString("田中山田花"));
  EXPECT_EQ(form.edtText.Text(), "田中山田花");
  form.edtText.SetText("");
  compose("あいうえおか", "あいうえおか");  // six kana committed at once
  EXPECT_EQ(form.edtText.Text(), "あいうえお");
}

TEST_F(QtWidgetsTest, EnterAndEscapeInAnEditReachItsKeyDown) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* event;
  };
  const Case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, "edtText 13"},
      {Qt::Key_Enter, Qt::KeypadModifier, "edtText 13"},
      {Qt::Key_Return, Qt::ShiftModifier, "edtText 13 shift"},
      {Qt::Key_Return, Qt::ControlModifier, "edtText 13 ctrl"},
      {Qt::Key_Escape, Qt::NoModifier, "edtText 27"},
  };
  auto* edit = Widget<QLineEdit>("edtText");
  for (const Case& c : cases) {
    form.events.clear();
    QTest::keyClick(edit, c.key, c.modifiers);
    EXPECT_EQ(form.events, std::vector<std::string>{c.event});
  }
  form.events.clear();
  QTest::keyClick(edit, Qt::Key_A);
  EXPECT_TRUE(form.events.empty());
}

}  // namespace
