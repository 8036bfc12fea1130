#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/application.h"
#include "platform/toolkit/forms.h"

// The front-end contract as tests: every front end (docs/front-ends.md) links these tests
// with a driver of its own, and passes them unchanged.
namespace conformance {

// Plays the user on one front end. Queued actions happen in order, once the front end
// waits for input (in a modal loop or in the main loop), each as a person does it.
class Driver {
 public:
  virtual ~Driver() = default;
  virtual platform::TFrontEnd& FrontEnd() = 0;
  // A left click on the screen at the centre of control `name` of `form`: whatever lies
  // on top there receives it.
  virtual void Click(platform::TForm& form, const std::string& name) = 0;
  // A click on the close box of `form`.
  virtual void CloseBox(platform::TForm& form) = 0;
  // What the front end has told assistive technology so far, in order; nothing where
  // it cannot tell it yet (the Win32 front end has no announcements).
  virtual std::optional<std::vector<std::string>> Announced() { return std::nullopt; }
};

// Each test executable that runs the conformance tests defines this for its front end.
std::unique_ptr<Driver> MakeDriver();

}  // namespace conformance
