// What the Qt front end tells assistive technology and how the card's keyboard cursor
// looks: names, roles and states of the game's controls as a screen reader reads them
// through Qt's accessibility interface, and Qt's own translations. Qt's offscreen
// platform has no accessibility back end, so Qt drops every accessibility event there
// before an update handler could hear it; the events are heard through AT-SPI by the
// screen-reader test (tests/realwindow/screen_reader_test.py).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <memory>
#include <string>

#include "board/board.h"
#include "platform/qt/qt_front_end.h"
#include "platform/qt/qt_translations.h"
#include "platform/toolkit/application.h"
#include "ui/body/body.h"
#include "ui/sub/sub.h"

namespace {

using namespace platform;

class QtAccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Reset();
    Application().SetFrontEnd(&fe);
    for (int i = 1; i <= 25; ++i) {
      body.PosCells[i] = body.lblPos[i].get();
      body.PPosCells[i] = body.lblPPos[i].get();
    }
    body.NextNumber = 1;
    Application().SetMainForm(&body);
    body.Show();
    window = fe.Window(body);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Application().Idle();
  }
  void TearDown() override {
    body_owner.reset();
    Application().SetFrontEnd(nullptr);
    Application().Reset();
  }

  QWidget* Widget(const std::string& name) const {
    return window->findChild<QWidget*>(QString::fromStdString(name));
  }
  QAccessibleInterface* Of(const std::string& name) const {
    return QAccessible::queryAccessibleInterface(Widget(name));
  }
  QString Name(const std::string& name) const { return Of(name)->text(QAccessible::Name); }
  // The covered game: a PC's card drawn and the cover over it, as a game start leaves
  // them.
  void CoverPCCard() {
    body.RandomFill(body.PPosCells);
    body.lblHide.SetVisible(true);
    Application().Idle();
  }

  platform::qt::TQtFrontEnd fe;
  std::unique_ptr<ui::TfrmBody> body_owner = std::make_unique<ui::TfrmBody>();
  ui::TfrmBody& body = *body_owner;
  QWidget* window = nullptr;
};

TEST_F(QtAccessibilityTest, CellsSayTheirCardPlaceNumberAndMark) {
  body.CellClick(8);  // places 1 in row 2, column 3
  Application().Idle();
  QAccessibleInterface* cell = Of("lblPos8");
  EXPECT_EQ(cell->role(), QAccessible::Cell);
  EXPECT_EQ(cell->text(QAccessible::Name), QString("あなたのカード 2行3列 1"));
  EXPECT_TRUE(cell->state().checkable);
  EXPECT_FALSE(cell->state().checked);
  EXPECT_EQ(Name("lblPos9"), QString("あなたのカード 2行4列 空き"));

  board::MarkCell(*body.lblPos[8]);
  Application().Idle();
  EXPECT_EQ(cell->text(QAccessible::Name), QString("あなたのカード 2行3列 1 マーク済み"));
  EXPECT_TRUE(cell->state().checked);

  // The other controls say what they show.
  body.lblMode.SetCaption("基盤との戦績");
  body.lblCounter[0]->SetCaption("勝ち乗り数：3");
  body.lblB.SetVisible(true);
  Application().Idle();
  EXPECT_EQ(Name("lblWin"), QString("基盤との戦績 勝ち：3"));
  EXPECT_EQ(Name("lblB"), QString("B 揃った列：1"));
  EXPECT_EQ(Of("lblMode")->text(QAccessible::Description), QString("選んだ思考モードの戦績"));
  EXPECT_EQ(Name("rdgMode"), QString("思考モード"));
  EXPECT_EQ(Name("crsCard"), QString("あなたのカード"));
}

TEST_F(QtAccessibilityTest, TheCoveredCardGivesAwayNothing) {
  CoverPCCard();
  for (int n = 1; n <= 25; ++n) {
    const std::string cell = "lblPPos" + std::to_string(n);
    ASSERT_FALSE(body.lblPPos[n]->Caption().empty());
    QAccessibleInterface* i = Of(cell);
    const QString place = QString("PCのカード %1行%2列 ").arg((n - 1) / 5 + 1).arg((n - 1) % 5 + 1);
    EXPECT_EQ(i->text(QAccessible::Name), place + "伏せてあります") << cell;
    for (auto t : {QAccessible::Description, QAccessible::Value, QAccessible::Help})
      EXPECT_TRUE(i->text(t).isEmpty()) << cell;
    EXPECT_EQ(i->textInterface(), nullptr) << "no way round the name to the number";
    EXPECT_FALSE(i->state().checkable);
  }
  board::MarkCell(*body.lblPPos[4]);
  Application().Idle();
  EXPECT_FALSE(Of("lblPPos4")->state().checked) << "a mark under the cover stays hidden";
  EXPECT_EQ(Name("lblHide"), QString::fromStdString(body.lblHide.Caption()));

  // The cover gone, the numbers and marks are there to read.
  body.lblHide.SetVisible(false);
  Application().Idle();
  EXPECT_EQ(Name("lblPPos4"),
            QString("PCのカード 1行4列 %1 マーク済み").arg(body.lblPPos[4]->Caption().c_str()));
  EXPECT_TRUE(Of("lblPPos4")->state().checked);
}

// Each announcement is a notification of its own that appears, and keeps its text while
// the next ones come: a screen reader reads it some time after it appeared, and the
// PC's deciding call was lost when the result took its place.
TEST_F(QtAccessibilityTest, AnnouncementsAppearAsNotificationsThatKeepTheirText) {
  const QString texts[] = {"PCが呼んだ数：7 1行2列", "揃った列：5", "ゲーム終了"};
  for (const QString& t : texts) Application().Announce(t.toStdString());
  QList<QWidget*> shown;
  for (QWidget* w : window->findChildren<QWidget*>("announcer"))
    if (w->isVisible()) shown.push_back(w);
  ASSERT_EQ(shown.size(), 3);
  QStringList heard;
  for (QWidget* w : shown) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    EXPECT_EQ(i->role(), QAccessible::Notification);
    heard.push_back(i->text(QAccessible::Name));
    // It draws nothing and takes no click.
    EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_LE(w->width() * w->height(), 1);
  }
  heard.sort();
  QStringList expected(std::begin(texts), std::end(texts));
  expected.sort();
  EXPECT_EQ(heard, expected);
}

TEST_F(QtAccessibilityTest, CardCursorFrameShowsOnlyForKeyboardFocus) {
  const QRect card(20, 52, 201, 201);
  const QImage plain = window->grab(card).toImage();
  // Given the focus by the game (as the mouse player gets it), nothing shows.
  body.FocusControl(&body.crsCard);
  QApplication::processEvents();
  ASSERT_TRUE(Widget("crsCard")->hasFocus());
  EXPECT_EQ(window->grab(card).toImage(), plain);
  // A key moves the cursor and shows the frame; the cell under it has the focus as far
  // as a screen reader is concerned.
  QTest::keyClick(Widget("crsCard"), Qt::Key_Right);
  EXPECT_EQ(body.crsCard.Cursor(), 2);
  EXPECT_NE(window->grab(card).toImage(), plain);
  EXPECT_TRUE(Of("lblPos2")->state().focused);
  EXPECT_FALSE(Of("lblPos1")->state().focused);
  EXPECT_EQ(Of("crsCard")->focusChild(), Of("lblPos2"));
  // Enter is a click on that cell.
  QTest::keyClick(Widget("crsCard"), Qt::Key_Return);
  EXPECT_EQ(body.lblPos[2]->Caption(), "1");
}

// Undo by the keyboard: while numbers are left it stays on the undo button; undoing the
// last one disables it, and the focus goes to the card, not to the next control of the
// tab order (the mode selector, whose next arrow key would change the thinking mode).
// The card shows its frame at once, as the keyboard is in use.
TEST_F(QtAccessibilityTest, UndoingTheLastNumberPutsTheFocusOnTheCard) {
  body.FocusControl(&body.crsCard);
  QApplication::processEvents();
  QTest::keyClick(Widget("crsCard"), Qt::Key_Return);
  QTest::keyClick(Widget("crsCard"), Qt::Key_Right);
  QTest::keyClick(Widget("crsCard"), Qt::Key_Return);
  ASSERT_EQ(body.NextNumber, 3);
  window->setAttribute(Qt::WA_KeyboardFocusChange, false);
  body.FocusControl(&body.btnBack);
  QApplication::processEvents();
  ASSERT_TRUE(Widget("btnBack")->hasFocus());
  QTest::keyClick(Widget("btnBack"), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(Widget("btnBack")->hasFocus()) << "a number is left to undo";
  EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange));
  QTest::keyClick(Widget("btnBack"), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(body.NextNumber, 1);
  EXPECT_TRUE(Widget("crsCard")->hasFocus())
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                      : std::string("nothing"));
  EXPECT_EQ(body.ActiveControl(), &body.crsCard);
}

TEST_F(QtAccessibilityTest, APromptIsADialogThatSaysItsQuestion) {
  QAccessible::Role role = QAccessible::NoRole;
  QString description, focused;
  QObject guard;
  QTimer::singleShot(0, &guard, [&] {
    ASSERT_NE(ui::frmSub, nullptr);
    QWidget* dialog = fe.Window(*ui::frmSub);
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(dialog);
    role = i->role();
    description = i->text(QAccessible::Description);
    focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : "";
    // Its first button shows at once that it has the focus.
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_KeyboardFocusChange));
    fe.Deliver([] { ui::frmSub->btnRight.Click(); });
  });
  EXPECT_EQ(ui::AskQuestion("クリアするよ？", "うん", "イヤ"), mrNo);
  EXPECT_EQ(role, QAccessible::Dialog);
  EXPECT_EQ(description, QString("クリアするよ？"));
  EXPECT_EQ(focused, QString("btnLeft"));
}

// The name field's text, read by characters, words, sentences and lines as a screen
// reader moves the caret: every query answers (Qt 6.4's own interface never returned
// from a word at the end of "ab cd" or at the start of a Japanese name), each piece
// holds its offset, and the pieces one after the other make the whole text.
TEST_F(QtAccessibilityTest, TheNameFieldReadsByWordsSentencesAndLines) {
  ui::TfrmSub dialog;
  dialog.SetLayout(ui::TSubLayout::Name);
  dialog.edtName.SetAccessibleName("名前");
  dialog.Show();
  QWidget* field = fe.Window(dialog)->findChild<QWidget*>("edtName");
  ASSERT_NE(field, nullptr);
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(field);
  EXPECT_EQ(i->role(), QAccessible::EditableText);
  EXPECT_EQ(i->text(QAccessible::Name), QString("名前"));
  QAccessibleTextInterface* t = i->textInterface();
  ASSERT_NE(t, nullptr);

  const QAccessible::TextBoundaryType kinds[] = {
      QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
      QAccessible::LineBoundary, QAccessible::ParagraphBoundary};
  for (const char* name : {"名無し", "ab cd", "山田 太郎", "a.b c", "ｱｲｳ", ""}) {
    dialog.edtName.SetText(name);
    const QString text = QString::fromUtf8(name);
    const int n = static_cast<int>(text.size());
    ASSERT_EQ(t->characterCount(), n);
    EXPECT_EQ(i->text(QAccessible::Value), text);
    for (QAccessible::TextBoundaryType kind : kinds) {
      SCOPED_TRACE(std::string(name) + " kind " + std::to_string(kind));
      for (int offset = 0; offset <= n; ++offset) {
        int s = -1, e = -1;
        const QString at = t->textAtOffset(offset, kind, &s, &e);
        EXPECT_EQ(at, text.mid(s, e - s)) << offset;
        if (offset < n) {
          EXPECT_TRUE(s <= offset && offset < e) << offset << " " << s << "-" << e;
        }
        int bs = -1, be = -1, as = -1, ae = -1;
        const QString before = t->textBeforeOffset(offset, kind, &bs, &be);
        const QString after = t->textAfterOffset(offset, kind, &as, &ae);
        EXPECT_EQ(before, text.mid(bs, be - bs));
        EXPECT_EQ(after, text.mid(as, ae - as));
        if (offset < n) {
          EXPECT_LE(be, s) << offset;
          EXPECT_GE(as, e) << offset;
        }
      }
      // Piece after piece from the start, the whole text and nothing twice.
      QString walked;
      int s = 0, e = 0;
      QString piece = t->textAtOffset(0, kind, &s, &e);
      for (int guard = 0; !piece.isEmpty() && guard <= n; ++guard) {
        walked += piece;
        piece = t->textAfterOffset(s, kind, &s, &e);
      }
      EXPECT_EQ(walked, text);
    }
  }
  int s = 0, e = 0;
  dialog.edtName.SetText("ab cd");
  EXPECT_EQ(t->textAtOffset(4, QAccessible::WordBoundary, &s, &e), QString("cd"));
  EXPECT_EQ(t->textAtOffset(5, QAccessible::WordBoundary, &s, &e), QString("cd"));
  EXPECT_EQ(t->textBeforeOffset(3, QAccessible::WordBoundary, &s, &e), QString(" "));
  EXPECT_EQ(t->textAtOffset(2, QAccessible::LineBoundary, &s, &e), QString("ab cd"));
  // The caret and the selection, as a screen reader moves them.
  t->setCursorPosition(3);
  EXPECT_EQ(t->cursorPosition(), 3);
  t->setSelection(0, 0, 2);
  EXPECT_EQ(t->selectionCount(), 1);
  t->selection(0, &s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(dialog.edtName.SelLength(), 2);
}

// The name field as a screen reader edits it: told editable (else a player hears it as
// read-only), and each range it reads or selects by offsets (AT-SPI's GetText,
// SetSelection, AddSelection) is the characters from its start up to, not including, its
// end: what the field then shows selected, and what the game's field holds as selected.
TEST_F(QtAccessibilityTest, TheNameFieldIsEditableAndItsRangesEndWhereTheyAreAskedTo) {
  ui::TfrmSub dialog;
  dialog.SetLayout(ui::TSubLayout::Name);
  dialog.Show();
  auto* field = fe.Window(dialog)->findChild<QLineEdit*>("edtName");
  ASSERT_NE(field, nullptr);
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(field);
  EXPECT_TRUE(i->state().editable);
  EXPECT_FALSE(i->state().readOnly);
  QAccessibleTextInterface* t = i->textInterface();
  ASSERT_NE(t, nullptr);

  struct Range {
    const char* text;
    int start, end;
    const char* inside;
  };
  const Range ranges[] = {
      {"abcde", 1, 3, "bc"},  {"abcde", 0, 1, "a"},       {"abcde", 0, 5, "abcde"},
      {"abcde", 4, 5, "e"},   {"abcde", 2, 2, ""},        {"abcde", 3, 99, "de"},
      {"abcde", -1, 2, "ab"}, {"山田太郎", 1, 3, "田太"},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.start) + "-" + std::to_string(r.end));
    dialog.edtName.SetText(r.text);
    const QString inside = QString::fromUtf8(r.inside);
    const int length = static_cast<int>(inside.size());
    const int start = std::max(r.start, 0);
    EXPECT_EQ(t->text(r.start, r.end).toStdString(), r.inside);
    for (const bool add : {false, true}) {
      SCOPED_TRACE(add ? "added" : "set");
      t->removeSelection(0);
      ASSERT_EQ(t->selectionCount(), 0);
      if (add)
        t->addSelection(r.start, r.end);
      else
        t->setSelection(0, r.start, r.end);
      EXPECT_EQ(field->selectedText().toStdString(), r.inside);
      EXPECT_EQ(t->selectionCount(), length > 0 ? 1 : 0);
      EXPECT_EQ(dialog.edtName.SelLength(), length);
      if (length > 0) {
        int s = -1, e = -1;
        t->selection(0, &s, &e);
        EXPECT_EQ(s, start);
        EXPECT_EQ(e, start + length);
        EXPECT_EQ(dialog.edtName.SelStart(), start);
      }
    }
  }
}

TEST(QtTranslations, QtsOwnTextsFollowAJapaneseSystem) {
  EXPECT_EQ(platform::qt::InstallQtTranslations(*qApp, QLocale(QLocale::English)), nullptr);
  QTranslator* ja = platform::qt::InstallQtTranslations(*qApp, QLocale(QLocale::Japanese));
  ASSERT_NE(ja, nullptr) << "Qt's Japanese translations (qt6-translations-l10n) are missing";
  // The name field's context menu.
  EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Undo"), QString("&Undo"));
  QCoreApplication::removeTranslator(ja);
  delete ja;
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QString("&Undo"));
}

}  // namespace
