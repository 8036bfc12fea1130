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
  try {
    handler();
  } catch (const EAbort&) {
    // The silent abort: a handler ended early on purpose.
  } catch (const std::exception& e) {
    ShowException(e);
  }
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
