#pragma once
#include <QIcon>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/application.h"
#include "platform/toolkit/forms.h"

class QEventLoop;
class QWidget;

namespace platform::qt {

class AnnouncerWidget;
class FormWindow;

// The front end a person uses: every form is a Qt window, every control a widget, and
// the person's clicks, keys and close boxes reach the same calls the scripted front end
// makes. Construct it once a QApplication exists.
class TQtFrontEnd : public TFrontEnd {
 public:
  // Every window shows `icon`; by default the card drawn in code.
  TQtFrontEnd();
  explicit TQtFrontEnd(QIcon icon);
  ~TQtFrontEnd() override;
  TQtFrontEnd(const TQtFrontEnd&) = delete;
  TQtFrontEnd& operator=(const TQtFrontEnd&) = delete;

  int RunModal(TForm& form) override;
  void FormShown(TForm& form) override;
  void FormHidden(TForm& form) override;
  void FormDestroyed(TForm& form) override;
  void RunMainLoop(TForm& mainForm) override;
  void ShowErrorBox(const std::string& message) override;
  void Announce(const std::string& text) override;

  // The window of `form`, created on first use. Its widgets carry their controls'
  // names as object names.
  QWidget* Window(TForm& form);

  // Runs the handler of one user event as the application does, then ends whichever
  // event loop that event finished: a modal form that has its result, or the main
  // loop once the application terminates.
  void Deliver(const std::function<void()>& handler);

  const QIcon& Icon() const { return icon_; }

  // Whether the person's last input was a key rather than the mouse: a focus the
  // program moves then shows its frame at once (the card after the name dialog).
  bool KeyboardInUse() const { return keyboard_in_use_; }

 private:
  FormWindow* EnsureWindow(TForm& form);
  FormWindow* FindWindow(const TForm& form) const;
  void ShowWindow(FormWindow& window);
  void EndFinishedLoops();
  void TrackFocus(QWidget* old, QWidget* now);

  struct ModalLoop {
    TForm* form;
    QEventLoop* loop;
    bool closing;  // the close query has let the form close
  };

  QIcon icon_;
  std::unordered_map<const TForm*, QPointer<FormWindow>> windows_;
  // Windows of destroyed forms, waiting for the event loop to delete them.
  std::vector<QPointer<FormWindow>> released_;
  std::vector<ModalLoop> modal_loops_;
  QEventLoop* main_loop_ = nullptr;
  QMetaObject::Connection focus_connection_;
  // Several notifications taken in turn: a screen reader reads one after it has shown,
  // and by then the next announcement (the result after the PC's deciding call) must
  // not have changed its text.
  std::vector<QPointer<AnnouncerWidget>> announcers_;
  std::size_t next_announcer_ = 0;
  bool keyboard_in_use_ = false;
  QObject* input_watch_ = nullptr;
};

}  // namespace platform::qt
