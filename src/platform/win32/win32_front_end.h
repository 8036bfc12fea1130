#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/application.h"
#include "platform/toolkit/forms.h"

namespace platform::win32 {

class FrontEndState;

// The front end a Windows player uses: every form is a window of its own and every
// control a Windows control, and the player's clicks, keys and close boxes reach the same
// calls the scripted front end makes. This header keeps windows.h out of the program
// entry; the window system lives in the files of this folder only.
class TWin32FrontEnd : public TFrontEnd {
 public:
  TWin32FrontEnd();
  ~TWin32FrontEnd() override;
  TWin32FrontEnd(const TWin32FrontEnd&) = delete;
  TWin32FrontEnd& operator=(const TWin32FrontEnd&) = delete;

  int RunModal(TForm& form) override;
  void FormShown(TForm& form) override;
  void FormHidden(TForm& form) override;
  void FormDestroyed(TForm& form) override;
  void RunMainLoop(TForm& mainForm) override;
  void ShowErrorBox(const std::string& message) override;
  void Announce(const std::string& text) override;

 private:
  std::unique_ptr<FrontEndState> state_;
};

}  // namespace platform::win32
