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
  // Two quick left clicks at the centre of control `name`, as the system reports them.
  virtual void DoubleClick(platform::TForm& form, const std::string& name) = 0;
  // A key pressed and released (a Windows key code: VK_RETURN, VK_LEFT, ...) while
  // `form` is the window in front: it reaches whatever has the focus there.
  virtual void Key(platform::TForm& form, unsigned short key) = 0;

  // What the person's senses and the system's assistive technology get from a control
  // of a form on screen. Nothing, where this front end's driver cannot tell (the
  // reason is then in Cannot()).
  // Whether the control's area holds one colour only: no text, no frame was drawn.
  virtual std::optional<bool> PaintsBackgroundOnly(platform::TForm& form,
                                                   const std::string& name) = 0;
  // Whether two controls of the same size draw the same pixels.
  virtual std::optional<bool> DrawnAlike(platform::TForm& form, const std::string& first,
                                         const std::string& second) = 0;
  // The texts assistive technology is given for the control, run together.
  virtual std::optional<std::string> AccessibleTexts(platform::TForm& form,
                                                     const std::string& name) = 0;

  // The changes of the control's visibility told to assistive technology since the
  // last call, in order, each as what the control now is (true: visible).
  virtual std::optional<std::vector<bool>> VisibilityTold(platform::TForm& /*form*/,
                                                          const std::string& /*name*/) {
    return std::nullopt;
  }

  // What the front end has told assistive technology so far, in order (nothing where
  // Cannot(Check::Announcements) says why not).
  virtual std::optional<std::vector<std::string>> Announced() { return std::nullopt; }

  // The checks a front end's driver cannot make, and why: the suite shows the reason
  // instead of passing over them in silence.
  enum class Check { DoubleClick, InputToACoveredWindow, Drawing, Accessibility, Announcements };
  virtual std::string Cannot(Check /*check*/) const { return {}; }
};

// Each test executable that runs the conformance tests defines this for its front end.
std::unique_ptr<Driver> MakeDriver();

}  // namespace conformance
