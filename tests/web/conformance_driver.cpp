// The browser front end under the front-end conformance tests. Each action is played
// when the front end waits for input, as DOM events dispatched at what the browser finds
// where a person's input would land: mousedown, mouseup and click (with the count of the
// presses) at the element document.elementFromPoint gives for the control's centre, a
// click on the window's close box, keydown and keyup at document.activeElement. What a
// control draws is read from a screenshot of its box, and what assistive technology is
// told from the element and from Chromium's own accessibility tree, both taken by the
// runner (run_in_chromium.mjs) over its DevTools protocol.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "conformance/front_end_conformance.h"
#include "platform/web/web_front_end.h"

namespace conformance {
namespace {

// The page's own JavaScript, which a C++ formatter would break.
// clang-format off
// Presses at client point x, y of the window's client area `client`: `clicks` presses
// (a double-click has two, and its dblclick after them).
EM_JS(void, bingo_test_click_at, (const char* client, int x, int y, int clicks), {
  const area = document.getElementById(UTF8ToString(client));
  if (!area) return;
  const box = area.getBoundingClientRect();
  const cx = box.left + x, cy = box.top + y;
  const target = document.elementFromPoint(cx, cy);
  if (!target) return;
  const mouse = (type, detail, buttons) => target.dispatchEvent(new MouseEvent(type, {
    bubbles : true,
    cancelable : true,
    composed : true,
    view : window,
    clientX : cx,
    clientY : cy,
    screenX : cx,
    screenY : cy,
    button : 0,
    buttons,
    detail
  }));
  for (let press = 1; press <= clicks; ++press) {
    mouse("mousedown", press, 1);
    mouse("mouseup", press, 0);
    mouse("click", press, 0);
  }
  if (clicks === 2) mouse("dblclick", 2, 0);
});

// One press at point x, y of the last element `selector` finds (at its middle where x is
// -1), on what the browser finds there, its click counted `detail` by the browser (2: the
// second of two quick presses). A window's client area, its close box, the OK button of
// the error box in front.
EM_JS(void, bingo_test_press_at, (const char* selector, int x, int y, int detail), {
  const all = document.querySelectorAll(UTF8ToString(selector));
  const area = all[all.length - 1];
  if (!area) return;
  const box = area.getBoundingClientRect();
  const cx = x < 0 ? box.left + box.width / 2 : box.left + x;
  const cy = x < 0 ? box.top + box.height / 2 : box.top + y;
  const target = document.elementFromPoint(cx, cy);
  if (!target) return;
  for (const type of["mousedown", "mouseup", "click"]) {
    target.dispatchEvent(new MouseEvent(type, {
      bubbles : true,
      cancelable : true,
      composed : true,
      view : window,
      clientX : cx,
      clientY : cy,
      screenX : cx,
      screenY : cy,
      button : 0,
      buttons : type === "mousedown" ? 1 : 0,
      detail
    }));
  }
});

// 1 when the window's element is shown on the page, 0 when not or when there is none.
EM_JS(int, bingo_test_on_screen, (const char* window_id), {
  const root = document.getElementById(UTF8ToString(window_id));
  if (!root || !root.isConnected) return 0;
  return root.checkVisibility() && root.getClientRects().length > 0 ? 1 : 0;
});

// The element's box in the client area `client`, as left, top, width, height in CSS
// pixels (96 to the inch); null when either is missing.
EM_JS(char*, bingo_test_box, (const char* client, const char* id), {
  const area = document.getElementById(UTF8ToString(client));
  const e = document.getElementById(UTF8ToString(id));
  if (!area || !e) return 0;
  const a = area.getBoundingClientRect(), r = e.getBoundingClientRect();
  return allocateUTF8([ r.left - a.left, r.top - a.top, r.width, r.height ]
                          .map((v) => Math.round(v)).join(" "));
});

// The colours of the element's box on screen as "RRGGBB count" lines; null when there is
// none.
EM_ASYNC_JS(char*, bingo_test_colours, (const char* id), {
  const e = document.getElementById(UTF8ToString(id));
  if (!e || typeof globalThis.bingoTestScreenshotColours !== "function") return 0;
  const r = e.getBoundingClientRect();
  const left = Math.ceil(r.left), top = Math.ceil(r.top);
  const clip =
      {x : left, y : top, width : Math.floor(r.right) - left, height : Math.floor(r.bottom) - top};
  if (clip.width <= 0 || clip.height <= 0) return 0;
  const counts = await globalThis.bingoTestScreenshotColours(clip);
  return allocateUTF8(counts.map(([ rgb, n ]) => rgb + " " + n).join(String.fromCharCode(10)));
});

// The message of the error box in front; null when no box is open.
EM_JS(char*, bingo_test_error_box_message, (), {
  const boxes = [...document.querySelectorAll(".bingo-errorbox") ].filter((b) => b.open);
  const box = boxes[boxes.length - 1];
  if (!box) return 0;
  const message = box.querySelector(".bingo-errorbox-message");
  return allocateUTF8(message ? message.textContent : "");
});

// A key pressed and released where the focus is.
EM_JS(void, bingo_test_key, (const char* key), {
  const target = document.activeElement || document.body;
  const name = UTF8ToString(key);
  for (const type of["keydown", "keyup"]) {
    target.dispatchEvent(new KeyboardEvent(
        type, {key : name, bubbles : true, cancelable : true, composed : true, view : window}));
  }
});

EM_JS(int, bingo_test_has_screenshots, (),
      { return typeof globalThis.bingoTestScreenshotUniform === "function" ? 1 : 0; });

// 1 when the element's box on screen is one colour, 0 when not, -1 when there is none.
EM_ASYNC_JS(int, bingo_test_uniform, (const char* id), {
  const e = document.getElementById(UTF8ToString(id));
  if (!e || typeof globalThis.bingoTestScreenshotUniform !== "function") return -1;
  const r = e.getBoundingClientRect();
  const left = Math.ceil(r.left), top = Math.ceil(r.top);
  const clip =
      {x : left, y : top, width : Math.floor(r.right) - left, height : Math.floor(r.bottom) - top};
  if (clip.width <= 0 || clip.height <= 0) return -1;
  return (await globalThis.bingoTestScreenshotUniform(clip)) ? 1 : 0;
});

// 1 when the two elements' boxes on screen show the same pixels, 0 when not, -1 when
// either is missing.
EM_ASYNC_JS(int, bingo_test_alike, (const char* first, const char* second), {
  const clips = [];
  for (const id of [UTF8ToString(first), UTF8ToString(second)]) {
    const e = document.getElementById(id);
    if (!e || typeof globalThis.bingoTestScreenshotsAlike !== "function") return -1;
    const r = e.getBoundingClientRect();
    const left = Math.ceil(r.left), top = Math.ceil(r.top);
    const clip =
        {x : left, y : top, width : Math.floor(r.right) - left, height : Math.floor(r.bottom) - top};
    if (clip.width <= 0 || clip.height <= 0) return -1;
    clips.push(clip);
  }
  return (await globalThis.bingoTestScreenshotsAlike(clips[0], clips[1])) ? 1 : 0;
});

// Every text assistive technology can get of the element: its name and description as
// the document gives them, its text, and what Chromium's accessibility tree holds for it
// and everything inside it. Null when there is no such element.
EM_ASYNC_JS(char*, bingo_test_accessible_texts, (const char* id), {
  const e = document.getElementById(UTF8ToString(id));
  if (!e) return 0;
  const texts = [];
  for (const name of["aria-label", "aria-description", "title", "alt", "aria-valuetext"]) {
    for (const n of[e, ... e.querySelectorAll("*")]) {
      if (n.hasAttribute(name)) texts.push(n.getAttribute(name));
    }
  }
  for (const name of["aria-labelledby", "aria-describedby"]) {
    for (const n of[e, ... e.querySelectorAll("*")]) {
      for (const ref of(n.getAttribute(name) || "").split(" ").filter((s) => s)) {
        const target = document.getElementById(ref);
        if (target) texts.push(target.textContent);
      }
    }
  }
  texts.push(e.textContent);
  if (typeof globalThis.bingoTestAccessibleTexts === "function")
    texts.push(...(await globalThis.bingoTestAccessibleTexts(e.id)));
  return allocateUTF8(texts.join("\n"));
});

// The element's visibility changes since the last call, as "0" (hidden) and "1" (shown),
// each a change of its hidden attribute, which takes it out of the page's rendering and
// so out of Chromium's accessibility tree, or back. The first call starts watching.
EM_JS(char*, bingo_test_visibility_told, (const char* id), {
  const key = UTF8ToString(id);
  const e = document.getElementById(key);
  if (!e) return 0;
  const watches =
      globalThis.bingoTestVisibilityWatches || (globalThis.bingoTestVisibilityWatches = new Map());
  let watch = watches.get(key);
  if (!watch || watch.element !== e) {
    const observer = new MutationObserver(() => {});
    observer.observe(e,
                     {attributes : true, attributeFilter : ["hidden"], attributeOldValue : true});
    watches.set(key, {element : e, observer, shown : !e.hidden});
    return allocateUTF8("");
  }
  const records = watch.observer.takeRecords();
  let told = "";
  records.forEach((record, i) => {
    // What the attribute became: the next record's old value, or what it is now.
    const after = i + 1 < records.length ? records[i + 1].oldValue !== null : e.hidden;
    if (!after !== watch.shown) {
      watch.shown = !after;
      told += watch.shown ? "1" : "0";
    }
  });
  return allocateUTF8(told);
});

// The element's place in the grid it is a cell of, as the page gives it to assistive
// technology: its row among the grid's rows, its column among its row's cells, the
// grid's rows and columns, and the grid's name, one a line; "-1" alone where the element
// is no grid's cell; null where there is no such element.
EM_JS(char*, bingo_test_table_place, (const char* id), {
  const e = document.getElementById(UTF8ToString(id));
  if (!e) return 0;
  const is = (n, role) => n && n.getAttribute("role") === role;
  const row = e.parentElement;
  const grid = row && row.parentElement;
  if (!is(e, "gridcell") || !is(row, "row") || !is(grid, "grid")) return allocateUTF8("-1");
  const rows = Array.from(grid.children).filter((r) => is(r, "row"));
  const cells = (r) => Array.from(r.children).filter((c) => is(c, "gridcell"));
  return allocateUTF8([rows.indexOf(row), cells(row).indexOf(e), rows.length, cells(rows[0]).length,
                       grid.getAttribute("aria-label") || ""].join("\n"));
});

EM_JS(char*, bingo_test_announced, (int from), {
  const heard = Array.isArray(globalThis.bingoAnnounced) ? globalThis.bingoAnnounced : [];
  return allocateUTF8(heard.slice(from).join(String.fromCharCode(31)));
});

EM_JS(int, bingo_test_announced_count, (),
      { return Array.isArray(globalThis.bingoAnnounced) ? globalThis.bingoAnnounced.length : 0; });

// The run cannot go on: the page tells the runner so.
EM_JS(void, bingo_test_stuck, (const char* why), {
  console.log(UTF8ToString(why));
  globalThis.bingoTestStatus = 1;
});
// clang-format on

std::string Take(char* text) {
  if (!text) return {};
  std::string s = text;
  std::free(text);
  return s;
}

const char* KeyName(unsigned short key) {
  switch (key) {
    case platform::VK_RETURN:
      return "Enter";
    case platform::VK_SPACE:
      return " ";
    case platform::VK_TAB:
      return "Tab";
    case platform::VK_LEFT:
      return "ArrowLeft";
    case platform::VK_RIGHT:
      return "ArrowRight";
    case platform::VK_UP:
      return "ArrowUp";
    case platform::VK_DOWN:
      return "ArrowDown";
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

class WebDriver : public Driver {
 public:
  WebDriver() : announced_from_(bingo_test_announced_count()) {
    fe_.SetBeforeWait([this] { return Next(); });
  }
  platform::TFrontEnd& FrontEnd() override { return fe_; }

  void Click(platform::TForm& form, const std::string& name) override {
    Queue([this, &form, name] { Press(form, name, 1); });
  }
  void DoubleClick(platform::TForm& form, const std::string& name) override {
    Queue([this, &form, name] { Press(form, name, 2); });
  }
  void CloseBox(platform::TForm& form) override {
    Queue([this, &form] {
      const std::string box = "[id=\"" + fe_.WindowElementId(form) + "\"] .bingo-closebox";
      bingo_test_press_at(box.c_str(), -1, -1, 1);
    });
  }
  void Key(platform::TForm&, unsigned short key) override {
    Queue([key] { bingo_test_key(KeyName(key)); });
  }

  std::optional<bool> PaintsBackgroundOnly(platform::TForm& form,
                                           const std::string& name) override {
    const int uniform = bingo_test_uniform(ElementOf(form, name).c_str());
    if (uniform < 0) return std::nullopt;
    return uniform == 1;
  }
  std::optional<bool> DrawnAlike(platform::TForm& form, const std::string& first,
                                 const std::string& second) override {
    const int alike =
        bingo_test_alike(ElementOf(form, first).c_str(), ElementOf(form, second).c_str());
    if (alike < 0) return std::nullopt;
    return alike == 1;
  }
  std::optional<std::string> AccessibleTexts(platform::TForm& form,
                                             const std::string& name) override {
    char* texts = bingo_test_accessible_texts(ElementOf(form, name).c_str());
    if (!texts) return std::nullopt;
    return Take(texts);
  }
  std::optional<std::vector<bool>> VisibilityTold(platform::TForm& form,
                                                  const std::string& name) override {
    char* told = bingo_test_visibility_told(ElementOf(form, name).c_str());
    if (!told) return std::nullopt;
    std::vector<bool> changes;
    for (char c : Take(told)) changes.push_back(c == '1');
    return changes;
  }
  std::optional<std::vector<std::string>> Announced() override {
    std::vector<std::string> heard;
    const std::string all = Take(bingo_test_announced(announced_from_));
    if (all.empty()) return heard;
    std::size_t at = 0;
    for (;;) {
      const std::size_t end = all.find('\x1f', at);
      heard.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return heard;
  }
  std::optional<TablePlace> TablePlaceOf(platform::TForm& form, const std::string& name) override {
    char* told = bingo_test_table_place(ElementOf(form, name).c_str());
    if (!told) return std::nullopt;
    std::istringstream lines(Take(told));
    TablePlace place;
    lines >> place.row;
    if (place.row < 0) return TablePlace{};
    lines >> place.column >> place.rows >> place.columns;
    lines.ignore(1);
    std::getline(lines, place.table);
    return place;
  }
  // Two presses, the second counted by the browser as the second of a pair, as a touch
  // screen counts two quick taps wherever they land.
  void QuickClicks(platform::TForm& form, const std::string& first,
                   const std::string& second) override {
    Queue([this, &form, first, second] {
      PressOnce(form, first, 1);
      PressOnce(form, second, 2);
    });
  }
  std::optional<bool> OnScreen(platform::TForm& form) override {
    return bingo_test_on_screen(fe_.WindowElementId(form).c_str()) == 1;
  }
  std::optional<Bounds> DrawnBounds(platform::TForm& form, const std::string& name) override {
    char* box = bingo_test_box(fe_.ClientElementId(form).c_str(), ElementOf(form, name).c_str());
    if (!box) return std::nullopt;
    Bounds b;
    if (std::sscanf(Take(box).c_str(), "%d %d %d %d", &b.left, &b.top, &b.width, &b.height) != 4)
      return std::nullopt;
    return b;
  }
  std::optional<std::vector<platform::TColor>> ColoursDrawn(platform::TForm& form,
                                                            const std::string& name) override {
    char* lines = bingo_test_colours(ElementOf(form, name).c_str());
    if (!lines) return std::nullopt;
    std::map<platform::TColor, int> count;
    const std::string all = Take(lines);
    std::size_t at = 0;
    while (at < all.size()) {
      std::size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      unsigned long rgb = 0;
      int n = 0;
      if (std::sscanf(all.substr(at, end - at).c_str(), "%lu %d", &rgb, &n) == 2)
        count[static_cast<platform::TColor>(rgb)] += n;
      at = end + 1;
    }
    return MostUsedFirst(count);
  }
  void CloseErrorBox(bool by_enter) override {
    Queue([this, by_enter] {
      char* message = bingo_test_error_box_message();
      if (!message) return;
      boxes_read_.push_back(Take(message));
      if (by_enter)
        bingo_test_key("Enter");
      else
        bingo_test_press_at(".bingo-errorbox[open] .bingo-errorbox-ok", -1, -1, 1);
    });
  }
  std::optional<std::vector<std::string>> ErrorBoxesRead() override { return boxes_read_; }
  std::span<const Inability> Cannot() const override { return kCannot; }

 private:
  static constexpr Inability kCannot[] = {
      {Check::Drawing,
       "the page runs without run_in_chromium.mjs, which takes the screenshots a control's "
       "drawing is read from",
       [] { return bingo_test_has_screenshots() == 0; }},
  };

  void Queue(std::function<void()> action) { actions_.push_back(std::move(action)); }

  // The next action, played as the front end waits for input. None left while the front
  // end waits: its loop could never end, and the run says so instead of hanging.
  bool Next() {
    if (actions_.empty()) {
      bingo_test_stuck("[  STUCK   ] the front end waits for input and no action is left");
      std::abort();
    }
    auto action = std::move(actions_.front());
    actions_.pop_front();
    action();
    return true;
  }

  void Press(platform::TForm& form, const std::string& name, int clicks) {
    const platform::TControl* c = form.FindControl(name);
    if (!c) return;
    bingo_test_click_at(fe_.ClientElementId(form).c_str(), c->Left() + c->Width() / 2,
                        c->Top() + c->Height() / 2, clicks);
  }

  void PressOnce(platform::TForm& form, const std::string& name, int detail) {
    const platform::TControl* c = form.FindControl(name);
    if (!c) return;
    const std::string client = "[id=\"" + fe_.ClientElementId(form) + "\"]";
    bingo_test_press_at(client.c_str(), c->Left() + c->Width() / 2, c->Top() + c->Height() / 2,
                        detail);
  }

  std::string ElementOf(platform::TForm& form, const std::string& name) const {
    const platform::TControl* c = form.FindControl(name);
    return c ? fe_.ControlElementId(*c) : std::string();
  }

  platform::web::TWebFrontEnd fe_;
  std::deque<std::function<void()>> actions_;
  int announced_from_;
  std::vector<std::string> boxes_read_;
};

}  // namespace

std::unique_ptr<Driver> MakeDriver() { return std::make_unique<WebDriver>(); }

}  // namespace conformance
