/*
 * Turns one line of script text into a ScriptAction. ParseLine trims the line, skips blank lines
 * and "#" comments, checks the UTF-8, then reads the verb with NextWord and the operands that verb
 * takes. Every refused name, key, number or leftover word goes through Fail, which throws
 * ScriptError with the line number and the trimmed line, so a caller gets an action, nothing, or
 * that exception. Type and paste read their text from the untrimmed line so that its blanks
 * survive.
 */
#include "platform/script/script_action.h"

#include <charconv>
#include <vector>

#include "platform/system/utf8.h"

namespace platform::script {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Line ends are stripped along with blanks, so a line read with its "\r\n" still trims down to its
// words.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Splits off the next word; `rest` keeps what follows, leading blanks removed.
std::string_view NextWord(std::string_view& rest) {
  // Only spaces and tabs end a word: "select rg 2" yields "select" and leaves "rg 2" in `rest`.
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  return word;
}

[[noreturn]] void Fail(int line, std::string_view source, const std::string& why) {
  throw ScriptError{"line " + std::to_string(line) + ": " + why + ": " + std::string(source)};
}

// A name is 1 to 64 ASCII letters, digits or underscores, so the empty word left at the end of a
// line is refused too.
bool IsName(std::string_view w) {
  if (w.empty() || w.size() > 64) return false;
  for (char c : w)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

struct NamedKey {
  std::string_view name;
  unsigned short key;
};
inline constexpr NamedKey kKeys[] = {
    {"Enter", VK_RETURN}, {"Space", VK_SPACE}, {"Escape", VK_ESCAPE}, {"Backspace", VK_BACK},
    {"Tab", VK_TAB},      {"Up", VK_UP},       {"Down", VK_DOWN},     {"Left", VK_LEFT},
    {"Right", VK_RIGHT},  {"Home", VK_HOME},   {"End", VK_END},
};

std::optional<unsigned short> KeyNamed(std::string_view name) {
  for (const auto& k : kKeys)
    if (k.name == name) return k.key;
  return std::nullopt;
}

// The key names in table order, joined with ", ", for the error message that lists the keys
// allowed.
std::string KeyNames() {
  std::string out;
  for (const auto& k : kKeys) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

}  // namespace

std::optional<ScriptAction> ParseLine(std::string_view raw, int lineNumber) {
  std::string_view line = Trim(raw);
  if (line.empty() || line.front() == '#') return std::nullopt;
  // The message for this one carries no source text.
  if (!utf8::IsValid(line)) Fail(lineNumber, "", "not valid UTF-8");

  ScriptAction a;
  a.line = lineNumber;
  a.source = std::string(line);
  std::string_view rest = line;
  std::string_view verb = NextWord(rest);

  // Each call consumes the next word of `rest` and fails unless it is a valid name.
  auto need_name = [&]() {
    std::string_view name = NextWord(rest);
    if (!IsName(name)) Fail(lineNumber, line, "expected a control name");
    return std::string(name);
  };
  // Any word left after an action's operands is refused rather than ignored.
  auto need_end = [&]() {
    if (!rest.empty()) Fail(lineNumber, line, "unexpected text after the action");
  };

  if (verb == "click") {
    a.kind = ScriptAction::Kind::Click;
    a.control = need_name();
    need_end();
  } else if (verb == "select") {
    a.kind = ScriptAction::Kind::Select;
    a.control = need_name();
    std::string_view n = NextWord(rest);
    // The number must be the whole word and not negative: "2x" stops from_chars early and "-1"
    // parses but is below zero. The upper bound is not checked here.
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), a.index);
    if (n.empty() || ec != std::errc() || p != n.data() + n.size() || a.index < 0)
      Fail(lineNumber, line, "expected an item number");
    need_end();
  } else if (verb == "type" || verb == "paste") {
    a.kind = verb == "type" ? ScriptAction::Kind::Type : ScriptAction::Kind::Paste;
    // The text is the rest of the line after one blank, exactly as written: blanks
    // before and after it are typed too.
    std::string_view raw_rest = raw;
    // The text is taken from `raw`, not the trimmed line, so trailing blanks stay in it; only
    // line-end characters are dropped.
    while (!raw_rest.empty() && (raw_rest.back() == '\r' || raw_rest.back() == '\n'))
      raw_rest.remove_suffix(1);
    // Only blanks and line ends come before the verb in `raw`, so its first occurrence is the verb
    // itself.
    std::size_t at = raw_rest.find(verb);
    raw_rest.remove_prefix(at + verb.size());
    while (!raw_rest.empty() && IsBlank(raw_rest.front())) raw_rest.remove_prefix(1);
    std::size_t name_end = 0;
    while (name_end < raw_rest.size() && !IsBlank(raw_rest[name_end])) ++name_end;
    a.control = std::string(raw_rest.substr(0, name_end));
    if (!IsName(a.control)) Fail(lineNumber, line, "expected a control name");
    raw_rest.remove_prefix(name_end);
    // Exactly one separator after the name is dropped: "type ed  ab " gives the text " ab ".
    if (!raw_rest.empty()) raw_rest.remove_prefix(1);
    a.text = std::string(raw_rest);
  } else if (verb == "key") {
    a.kind = ScriptAction::Kind::Key;
    a.control = need_name();
    std::string_view k = NextWord(rest);
    if (auto key = KeyNamed(k))
      a.key = *key;
    else
      Fail(lineNumber, line, "expected a key: " + KeyNames());
    // Modifiers may come in any order and may repeat; each one only sets its flag.
    while (!rest.empty()) {
      std::string_view mod = NextWord(rest);
      if (mod == "shift")
        a.shift.Shift = true;
      else if (mod == "ctrl")
        a.shift.Ctrl = true;
      else
        Fail(lineNumber, line, "expected shift or ctrl");
    }
  } else if (verb == "close") {
    a.kind = ScriptAction::Kind::Close;
    need_end();
  } else if (verb == "dump") {
    a.kind = ScriptAction::Kind::Dump;
    need_end();
  } else {
    Fail(lineNumber, line, "unknown action");
  }
  return a;
}

}  // namespace platform::script
