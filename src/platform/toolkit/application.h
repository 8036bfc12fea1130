#pragma once
#include <exception>
#include <functional>
#include <string>

#include "platform/toolkit/controls.h"

namespace platform {

class TForm;

// What shows forms to a user and takes their input: a window system (Qt on Linux,
// Win32 on Windows, a web page's elements in the browser), or a script of actions for
// tests and tools; each in a folder of its own under src/platform. The contract a front
// end keeps is written in docs/front-ends.md: every input through Application().Dispatch,
// a modal loop ended by the form's modal result once its close query allows it, the main
// loop by Terminated(), and clicks landing on TForm::ControlAt. tests/conformance checks
// it for every front end.
class TFrontEnd {
 public:
  virtual ~TFrontEnd() = default;
  // Shows `form` modally, runs a loop until its modal result is set and TForm::CloseModal
  // lets it stand, hides the form and returns the result.
  virtual int RunModal(TForm& form) = 0;
  virtual void FormShown(TForm& form) = 0;
  virtual void FormHidden(TForm& form) = 0;
  virtual void FormDestroyed(TForm& /*form*/) {}
  // Runs the event loop until the application terminates.
  virtual void RunMainLoop(TForm& mainForm) = 0;
  // The standard error box: modal, with the message and an OK button.
  virtual void ShowErrorBox(const std::string& message) = 0;
  // Tells assistive technology something that happened (the PC's call), to be spoken
  // whatever has the focus.
  virtual void Announce(const std::string& /*text*/) {}
};

// Runs each user event's handler to its end. EAbort ends a handler silently; any
// other exception is shown in the error box and the program goes on.
class TApplication {
 public:
  void SetFrontEnd(TFrontEnd* fe) { front_end_ = fe; }
  TFrontEnd& FrontEnd() const;
  bool HasFrontEnd() const { return front_end_ != nullptr; }

  // Runs one handler as the event loop does; after the outermost one, Idle.
  void Dispatch(const std::function<void()>& handler);
  void ShowException(const std::exception& e);

  // Runs whenever the program is about to wait for the user: after each outermost
  // handler, and as a modal form opens. The main window sets the focus and the texts
  // for assistive technology here.
  TNotifyEvent OnIdle;
  void Idle();
  // Passes `text` to the front end's assistive-technology announcement.
  void Announce(const std::string& text);

  // The main form: created by the program entry, shown by Run.
  void SetMainForm(TForm* form) { main_form_ = form; }
  TForm* MainForm() const { return main_form_; }
  // Shows the main form and runs the event loop until it closes.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Forgets the main form and the end of the loop: a test that starts another main
  // window in the same process calls it first.
  void Reset();

 private:
  TFrontEnd* front_end_ = nullptr;
  TForm* main_form_ = nullptr;
  bool terminated_ = false;
  int depth_ = 0;
};

TApplication& Application();

}  // namespace platform
