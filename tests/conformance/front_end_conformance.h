#pragma once
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/toolkit/application.h"
#include "platform/toolkit/colors.h"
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

  // Where assistive technology places a cell: its row and column (from 0) in the table
  // it is a child of, the table's size and its name. Row and column -1 where the control
  // is in no table.
  struct TablePlace {
    int row = -1;
    int column = -1;
    int rows = 0;
    int columns = 0;
    std::string table;
    bool operator==(const TablePlace&) const = default;
  };
  virtual std::optional<TablePlace> TablePlaceOf(platform::TForm& /*form*/,
                                                 const std::string& /*name*/) {
    return std::nullopt;
  }

  // What the front end has told assistive technology so far, in order.
  virtual std::optional<std::vector<std::string>> Announced() { return std::nullopt; }

  // Whether the form's window is on screen now (the scripted front end: whether its
  // record of the open windows holds it).
  virtual std::optional<bool> OnScreen(platform::TForm& form) = 0;

  // Two quick left presses, the first at the centre of control `first`, the second at
  // the centre of `second`, as quick as the presses of a double-click.
  virtual void QuickClicks(platform::TForm& form, const std::string& first,
                           const std::string& second) = 0;

  // Where the control is drawn: client pixels of the form at 96 dpi.
  struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Bounds&) const = default;
  };
  virtual std::optional<Bounds> DrawnBounds(platform::TForm& /*form*/,
                                            const std::string& /*name*/) {
    return std::nullopt;
  }
  // The colours of the control's drawing, the one of the most pixels first, then every
  // other colour that at least a few pixels have.
  virtual std::optional<std::vector<platform::TColor>> ColoursDrawn(platform::TForm& /*form*/,
                                                                    const std::string& /*name*/) {
    return std::nullopt;
  }

  // The front end's own error box, once it is on screen: reads its message and closes it
  // by a click on its OK button or by Enter. Queued, like a click.
  virtual void CloseErrorBox(bool /*by_enter*/) {}
  // The messages of the error boxes CloseErrorBox found, in order.
  virtual std::optional<std::vector<std::string>> ErrorBoxesRead() { return std::nullopt; }

  // The checks a front end's driver cannot make. Each driver declares them once, in one
  // table of its own that Cannot() returns (empty when it can make them all); the suite
  // prints each reason as a [ CANNOT   ] line where the check would be, never passing
  // over it in silence.
  enum class Check {
    DoubleClick,            // DoubleClick, QuickClicks
    InputToACoveredWindow,  // a click or close box on a form under a dialog
    Drawing,                // PaintsBackgroundOnly, ColoursDrawn
    Placement,              // DrawnBounds
    Accessibility,          // AccessibleTexts, VisibilityTold
    Announcements,          // Announced
    ErrorBox,               // CloseErrorBox, ErrorBoxesRead: the front end's own box
    LatticeTables,          // TablePlaceOf a lattice of labels no cursor walks
  };
  struct Inability {
    Check check;
    const char* why;
    // Where it holds only sometimes (the browser's page outside its runner): when.
    bool (*holds)() = nullptr;
  };
  virtual std::span<const Inability> Cannot() const = 0;
};

// Each test executable that runs the conformance tests defines this for its front end.
std::unique_ptr<Driver> MakeDriver();

// Why `driver` cannot make `check`, from its table; empty when it can.
std::string CannotSay(const Driver& driver, Driver::Check check);

// For ColoursDrawn, from each colour's count of pixels: the colour of the most pixels
// first, then those of at least a few pixels (a stray pixel of smoothing between two
// colours is no colour drawn).
std::vector<platform::TColor> MostUsedFirst(const std::map<platform::TColor, int>& count);

}  // namespace conformance
