#include "platform/qt/qt_front_end.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <algorithm>
#include <utility>

#include "platform/qt/control_widgets.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_accessibility.h"
#include "platform/qt/qt_look.h"
#include "platform/system/messages.h"

namespace platform::qt {
namespace {

// Hears which kind of input the person used last.
class InputWatch : public QObject {
 public:
  InputWatch(bool& keyboard, QObject* parent) : QObject(parent), keyboard_(keyboard) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        keyboard_ = true;
        break;
      case QEvent::MouseButtonPress:
        keyboard_ = false;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool& keyboard_;
};

}  // namespace

TQtFrontEnd::TQtFrontEnd() : TQtFrontEnd(MakeAppIcon()) {}

TQtFrontEnd::TQtFrontEnd(QIcon icon) : icon_(std::move(icon)) {
  // The program ends when its main form says so. Qt's own rule would end it as soon
  // as no window is visible, which happens when the name dialog closes before the
  // main window first shows.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallAccessibility();
  input_watch_ = new InputWatch(keyboard_in_use_, qApp);
  qApp->installEventFilter(input_watch_);
  focus_connection_ =
      QObject::connect(qApp, &QApplication::focusChanged,
                       [this](QWidget* old, QWidget* now) { TrackFocus(old, now); });
}

TQtFrontEnd::~TQtFrontEnd() {
  QObject::disconnect(focus_connection_);
  delete input_watch_;
  // Forms still alive keep their state; they only stop reporting to these windows.
  for (auto& [form, window] : windows_) delete window.data();
  windows_.clear();
  for (auto& window : released_) delete window.data();
  released_.clear();
  if (Application().HasFrontEnd() && &Application().FrontEnd() == this)
    Application().SetFrontEnd(nullptr);
}

FormWindow* TQtFrontEnd::FindWindow(const TForm& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.data();
}

FormWindow* TQtFrontEnd::EnsureWindow(TForm& form) {
  if (FormWindow* w = FindWindow(form)) return w;
  auto* w = new FormWindow(form, *this);
  windows_[&form] = w;
  return w;
}

QWidget* TQtFrontEnd::Window(TForm& form) { return EnsureWindow(form); }

void TQtFrontEnd::ShowWindow(FormWindow& window) {
  if (!window.PlacedOnce()) window.CentreOnScreen();
  window.show();
  window.raise();
  window.activateWindow();
}

void TQtFrontEnd::FormShown(TForm& form) {
  FormWindow* w = EnsureWindow(form);
  const bool first = !w->PlacedOnce();
  ShowWindow(*w);
  if (first) {
    if (!form.ActiveControl()) form.FocusFirstControl();
    w->FocusControl(form.ActiveControl());
  }
}

void TQtFrontEnd::FormHidden(TForm& form) {
  if (FormWindow* w = FindWindow(form)) w->hide();
}

void TQtFrontEnd::FormDestroyed(TForm& form) {
  auto it = windows_.find(&form);
  if (it == windows_.end()) return;
  QPointer<FormWindow> w = it->second;
  windows_.erase(it);
  released_.erase(std::remove(released_.begin(), released_.end(), nullptr), released_.end());
  if (!w) return;
  w->Detach();
  w->hide();
  // The form may go from inside an event of its own window; the window goes once that
  // event is over.
  w->deleteLater();
  released_.push_back(w);
}

int TQtFrontEnd::RunModal(TForm& form) {
  QPointer<FormWindow> w = EnsureWindow(form);
  // A dialog of the main window once that is on screen; at start-up, before the main
  // window shows, the name dialog stands alone.
  FormWindow* owner = nullptr;
  if (TForm* main = Application().MainForm(); main && main != &form) {
    FormWindow* m = FindWindow(*main);
    if (m && m->isVisible()) owner = m;
  }
  w->BecomeDialogOf(owner);
  w->setWindowModality(Qt::ApplicationModal);
  // A dialog opens in the middle of the desktop every time it is shown.
  w->CentreOnScreen();
  ShowWindow(*w);
  // Its first button shows at once that Enter presses it.
  w->setAttribute(Qt::WA_KeyboardFocusChange);
  w->FocusControl(form.ActiveControl());

  if (form.ModalResult() == mrNone) {
    QEventLoop loop;
    modal_loops_.push_back({&form, &loop, false});
    loop.exec(QEventLoop::DialogExec);
    modal_loops_.pop_back();
  }
  if (w) w->hide();
  return form.ModalResult();
}

void TQtFrontEnd::RunMainLoop(TForm& mainForm) {
  QPointer<FormWindow> w = EnsureWindow(mainForm);
  if (!w->isVisible()) FormShown(mainForm);
  if (!Application().Terminated()) {
    QEventLoop loop;
    main_loop_ = &loop;
    loop.exec();
    main_loop_ = nullptr;
  }
  if (w) w->hide();
}

void TQtFrontEnd::Deliver(const std::function<void()>& handler) {
  Application().Dispatch(handler);
  EndFinishedLoops();
}

void TQtFrontEnd::EndFinishedLoops() {
  for (ModalLoop& m : modal_loops_) {
    if (m.closing || m.form->ModalResult() == mrNone) continue;
    TForm* form = m.form;
    Application().Dispatch([form] { form->CloseModal(); });
    if (form->ModalResult() == mrNone) continue;
    m.closing = true;
    m.loop->exit(0);
  }
  if (main_loop_ && Application().Terminated()) main_loop_->exit(0);
}

void TQtFrontEnd::TrackFocus(QWidget* old, QWidget* now) {
  // Qt passes the focus of a widget that is being disabled on to the next one of the
  // tab order (undo of the last number: the mode selector); that is no choice of the
  // person's, and the game puts the focus where its next step is instead.
  if (old && !old->isEnabled() && !old->isHidden() && now && now->window() == old->window()) return;
  // The form knows its focused control, as the scripted front end keeps it.
  ControlBinding* b = now ? BindingOf(now) : nullptr;
  if (!b || !b->Control()) return;
  TControl* c = b->Control();
  c->Owner().SetActiveControl(c);
}

void TQtFrontEnd::Announce(const std::string& text) {
  TForm* main = Application().MainForm();
  FormWindow* window = main ? FindWindow(*main) : nullptr;
  if (!window) return;
  constexpr std::size_t kAnnouncers = 8;
  if (announcers_.empty() || !announcers_.front() ||
      announcers_.front()->parentWidget() != window) {
    for (auto& a : announcers_) delete a.data();
    announcers_.clear();
    for (std::size_t k = 0; k < kAnnouncers; ++k)
      announcers_.push_back(new AnnouncerWidget(window));
    next_announcer_ = 0;
  }
  AnnouncerWidget* a = announcers_[next_announcer_];
  next_announcer_ = (next_announcer_ + 1) % kAnnouncers;
  a->Announce(ToQString(text));
}

void TQtFrontEnd::ShowErrorBox(const std::string& message) {
  QWidget* parent = nullptr;
  if (!modal_loops_.empty()) {
    parent = FindWindow(*modal_loops_.back().form);
  } else if (TForm* main = Application().MainForm()) {
    FormWindow* w = FindWindow(*main);
    if (w && w->isVisible()) parent = w;
  }
  // Before the main window, the box has the game's word for an error as its title.
  QString caption = ToQString(messages::kErrorBoxTitle);
  if (TForm* main = Application().MainForm(); main && !main->Caption().empty())
    caption = ToQString(main->Caption());

  QMessageBox box(QMessageBox::Warning, caption, ToQString(message), QMessageBox::Ok, parent);
  box.setWindowIcon(icon_);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace platform::qt
