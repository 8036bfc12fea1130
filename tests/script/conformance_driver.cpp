// The scripted front end under the front-end conformance tests: clicks, keys and the
// close box are script lines.
#include "conformance/front_end_conformance.h"
#include "platform/script/script_front_end.h"

namespace conformance {
namespace {

// Turns a virtual key into the word a "key" script line takes; any key outside the listed cases
// comes out as "Backspace".
std::string KeyName(unsigned short key) {
  switch (key) {
    case platform::VK_RETURN:
      return "Enter";
    case platform::VK_SPACE:
      return "Space";
    case platform::VK_TAB:
      return "Tab";
    case platform::VK_LEFT:
      return "Left";
    case platform::VK_RIGHT:
      return "Right";
    case platform::VK_UP:
      return "Up";
    case platform::VK_DOWN:
      return "Down";
    case platform::VK_HOME:
      return "Home";
    case platform::VK_END:
      return "End";
    case platform::VK_ESCAPE:
      return "Escape";
    default:
      return "Backspace";
  }
}

// Each user action becomes a script line queued on its own scripted front end, and each query is
// answered from that front end's record. Cannot() returns the checks listed in kCannot.
class ScriptDriver : public Driver {
 public:
  platform::TFrontEnd& FrontEnd() override { return fe_; }
  // The form argument is not used: a script line names only a control, never its form.
  void Click(platform::TForm&, const std::string& name) override { fe_.Queue("click " + name); }
  void CloseBox(platform::TForm&) override { fe_.Queue("close"); }
  std::optional<std::vector<std::string>> Announced() override { return fe_.Announcements(); }
  // DoubleClick and QuickClicks queue nothing; kCannot lists DoubleClick.
  void DoubleClick(platform::TForm&, const std::string&) override {}
  void QuickClicks(platform::TForm&, const std::string&, const std::string&) override {}
  // A key on the form's name goes where its focus is, through the form's keyboard model.
  void Key(platform::TForm& form, unsigned short key) override {
    // Unlike clicks, a key line names the form itself. For example, VK_TAB on a form named "frmX"
    // queues "key frmX Tab".
    fe_.Queue("key " + form.Name() + " " + KeyName(key));
  }
  // These three queries return std::nullopt instead of an answer; the matching checks appear in
  // kCannot.
  std::optional<bool> PaintsBackgroundOnly(platform::TForm&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<bool> DrawnAlike(platform::TForm&, const std::string&,
                                 const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> AccessibleTexts(platform::TForm&, const std::string&) override {
    return std::nullopt;
  }
  // A window is open while the front end's dump of the open windows lists it.
  std::optional<bool> OnScreen(platform::TForm& form) override {
    // The leading newline lets a name at the very start of the dump match too. A name then matches
    // only at the start of a line and only when a space and a quote follow it, so "frm" is found
    // neither inside "xfrm" nor as the start of "frmBody".
    const std::string dump = std::string("\n").append(fe_.Dump());
    return dump.find(std::string("\n").append(form.Name()).append(" \"")) != std::string::npos;
  }
  // Its error box is the record it keeps.
  std::optional<std::vector<std::string>> ErrorBoxesRead() override { return fe_.ErrorBoxes(); }
  std::span<const Inability> Cannot() const override { return kCannot; }

 private:
  // Each entry pairs a check with the reason this front end cannot perform it.
  static constexpr Inability kCannot[] = {
      {Check::DoubleClick, "a script has no double-click: each click is a line of its own"},
      {Check::InputToACoveredWindow,
       "a script line can only name a control of the innermost form, which is the rule "
       "itself"},
      {Check::Drawing, "the scripted front end draws nothing"},
      {Check::Placement,
       "the scripted front end places nothing: a control is where its bounds say"},
      {Check::Accessibility, "the scripted front end has no assistive technology to tell"},
      {Check::LatticeTables, "the scripted front end has no assistive technology to tell"},
      {Check::ErrorBox,
       "the scripted front end's error box is an entry of its record (ErrorBoxes()), with "
       "nothing to press or to keep input from: only its message is checked"},
  };
  // Every queued line and every query goes through this one front end.
  platform::script::TScriptFrontEnd fe_;
};

}  // namespace

std::unique_ptr<Driver> MakeDriver() { return std::make_unique<ScriptDriver>(); }

}  // namespace conformance
