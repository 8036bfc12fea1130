/*
 * Implements the program's side of the page bridge. Each page:: call turns its arguments into ints
 * or C strings and passes them through an EM_JS function into the page's Module.bingoUi.
 * Structured states go over as JSON text built by TJson and parsed on the page's side. NextEvent
 * is the one asynchronous call: it awaits the page's next event and unpacks it from nine ints and
 * an optional heap string into a TEvent. TestSeed and GameClosed read and set page globals.
 */
#include "platform/web/page_bridge.h"

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/system/utf8.h"

namespace {

// The page's own JavaScript, which a C++ formatter would break.
// clang-format off
// Each hands its arguments to the page's side, Module.bingoUi (web_front_end.js).
EM_JS(void, bingo_ui_create_window, (int id, int dialog, const char* form),
      { Module.bingoUi.createWindow(id, dialog !== 0, UTF8ToString(form)); });
// The state arrives as one string and is parsed there, so a whole control or window state costs
// one call.
EM_JS(void, bingo_ui_window_state, (int id, const char* json),
      { Module.bingoUi.windowState(id, JSON.parse(UTF8ToString(json))); });
EM_JS(void, bingo_ui_show_window, (int id), { Module.bingoUi.showWindow(id); });
EM_JS(void, bingo_ui_hide_window, (int id), { Module.bingoUi.hideWindow(id); });
EM_JS(void, bingo_ui_show_modal, (int id), { Module.bingoUi.showModal(id); });
EM_JS(void, bingo_ui_close_modal, (int id), { Module.bingoUi.closeModal(id); });
EM_JS(void, bingo_ui_destroy_window, (int id), { Module.bingoUi.destroyWindow(id); });
EM_JS(void, bingo_ui_create_control, (int window, int id, int kind, const char* name, int z),
      { Module.bingoUi.createControl(window, id, kind, UTF8ToString(name), z); });
// The cells pointer shifted right by 2 is its index into HEAP32; the ints are copied into a
// JavaScript array, so the vector need only live for the call.
EM_JS(void, bingo_ui_make_group,
      (int window, int group, int cursor, const int* cells, int count, int columns, int x, int y,
       int w, int h),
      {
        const ids = Array.from(HEAP32.subarray(cells >> 2, (cells >> 2) + count));
        Module.bingoUi.makeGroup(window, group, cursor, ids, columns, {x, y, w, h});
      });
EM_JS(void, bingo_ui_group_name, (int group, const char* name),
      { Module.bingoUi.groupName(group, UTF8ToString(name)); });
EM_JS(void, bingo_ui_sync_control, (int id, const char* json),
      { Module.bingoUi.syncControl(id, JSON.parse(UTF8ToString(json))); });
EM_JS(void, bingo_ui_focus, (int id), { Module.bingoUi.focus(id); });
EM_JS(void, bingo_ui_set_tab_stops, (int window, int stop, int first, int last),
      { Module.bingoUi.setTabStops(window, stop, first, last); });
EM_JS(void, bingo_ui_show_edit_text, (int id, const char* text, int start, int length),
      { Module.bingoUi.showEditText(id, UTF8ToString(text), start, length); });
EM_JS(int, bingo_ui_leave_window, (int window, int forward),
      { return Module.bingoUi.leaveWindow(window, forward !== 0) ? 1 : 0; });
EM_JS(void, bingo_ui_open_error_box, (int id, const char* caption, const char* message),
      { Module.bingoUi.openErrorBox(id, UTF8ToString(caption), UTF8ToString(message)); });
EM_JS(void, bingo_ui_close_error_box, (int id), { Module.bingoUi.closeErrorBox(id); });
EM_JS(void, bingo_ui_announce, (const char* text),
      { Module.bingoUi.announce(UTF8ToString(text)); });
EM_JS(int, bingo_ui_has_event, (), { return Module.bingoUi.hasEvent() ? 1 : 0; });
EM_JS(void, bingo_ui_clear_events, (), { Module.bingoUi.clearEvents(); });

// The person's next input, its numbers into `fields` and its text (or 0) into `text`.
EM_ASYNC_JS(int, bingo_ui_next_event, (int* fields, char** text), {
  const e = await Module.bingoUi.nextEvent();
  const at = fields >> 2;
  const values = [
    e.win, e.ctl, e.key, (e.shift ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0), e.detail, e.item,
    e.caret, e.start, e.length
  ];
  for (let i = 0; i < values.length; ++i)
    HEAP32[at + i] = (values[i] === undefined ? -1 : values[i]) | 0;
  HEAPU32[text >> 2] = typeof e.text === "string" ? allocateUTF8(e.text) : 0;
  return e.kind;
});

// The page's bingoTestSeed as a number, or -1 when it sets none.
EM_JS(double, bingo_ui_test_seed, (), {
  const seed = globalThis.bingoTestSeed;
  return typeof seed === "number" && Number.isFinite(seed) && seed >= 0 ? Math.floor(seed) : -1;
});
// The game has ended: nothing is left for it to take, and the page says it has closed.
EM_JS(void, bingo_ui_game_closed, (), {
  globalThis.bingoIdle = true;
  if (globalThis.document) document.dispatchEvent(new CustomEvent("bingo-closed"));
});
// clang-format on

}  // namespace

namespace platform::web::page {

void TJson::Key(const char* key) {
  // The first key opens the object with a brace and Text adds the closing one. For example,
  // Add("x", 1).Add("b", true) gives {"x":1,"b":true}, and an empty object gives "{}".
  text_ += text_.empty() ? "{\"" : ",\"";
  text_ += key;
  text_ += "\":";
}

void TJson::Quote(const std::string& raw) {
  // Bytes that are no UTF-8 (a name from a hand-edited file) show as escapes, as the
  // error box shows them, instead of each becoming the same replacement character.
  const std::string value = utf8::IsValid(raw) ? raw : utf8::Printable(raw);
  text_ += '"';
  // Bytes from 0x80 up pass unchanged, since the value is valid UTF-8 by this point.
  for (unsigned char c : value) {
    if (c == '"' || c == '\\') {
      text_ += '\\';
      text_ += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      text_ += escaped;
    } else {
      text_ += static_cast<char>(c);
    }
  }
  text_ += '"';
}

TJson& TJson::Add(const char* key, const std::string& value) {
  Key(key);
  Quote(value);
  return *this;
}

TJson& TJson::Add(const char* key, int value) {
  Key(key);
  text_ += std::to_string(value);
  return *this;
}

TJson& TJson::Add(const char* key, bool value) {
  Key(key);
  text_ += value ? "true" : "false";
  return *this;
}

TJson& TJson::Add(const char* key, const std::vector<std::string>& values) {
  Key(key);
  text_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A comma goes before every element but the first.
    if (i > 0) text_ += ',';
    Quote(values[i]);
  }
  text_ += ']';
  return *this;
}

TJson& TJson::AddNull(const char* key) {
  Key(key);
  text_ += "null";
  return *this;
}

std::string Letters(int id) {
  // As web_front_end.js spells them: base 26, "a" for 0.
  std::string s;
  // The do-while lets 0 still give "a". Trace 27: 27%26 = 1 gives "b" and id becomes 1, which
  // gives another "b", so the result is "bb".
  do {
    s.insert(s.begin(), static_cast<char>('a' + id % 26));
    id /= 26;
  } while (id > 0);
  return s;
}

void CreateWindow(int id, bool dialog, const std::string& formName) {
  bingo_ui_create_window(id, dialog ? 1 : 0, formName.c_str());
}
void WindowState(int id, const std::string& json) { bingo_ui_window_state(id, json.c_str()); }
void ShowWindow(int id) { bingo_ui_show_window(id); }
void HideWindow(int id) { bingo_ui_hide_window(id); }
void ShowModal(int id) { bingo_ui_show_modal(id); }
void CloseModal(int id) { bingo_ui_close_modal(id); }
void DestroyWindow(int id) { bingo_ui_destroy_window(id); }

void CreateControl(int window, int id, TElementKind kind, const std::string& name, int stacking) {
  bingo_ui_create_control(window, id, static_cast<int>(kind), name.c_str(), stacking);
}

void MakeGroup(int window, int group, int cursor, const std::vector<int>& cells, int columns, int x,
               int y, int width, int height) {
  // The page copies the ids out of cells.data() before this call returns.
  bingo_ui_make_group(window, group, cursor, cells.data(), static_cast<int>(cells.size()), columns,
                      x, y, width, height);
}

void GroupName(int group, const std::string& name) { bingo_ui_group_name(group, name.c_str()); }
void SyncControl(int id, const std::string& json) { bingo_ui_sync_control(id, json.c_str()); }
void Focus(int id) { bingo_ui_focus(id); }
void SetTabStops(int window, int stop, int first, int last) {
  bingo_ui_set_tab_stops(window, stop, first, last);
}

void ShowEditText(int id, const std::string& text, int selStart, int selLength) {
  bingo_ui_show_edit_text(id, text.c_str(), selStart, selLength);
}

bool LeaveWindow(int window, bool forward) {
  return bingo_ui_leave_window(window, forward ? 1 : 0) != 0;
}

void OpenErrorBox(int id, const std::string& caption, const std::string& message) {
  bingo_ui_open_error_box(id, caption.c_str(), message.c_str());
}
void CloseErrorBox(int id) { bingo_ui_close_error_box(id); }
void Announce(const std::string& text) { bingo_ui_announce(text.c_str()); }

bool HasEvent() { return bingo_ui_has_event() != 0; }
void ClearEvents() { bingo_ui_clear_events(); }

TEvent NextEvent() {
  // The page writes all nine slots, with -1 for any field the event lacks.
  int fields[9] = {};
  char* text = nullptr;
  TEvent e;
  e.kind = bingo_ui_next_event(fields, &text);
  e.window = fields[0];
  e.control = fields[1];
  // A key the event lacks (-1) becomes 0.
  e.key = static_cast<unsigned short>(fields[2] < 0 ? 0 : fields[2]);
  // The page packs the modifiers as bits: shift 1, ctrl 2, alt 4.
  e.shift = (fields[3] & 1) != 0;
  e.ctrl = (fields[3] & 2) != 0;
  e.alt = (fields[3] & 4) != 0;
  e.detail = fields[4];
  e.item = fields[5];
  e.caret = fields[6];
  e.start = fields[7];
  e.length = fields[8];
  // The page allocated the text on the program's heap with allocateUTF8, so it is copied and then
  // freed here; a null pointer leaves e.text empty.
  if (text) {
    e.text = text;
    std::free(text);
  }
  return e;
}

std::optional<std::uint64_t> TestSeed() {
  const double seed = bingo_ui_test_seed();
  // The page returns -1 for an unset, negative or non-finite seed, and a floored whole number
  // otherwise, so only a negative value maps to nullopt.
  if (seed < 0 || !std::isfinite(seed)) return std::nullopt;
  return static_cast<std::uint64_t>(seed);
}

void GameClosed() { bingo_ui_game_closed(); }

}  // namespace platform::web::page
