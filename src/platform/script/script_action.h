#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/toolkit/controls.h"

namespace platform::script {

// One scripted user action, as a line of a script names it.
struct ScriptAction {
  enum class Kind { Click, Select, Type, Paste, Key, Close, Dump };
  Kind kind = Kind::Dump;
  std::string control;     // Click, Select, Type, Paste, Key
  std::string text;        // Type, Paste
  int index = 0;           // Select
  unsigned short key = 0;  // Key: a VK_ code
  TShiftState shift;       // Key
  int line = 0;            // where it came from, for messages
  std::string source;      // the line as written
};

// A script line that cannot be read, or an action that cannot apply. It is not a
// std::exception on purpose: the application reports those in the error box, while
// this one must stop the script and reach its runner.
struct ScriptError {
  std::string message;
};

// Parses one line: an action, nothing for a blank line or a comment, or ScriptError.
//   click NAME | select NAME N | type NAME TEXT | paste NAME TEXT | key NAME KEY [shift]
//   [ctrl] | close | dump | # comment
// KEY is Enter, Space, Escape, Backspace, Tab, Up, Down, Left, Right, Home or End. A key
// sent to a form's name (key frmBody Down) goes where the keyboard focus is, as a
// person's key press does; one sent to a control's name focuses that control first.
std::optional<ScriptAction> ParseLine(std::string_view line, int lineNumber);

}  // namespace platform::script
