#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/application.h"
#include "platform/toolkit/forms.h"

namespace platform::web {

class FormWindow;
namespace page {
struct TEvent;
}

// The front end in a web page: every form is a window of the page's document (a modal
// one a modal dialog), every control an element, and what the person does there reaches
// the same calls the other front ends make. The page never calls into the program: its
// events wait in a queue, and the program takes them one at a time where it waits for
// the person (RunModal, RunMainLoop, the error box), suspended meanwhile.
class TWebFrontEnd : public TFrontEnd {
 public:
  TWebFrontEnd();
  ~TWebFrontEnd() override;
  TWebFrontEnd(const TWebFrontEnd&) = delete;
  TWebFrontEnd& operator=(const TWebFrontEnd&) = delete;

  int RunModal(TForm& form) override;
  void FormShown(TForm& form) override;
  void FormHidden(TForm& form) override;
  void FormDestroyed(TForm& form) override;
  void RunMainLoop(TForm& mainForm) override;
  void ShowErrorBox(const std::string& message) override;
  void Announce(const std::string& text) override;

  // Runs each time the front end is about to wait for the person while nothing waits in
  // the page's queue; says whether it did something. Tests play the person here.
  void SetBeforeWait(std::function<bool()> act) { before_wait_ = std::move(act); }

  // The ids of the page's elements: a form's window, its client area, a control's
  // element; empty while there is none.
  std::string WindowElementId(const TForm& form) const;
  std::string ClientElementId(const TForm& form) const;
  std::string ControlElementId(const TControl& control) const;

 private:
  struct ModalLoop {
    TForm* form;
    bool closing;  // the close query has let the form close
  };

  FormWindow* FindWindow(const TForm& form) const;
  FormWindow* WindowById(int id) const;
  FormWindow& EnsureWindow(TForm& form, bool dialog);
  page::TEvent NextEvent();
  // Whether `form` takes input now: the innermost modal form, else a form on screen.
  bool TakesInput(const TForm& form) const;
  void Handle(const page::TEvent& e);
  void HandleKey(FormWindow& window, const page::TEvent& e);
  void EndFinishedLoops();
  void UpdateTabStops();
  // The window that takes input gets its focused control's focus back.
  void FocusInputWindow();

  std::vector<std::unique_ptr<FormWindow>> windows_;
  std::vector<ModalLoop*> modal_loops_;
  std::vector<int> error_boxes_;
  std::function<bool()> before_wait_;
};

}  // namespace platform::web
