// The Qt front end under the front-end conformance tests: real mouse and key events
// given to the window, as the window system gives them (Qt finds the widget at the point
// or with the focus, and keeps them from a window under a modal dialog), the window's
// own close, the widget's own drawing and what Qt's accessibility layer says of it.
#include <QAccessible>
#include <QApplication>
#include <QImage>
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
  void CloseBox(TForm& form) override {
    Queue([this, &form] { fe_.Window(form)->close(); });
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

 private:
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
};

}  // namespace

std::unique_ptr<Driver> MakeDriver() { return std::make_unique<QtDriver>(); }

}  // namespace conformance
