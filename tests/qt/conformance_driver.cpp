// The Qt front end under the front-end conformance tests: real mouse events on the
// widget Qt finds at the point, and the window's own close.
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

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
  }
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

 private:
  void Queue(std::function<void()> action) {
    actions_.push_back(std::move(action));
    if (actions_.size() == 1) QTimer::singleShot(0, &guard_, [this] { Next(); });
  }
  void Next() {
    if (actions_.empty()) return;
    auto action = std::move(actions_.front());
    actions_.pop_front();
    action();
    if (!actions_.empty()) QTimer::singleShot(10, &guard_, [this] { Next(); });
  }
  void ClickAtCentre(TForm& form, const std::string& name) {
    QWidget* window = fe_.Window(form);
    const platform::TControl* c = form.FindControl(name);
    const QPoint at(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2);
    QWidget* target = window->childAt(at);
    if (!target) target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
  }

  platform::qt::TQtFrontEnd fe_;
  QObject guard_;
  std::deque<std::function<void()>> actions_;
};

}  // namespace

std::unique_ptr<Driver> MakeDriver() { return std::make_unique<QtDriver>(); }

}  // namespace conformance
