// bingo-script on any input: each line parses to an action or to a script error, and a
// whole script runs against the real game to its end or to a script error, never to a
// crash or any other exception.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/script/script_action.h"
#include "scratch_dir.h"
#include "script_runner.h"

namespace {

using platform::script::ParseLine;
using platform::script::ScriptAction;
using platform::script::ScriptError;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

bool IsName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

bool SameAction(const ScriptAction& a, const ScriptAction& b) {
  return a.kind == b.kind && a.control == b.control && a.text == b.text && a.index == b.index &&
         a.key == b.key && a.shift.Shift == b.shift.Shift && a.shift.Ctrl == b.shift.Ctrl;
}

void CheckLine(std::string_view line) {
  std::optional<ScriptAction> action;
  try {
    action = ParseLine(line, 1);
  } catch (const ScriptError& e) {
    if (e.message.rfind("line 1: ", 0) != 0) Fail("a script error does not name its line");
    return;
  }
  if (!action) return;
  using Kind = ScriptAction::Kind;
  const bool named = action->kind != Kind::Close && action->kind != Kind::Dump;
  if (named != IsName(action->control)) Fail("an action names no proper control");
  // The line as it is printed reads as the same action (a typed text aside, which keeps
  // the blanks at the end of its line, and so does a pasted one).
  if (action->kind != Kind::Type && action->kind != Kind::Paste) {
    std::optional<ScriptAction> again;
    try {
      again = ParseLine(action->source, 1);
    } catch (const ScriptError&) {
      Fail("a printed action does not parse again");
    }
    if (!again || !SameAction(*action, *again)) Fail("a printed action parses differently");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) CheckLine(line);

  // Every run starts with no record file and no log.
  const std::string& dir = fuzzing::ScratchDir();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
    std::filesystem::remove_all(entry.path(), ignored);

  std::istringstream in(script);
  std::ostringstream out, err;
  bingoscript::Options options;
  options.dir = dir;
  options.seed = 1;
  const int status = bingoscript::Run(options, in, out, err);
  if (status != 0 && status != 1) Fail("unexpected exit status");
  if (status == 1 && err.str().rfind("bingo-script: ", 0) != 0) Fail("an error without a message");
  return 0;
}
