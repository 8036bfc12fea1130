// The Qt front end under the front-end conformance tests: real mouse and key events
// given to the window, as the window system gives them (Qt finds the widget at the point
// or with the focus, and keeps them from a window under a modal dialog), the window's
// own close, the widget's own drawing and what Qt's accessibility layer says of it.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "conformance/front_end_conformance.h"
#include "platform/qt/qt_accessibility.h"
#include "platform/qt/qt_front_end.h"
#include "platform/toolkit/controls.h"

namespace conformance {
namespace {

using platform::TForm;

class QtDriver : public Driver {
 public:
  QtDriver() {
    // A loop the actions cannot end stops the run with a message instead of hanging.
    QTimer::singleShot(10000, &guard_, [] {
      std::fputs("a front end's loop never ended\n", stderr);
      std::_Exit(1);
    });
    platform::qt::WatchVisibilityTold(
        [this](QWidget* w, bool visible) { visibility_told_[w].push_back(visible); });
  }
  ~QtDriver() override { platform::qt::WatchVisibilityTold({}); }
  platform::TFrontEnd& FrontEnd() override { return fe_; }
  void Click(TForm& form, const std::string& name) override {
    Queue([this, &form, name] { ClickAtCentre(form, name); });
  }
  // The window system's close, which Qt gives no window under an application-modal one.
  void CloseBox(TForm& form) override {
    Queue([this, &form] {
      QWidget* window = fe_.Window(form);
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return;
      window->close();
    });
  }
  // The notifications shown on the main window, in the order they were shown.
  std::optional<std::vector<std::string>> Announced() override {
    std::vector<std::string> heard;
    TForm* main = platform::Application().MainForm();
    if (!main) return heard;
    auto shown = fe_.Window(*main)->findChildren<platform::qt::AnnouncerWidget*>();
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](auto* a) { return !a->isVisible(); }),
                shown.end());
    std::sort(shown.begin(), shown.end(),
              [](auto* a, auto* b) { return a->Serial() < b->Serial(); });
    for (auto* a : shown) heard.push_back(a->Text().toStdString());
    return heard;
  }
  void DoubleClick(TForm& form, const std::string& name) override {
    Queue([this, &form, name] {
      QTest::mouseDClick(fe_.Window(form)->windowHandle(), Qt::LeftButton, {},
                         CentreOf(form, name));
    });
  }
  // Two clicks, the second as soon after the first as the presses of a double-click:
  // Qt's own rule (the time, the distance) then says whether it is one.
  void QuickClicks(TForm& form, const std::string& first, const std::string& second) override {
    Queue([this, &form, first, second] {
      ClickAtCentre(form, first);
      // QTest moves its clock on by the double-click time after each release, so that
      // clicks are never quick; this pair is.
      QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
      ClickAtCentre(form, second);
    });
  }
  std::optional<bool> OnScreen(TForm& form) override { return fe_.Window(form)->isVisible(); }
  std::optional<Bounds> DrawnBounds(TForm& form, const std::string& name) override {
    QWidget* window = fe_.Window(form);
    QWidget* w = window->findChild<QWidget*>(QString::fromStdString(name));
    if (!w) return std::nullopt;
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    return Bounds{at.x(), at.y(), w->width(), w->height()};
  }
  std::optional<std::vector<platform::TColor>> ColoursDrawn(TForm& form,
                                                            const std::string& name) override {
    QWidget* w = fe_.Window(form)->findChild<QWidget*>(QString::fromStdString(name));
    if (!w) return std::nullopt;
    const QImage image = w->grab().toImage();
    std::map<platform::TColor, int> count;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y) & 0xFFFFFFu];
    return MostUsedFirst(count);
  }
  // The box the front end shows itself: Qt's message box on screen.
  void CloseErrorBox(bool by_enter) override {
    Queue([this, by_enter] { CloseErrorBoxNow(by_enter, 0); });
  }
  std::optional<std::vector<std::string>> ErrorBoxesRead() override { return boxes_read_; }
  void Key(TForm& form, unsigned short key) override {
    Queue([this, &form, key] { QTest::keyClick(fe_.Window(form)->windowHandle(), ToQtKey(key)); });
  }
  std::optional<bool> PaintsBackgroundOnly(TForm& form, const std::string& name) override {
    QWidget* w = fe_.Window(form)->findChild<QWidget*>(QString::fromStdString(name));
    if (!w) return std::nullopt;
    const QImage image = w->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
  }
  std::optional<bool> DrawnAlike(TForm& form, const std::string& first,
                                 const std::string& second) override {
    QWidget* a = fe_.Window(form)->findChild<QWidget*>(QString::fromStdString(first));
    QWidget* b = fe_.Window(form)->findChild<QWidget*>(QString::fromStdString(second));
    if (!a || !b) return std::nullopt;
    return a->grab().toImage() == b->grab().toImage();
  }
  std::optional<std::vector<bool>> VisibilityTold(TForm& form, const std::string& name) override {
    QWidget* w = fe_.Window(form)->findChild<QWidget*>(QString::fromStdString(name));
    if (!w) return std::nullopt;
    return std::exchange(visibility_told_[w], {});
  }
  // It can make every check of the suite: its table of what it cannot is empty.
  std::span<const Inability> Cannot() const override { return {}; }
  std::optional<std::string> AccessibleTexts(TForm& form, const std::string& name) override {
    QWidget* w = fe_.Window(form)->findChild<QWidget*>(QString::fromStdString(name));
    QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    if (!a) return std::nullopt;
    QString all;
    for (QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
      all += a->text(t) + QLatin1Char('\n');
    return all.toStdString();
  }

  // As the AT-SPI bridge tells it: the cell's parent is a table, the cell its child at
  // an index, and the row and column of that index are those of the child's table cell.
  std::optional<TablePlace> TablePlaceOf(TForm& form, const std::string& name) override {
    QWidget* w = fe_.Window(form)->findChild<QWidget*>(QString::fromStdString(name));
    QAccessibleInterface* cell = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    if (!cell) return std::nullopt;
    QAccessibleInterface* table = cell->parent();
    QAccessibleTableInterface* t = table ? table->tableInterface() : nullptr;
    if (!t || table->role() != QAccessible::Table) return TablePlace{};
    const int index = table->indexOfChild(cell);
    QAccessibleInterface* child = index >= 0 ? table->child(index) : nullptr;
    QAccessibleTableCellInterface* place = child ? child->tableCellInterface() : nullptr;
    if (child != cell || !place || place->table() != table) return TablePlace{-2, -2, 0, 0, {}};
    // The table finds the cell again at its row and column.
    if (t->cellAt(place->rowIndex(), place->columnIndex()) != cell)
      return TablePlace{-3, -3, 0, 0, {}};
    return TablePlace{place->rowIndex(), place->columnIndex(), t->rowCount(), t->columnCount(),
                      table->text(QAccessible::Name).toStdString()};
  }

 private:
  void CloseErrorBoxNow(bool by_enter, int tries) {
    // Looked for among all the windows, not only the modal one: a box that is not modal
    // is found, closed and its fault told by the test, instead of a run that hangs.
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    if (!box) {
      // Not up yet: looked for again soon, for a while.
      if (tries < 300) {
        actions_.push_front([this, by_enter, tries] { CloseErrorBoxNow(by_enter, tries + 1); });
        if (actions_.size() == 1) QTimer::singleShot(10, &guard_, [this] { Next(); });
      }
      return;
    }
    boxes_read_.push_back(box->text().toStdString());
    if (by_enter) {
      QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                        ok->mapTo(box, ok->rect().center()));
    }
  }
  void Queue(std::function<void()> action) {
    actions_.push_back(std::move(action));
    if (actions_.size() == 1) QTimer::singleShot(0, &guard_, [this] { Next(); });
  }
  void Next() {
    if (actions_.empty()) return;
    auto action = std::move(actions_.front());
    actions_.pop_front();
    // The next one is due before this one runs: a click that opens a dialog returns
    // only once the dialog has closed, and the dialog needs the actions after it.
    if (!actions_.empty()) QTimer::singleShot(10, &guard_, [this] { Next(); });
    action();
  }
  static QPoint CentreOf(TForm& form, const std::string& name) {
    const platform::TControl* c = form.FindControl(name);
    return QPoint(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2);
  }
  static Qt::Key ToQtKey(unsigned short key) {
    switch (key) {
      case platform::VK_RETURN:
        return Qt::Key_Return;
      case platform::VK_SPACE:
        return Qt::Key_Space;
      case platform::VK_TAB:
        return Qt::Key_Tab;
      case platform::VK_LEFT:
        return Qt::Key_Left;
      case platform::VK_RIGHT:
        return Qt::Key_Right;
      case platform::VK_UP:
        return Qt::Key_Up;
      case platform::VK_DOWN:
        return Qt::Key_Down;
      case platform::VK_HOME:
        return Qt::Key_Home;
      case platform::VK_END:
        return Qt::Key_End;
      case platform::VK_ESCAPE:
        return Qt::Key_Escape;
      default:
        return Qt::Key_Backspace;
    }
  }
  // Through the window, as the window system delivers it: Qt finds the widget at the
  // point, and a window under a modal dialog takes nothing.
  void ClickAtCentre(TForm& form, const std::string& name) {
    QTest::mouseClick(fe_.Window(form)->windowHandle(), Qt::LeftButton, {}, CentreOf(form, name));
  }

  platform::qt::TQtFrontEnd fe_;
  QObject guard_;
  std::deque<std::function<void()>> actions_;
  std::map<QWidget*, std::vector<bool>> visibility_told_;
  std::vector<std::string> boxes_read_;
};

}  // namespace

std::unique_ptr<Driver> MakeDriver() { return std::make_unique<QtDriver>(); }

}  // namespace conformance
