#include "platform/toolkit/application.h"

#include <stdexcept>

#include "platform/system/errors.h"
#include "platform/system/utf8.h"
#include "platform/toolkit/forms.h"

namespace platform {

TApplication& Application() {
  static TApplication app;
  return app;
}

TFrontEnd& TApplication::FrontEnd() const {
  if (!front_end_) throw std::logic_error("no front end is installed");
  return *front_end_;
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  {
    // Also when something that is no error of the program (a script's own failure)
    // unwinds through here.
    struct Depth {
      int& d;
      ~Depth() { --d; }
    } depth{++depth_};
    try {
      handler();
    } catch (const EAbort&) {
      // The silent abort: a handler ended early on purpose.
    } catch (const std::exception& e) {
      ShowException(e);
    }
  }
  if (depth_ == 0) Idle();
}

void TApplication::Idle() {
  if (!OnIdle) return;
  try {
    OnIdle();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TApplication::Announce(const std::string& text) {
  if (front_end_) front_end_->Announce(text);
}

void TApplication::ShowException(const std::exception& e) {
  // A message can carry bytes that are no UTF-8: a path's name in another encoding, a
  // system's reason in its locale's. The box shows them as escapes it can draw.
  FrontEnd().ShowErrorBox(utf8::Printable(e.what()));
}

void TApplication::Run() {
  if (!main_form_) return;
  main_form_->Show();
  if (!terminated_) FrontEnd().RunMainLoop(*main_form_);
}

void TApplication::Reset() {
  main_form_ = nullptr;
  terminated_ = false;
}

}  // namespace platform
