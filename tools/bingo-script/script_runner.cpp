/*
 * Plays the game with a script standing in for a person. Run points the executable path and the
 * file place at the chosen folder, can fix the random seed, and gives the application a script
 * front end that pulls one parsed action at a time from the input. Each action is echoed as "> "
 * and its source, while a Printer listener writes dialogs, error boxes, dumps and announcements to
 * the same transcript.
 */
#include "script_runner.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "platform/script/script_front_end.h"
#include "platform/system/exe_path.h"
#include "platform/system/files_place.h"
#include "platform/system/random.h"
#include "platform/toolkit/application.h"
#include "ui/body/body.h"
#include "ui/sub/sub.h"

namespace bingoscript {

using namespace platform;
using namespace platform::script;

namespace {

// Tells the layouts apart by which named controls the snapshot shows, tested in this order.
const char* LayoutName(const DialogSnapshot& s) {
  if (s.Shows("edtName")) return "name";
  if (s.Shows("btnLeft")) return "question";
  return "notice";
}

class Printer : public ScriptListener {
 public:
  explicit Printer(std::ostream& out) : out_(out) {}

  void DialogOpened(const TForm& form, const DialogSnapshot& s) override {
    out_ << "dialog (" << LayoutName(s) << "):";
    // In reading order: top to bottom, left to right.
    auto controls = s.controls;
    // Sorting by the (Top, Left) pair orders rows first; stable_sort keeps snapshot order for
    // controls at the same place.
    auto place = [&form](const std::string& name) {
      const TControl* c = form.FindControl(name);
      return std::pair(c->Top(), c->Left());
    };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](const auto& a, const auto& b) { return place(a.first) < place(b.first); });
    for (const auto& [name, text] : controls) {
      if (name.rfind("btn", 0) == 0)
        out_ << " [" << text << "]";
      else
        out_ << " \"" << text << "\"";
    }
    out_ << "\n" << std::flush;
  }
  void ErrorBox(const std::string& message) override {
    out_ << "error box: " << message << "\n" << std::flush;
  }
  void Dumped(const std::string& dump) override { out_ << dump << std::flush; }
  void Announced(const std::string& text) override { out_ << "announced: " << text << "\n"; }
  void ActionApplied(const ScriptAction&) override { out_ << std::flush; }

 private:
  std::ostream& out_;
};

}  // namespace

int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  // An empty dir becomes ".", and a slash is appended, so "out" gives "out/bingo" as the
  // executable path.
  std::string dir = options.dir.empty() ? "." : options.dir;
  if (dir.back() != '/') dir += '/';
  SetExeFullPathOverride(dir + "bingo");
  SetFilesPlace(options.per_user ? TFilesPlace::PerUser : TFilesPlace::BesideExecutable);
  // A seed of 0 is still fixed, because the test is whether the optional holds a value.
  if (options.seed) FixSeed(*options.seed);

  int lineNumber = 0;
  auto source = [&]() -> std::optional<ScriptAction> {
    std::string line;
    while (std::getline(in, line)) {
      // Counts every line read, including those ParseLine yields no action for, so errors cite the
      // script's own line.
      ++lineNumber;
      if (auto a = ParseLine(line, lineNumber)) {
        out << "> " << a->source << "\n";
        return a;
      }
    }
    return std::nullopt;
  };

  TScriptFrontEnd frontEnd(source);
  Printer printer(out);
  frontEnd.SetListener(&printer);
  Application().Reset();
  Application().SetFrontEnd(&frontEnd);
  int status = 0;
  try {
    // As the game starts: the files' folder held, or refused with the error box.
    Application().Dispatch(OpenFilesDir);
    auto body = ui::CreateMainWindow();
    Application().Run();
    if (Application().Terminated()) {
      out << "program ended\n";
      // Any action still left once the program has ended is echoed and then turned into a script
      // error.
      if (auto extra = source())
        throw ScriptError{"line " + std::to_string(extra->line) +
                          ": the program has ended: " + extra->source};
    }
  } catch (const ScriptError& e) {
    out << std::flush;
    err << "bingo-script: " << e.message << "\n";
    status = 1;
  }
  out << std::flush;
  // The front end is a local, so it is detached before it goes out of scope and the application is
  // reset for a later Run.
  Application().SetFrontEnd(nullptr);
  Application().Reset();
  return status;
}

}  // namespace bingoscript
