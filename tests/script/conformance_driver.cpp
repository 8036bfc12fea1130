// The scripted front end under the front-end conformance tests: clicks and the close
// box are script lines.
#include "conformance/front_end_conformance.h"
#include "platform/script/script_front_end.h"

namespace conformance {
namespace {

class ScriptDriver : public Driver {
 public:
  platform::TFrontEnd& FrontEnd() override { return fe_; }
  void Click(platform::TForm&, const std::string& name) override { fe_.Queue("click " + name); }
  void CloseBox(platform::TForm&) override { fe_.Queue("close"); }
  std::optional<std::vector<std::string>> Announced() override { return fe_.Announcements(); }

 private:
  platform::script::TScriptFrontEnd fe_;
};

}  // namespace

std::unique_ptr<Driver> MakeDriver() { return std::make_unique<ScriptDriver>(); }

}  // namespace conformance
