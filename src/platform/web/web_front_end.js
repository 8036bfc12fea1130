// The page's side of the browser front end (web_front_end.cpp): it builds the windows'
// elements as the program asks, and queues what the person does for the program to take
// when it waits for input. It never calls into the program: the program may stand
// suspended in the middle of a handler (a dialog, the site's storage) and must not be
// entered a second time. Linked into bingo.js ahead of the program.
Module["bingoUi"] = (function () {
  "use strict";

  // The kinds of element, as page_bridge.h numbers them.
  const LABEL = 0, BUTTON = 1, RADIO = 2, EDIT = 3, CURSOR = 4;
  // The kinds of input, as page_bridge.h numbers them.
  const CLICK = 1, CLOSE = 2, KEY = 3, CHOOSE = 4, EDITED = 5, SELECTED = 6, FOCUSED = 7,
        ERROR_OK = 8;
  // The keys the toolkit's keyboard model knows, as Windows numbers them.
  const KEYS = {
    Backspace: 8, Tab: 9, Enter: 13, Escape: 27, " ": 32, End: 35, Home: 36,
    ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
  };
  // The close box's name for assistive technology: the box shows only "×".
  const CLOSE_NAME = "閉じる";
  // Until a window tells its own: the desktop's Japanese gothic faces.
  const DEFAULT_FAMILY = '"MS Gothic", "IPAGothic", "IPAゴシック", "Noto Sans CJK JP", ' +
                         '"Noto Sans Mono CJK JP", "VL Gothic", sans-serif';

  const STYLE = `
.bingo-window { display: inline-block; box-sizing: content-box; margin: 0; padding: 0;
  border: 1px solid #7a7a7a; background: ButtonFace; color: CanvasText; text-align: left;
  box-shadow: 0 6px 20px rgba(0, 0, 0, 0.28); }
.bingo-window[hidden], .bingo-window [hidden] { display: none !important; }
/* A closed dialog leaves the page: the window's own display would keep it drawn. */
dialog.bingo-window:not([open]) { display: none; }
dialog.bingo-window { position: fixed; inset: auto; margin: 0; max-width: none;
  max-height: none; overflow: visible; }
dialog.bingo-window::backdrop { background: transparent; }
.bingo-titlebar { display: flex; align-items: center; height: 30px; padding: 0 0 0 10px;
  background: Canvas; border-bottom: 1px solid #d0d0d0; font-size: 14px;
  user-select: none; -webkit-user-select: none; }
.bingo-caption { flex: 1; overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }
.bingo-closebox { width: 46px; height: 30px; margin: 0; padding: 0; border: 0;
  background: transparent; color: inherit; font: 18px/30px sans-serif; cursor: default; }
.bingo-closebox:hover { background: #e81123; color: #fff; }
.bingo-client { position: relative; overflow: hidden; isolation: isolate; }
.bingo-ctl { position: absolute; box-sizing: border-box; margin: 0; }
.bingo-label { display: flex; padding: 0; overflow: hidden; white-space: pre;
  forced-color-adjust: none; cursor: default; user-select: none; -webkit-user-select: none; }
.bingo-label.bingo-auto { overflow: visible; line-height: normal; }
.bingo-button { padding: 0; overflow: hidden; white-space: nowrap; }
.bingo-radio { display: flex; flex-direction: column; min-width: 0; padding: 0 8px 4px;
  border: 2px groove ThreeDFace; }
.bingo-radio > legend { margin-left: 6px; padding: 0 2px; white-space: nowrap; }
.bingo-radio-item { display: flex; flex: 1; align-items: center; white-space: nowrap; }
.bingo-radio-item > input { margin: 0 6px 0 0; }
.bingo-radio[disabled] .bingo-radio-item, .bingo-radio[disabled] > legend { color: GrayText; }
.bingo-edit { padding: 0 4px; }
.bingo-grid, .bingo-cells { position: absolute; pointer-events: none; }
.bingo-grid { outline: none; }
.bingo-grid .bingo-ctl, .bingo-cells .bingo-ctl { pointer-events: auto; }
.bingo-frame { position: absolute; box-sizing: border-box; display: none;
  border: 2px solid Highlight; pointer-events: none; }
.bingo-keyboard .bingo-grid:focus > .bingo-frame { display: block; }
.bingo-button:focus, .bingo-radio input:focus { outline: none; }
.bingo-keyboard .bingo-button:focus, .bingo-at-once .bingo-button:focus {
  outline: 2px solid Highlight; outline-offset: -5px; }
.bingo-keyboard .bingo-radio input:focus { outline: 2px solid Highlight; outline-offset: 1px; }
.bingo-sr { position: absolute !important; width: 1px; height: 1px; margin: -1px; padding: 0;
  border: 0; overflow: hidden; clip-path: inset(50%); white-space: nowrap; }
.bingo-errorbox-body { display: flex; flex-direction: column; gap: 16px; min-width: 280px;
  max-width: 520px; padding: 16px 20px 12px; font-size: 15px; line-height: 1.5; }
.bingo-errorbox-message { margin: 0; white-space: pre-wrap; overflow-wrap: anywhere; }
.bingo-errorbox-ok { align-self: flex-end; min-width: 88px; height: 30px; font: inherit; }
`;

  const queue = [];
  let wake = null;
  const windows = new Map();
  const controls = new Map();
  const groups = new Map();
  // The open modal windows and error boxes, the innermost last.
  const modals = [];
  // Focus the program moves is no input of the person's.
  let programFocus = 0;
  let installed = false;
  let pageLog = null;
  let lastFamily = DEFAULT_FAMILY;
  // The page's own Tab, just pressed outside a window: "forward", "backward" or "".
  let lastTab = "";

  // An element's id and key: the program's number as letters, so that the page's markup
  // holds no number of its own beside what a control shows.
  function letters(n) {
    let s = "";
    do {
      s = String.fromCharCode(97 + (n % 26)) + s;
      n = Math.floor(n / 26);
    } while (n > 0);
    return s;
  }

  // Each element's place and look are a rule of its window's stylesheet, not a style
  // attribute: the markup stays free of them.
  function ruleFor(w, e) {
    const at = w.sheet.insertRule("#" + e.id + " {}", w.sheet.cssRules.length);
    return w.sheet.cssRules[at].style;
  }

  function element(tag, className) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    return e;
  }

  function desk() {
    return document.getElementById("bingo-desk") || document.body;
  }

  function setKeyboard(on) {
    document.documentElement.classList.toggle("bingo-keyboard", on);
  }

  // Where announcements are read: a polite log, each one an element of its own.
  function makeLog() {
    const log = element("div", "bingo-sr");
    log.setAttribute("role", "log");
    log.setAttribute("aria-live", "polite");
    return log;
  }

  function install() {
    if (installed) return;
    installed = true;
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(STYLE);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
    document.addEventListener("keydown", onKeyDown, true);
    document.addEventListener("keyup", onKeyUp, true);
    document.addEventListener("mousedown", () => {
      setKeyboard(false);
      lastTab = "";
    }, true);
    document.addEventListener("focusin", onFocusIn, true);
    window.addEventListener("resize", () => modals.forEach(centre));
    if (!Array.isArray(globalThis.bingoAnnounced)) globalThis.bingoAnnounced = [];
    pageLog = makeLog();
    desk().appendChild(pageLog);
  }

  function push(event) {
    globalThis.bingoIdle = false;
    queue.push(event);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // The control whose element holds `node`.
  function recordOf(node) {
    const e = node && node.closest ? node.closest("[data-ctl]") : null;
    return e ? controls.get(e.dataset.ctl) : undefined;
  }

  // Positions in the field count UTF-16 units; the program counts characters.
  function points(text, units) {
    return Array.from(text.slice(0, units)).length;
  }
  function units(text, count) {
    return Array.from(text).slice(0, Math.max(0, count)).join("").length;
  }

  function setHidden(e, hidden) {
    // Only a change: a mutation of the attribute is what tells of it.
    if (e.hidden !== hidden) e.hidden = hidden;
  }

  function setDescription(target, notes, text) {
    const id = target.id + "-desc";
    let d = notes.querySelector("[id='" + id + "']");
    if (!text) {
      if (d) d.remove();
      target.removeAttribute("aria-describedby");
      return;
    }
    if (!d) {
      d = element("span");
      d.id = id;
      notes.append(d);
    }
    if (d.textContent !== text) d.textContent = text;
    target.setAttribute("aria-describedby", id);
  }

  function setFont(style, s) {
    style.fontFamily = s.family;
    style.fontSize = s.size + "px";
    style.fontWeight = s.bold ? "bold" : "normal";
  }

  // --- windows

  function titleBar(w) {
    const bar = element("div", "bingo-titlebar");
    const title = element("span", "bingo-caption");
    title.id = w.root.id + "-title";
    const close = element("button", "bingo-closebox");
    close.type = "button";
    close.tabIndex = -1;
    close.setAttribute("aria-label", CLOSE_NAME);
    close.textContent = "×";
    // A title bar takes no focus: the focus stays on the control that had it.
    close.addEventListener("mousedown", (e) => e.preventDefault());
    close.addEventListener("click", () => push({kind: w.error ? ERROR_OK : CLOSE, win: w.id}));
    bar.append(title, close);
    w.root.setAttribute("aria-labelledby", title.id);
    w.title = title;
    w.close = close;
    return bar;
  }

  function listen(w) {
    const c = w.client;
    c.addEventListener("mousedown", (e) => {
      const r = recordOf(e.target);
      // A label takes no focus: the focus stays where it was, and no text is selected.
      if (!r || r.kind === LABEL) e.preventDefault();
    });
    // A quick second press is a double-click only on the control the first one hit: a
    // touch screen counts quick taps wherever they land, and two cells tapped in a row
    // are two clicks, as a desktop's double-click needs the pointer to stay put.
    let lastClicked = 0;
    c.addEventListener("click", (e) => {
      const r = recordOf(e.target);
      if (r && r.win === w.id && (r.kind === LABEL || r.kind === BUTTON)) {
        const detail = r.id === lastClicked ? e.detail : 1;
        lastClicked = r.id;
        push({kind: CLICK, win: w.id, ctl: r.id, detail});
      }
    });
    c.addEventListener("change", (e) => {
      const r = recordOf(e.target);
      if (r && r.kind === RADIO && e.target.type === "radio")
        push({kind: CHOOSE, win: w.id, ctl: r.id, item: Number(e.target.dataset.item)});
    });
    c.addEventListener("input", (e) => {
      const r = recordOf(e.target);
      if (r && r.kind === EDIT && !e.isComposing) pushEdit(r, EDITED);
    });
    // An input method's text comes in one piece, once it is committed.
    c.addEventListener("compositionend", (e) => {
      const r = recordOf(e.target);
      if (r && r.kind === EDIT) pushEdit(r, EDITED);
    });
    for (const type of ["select", "keyup", "mouseup"]) {
      c.addEventListener(type, (e) => {
        const r = recordOf(e.target);
        if (r && r.kind === EDIT) pushEdit(r, SELECTED);
      });
    }
  }

  function pushEdit(r, kind) {
    const text = r.el.value;
    const start = points(text, r.el.selectionStart);
    const end = points(text, r.el.selectionEnd);
    const event = {kind, win: r.win, ctl: r.id, start, length: end - start, caret: start};
    if (kind === EDITED) event.text = text;
    push(event);
  }

  function createWindow(id, dialog, form) {
    install();
    const root = element(dialog ? "dialog" : "section", "bingo-window");
    root.id = "bingo-w-" + letters(id);
    root.dataset.form = form;
    const w = {id, root, dialog, error: false, main: false, width: 0, log: null, stop: 0};
    w.sheet = new CSSStyleSheet();
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, w.sheet];
    const bar = titleBar(w);
    w.client = element("div", "bingo-client");
    w.client.id = root.id + "-client";
    w.rootStyle = ruleFor(w, root);
    w.clientStyle = ruleFor(w, w.client);
    w.titleStyle = ruleFor(w, w.title);
    w.notes = element("div");
    w.notes.hidden = true;
    root.append(bar, w.client, w.notes);
    if (dialog) {
      w.log = makeLog();
      root.append(w.log);
      // The dialog ends when the program says so; Escape is a key for its controls.
      root.addEventListener("cancel", (e) => e.preventDefault());
      root.addEventListener("close", () => {
        if (modals.includes(w)) reopen(w);
      });
    } else {
      root.hidden = true;
    }
    listen(w);
    windows.set(id, w);
    desk().appendChild(root);
  }

  function windowState(id, s) {
    const w = windows.get(id);
    if (!w) return;
    if (w.title.textContent !== s.caption) w.title.textContent = s.caption;
    w.width = s.width;
    w.clientStyle.width = s.width + "px";
    w.clientStyle.height = s.height + "px";
    w.clientStyle.background = s.color;
    setFont(w.clientStyle, s);
    w.titleStyle.fontFamily = s.family;
    lastFamily = s.family;
    setDescription(w.root, w.notes, s.desc);
    w.main = s.main;
    if (s.main && document.title !== s.caption) document.title = s.caption;
    if (modals.includes(w)) centre(w);
  }

  // Over the middle of the main window, or of the page while there is none.
  function centre(w) {
    let main = null;
    for (const m of windows.values()) if (m.main && !m.dialog && !m.root.hidden) main = m;
    let cx = window.innerWidth / 2, cy = window.innerHeight / 2;
    if (main) {
      const m = main.root.getBoundingClientRect();
      cx = m.left + m.width / 2;
      cy = m.top + m.height / 2;
    }
    const box = w.root.getBoundingClientRect();
    w.rootStyle.left = Math.max(0, Math.round(cx - box.width / 2)) + "px";
    w.rootStyle.top = Math.max(0, Math.round(cy - box.height / 2)) + "px";
  }

  function showModalElement(w) {
    if (w.root.open) return;
    programFocus++;
    try {
      w.root.showModal();
    } finally {
      programFocus--;
    }
  }

  function reopen(w) {
    showModalElement(w);
    centre(w);
  }

  function showWindow(id) {
    const w = windows.get(id);
    if (w && !w.dialog) setHidden(w.root, false);
  }

  function hideWindow(id) {
    const w = windows.get(id);
    if (!w) return;
    if (w.dialog) closeModal(id);
    else setHidden(w.root, true);
  }

  function showModal(id) {
    const w = windows.get(id);
    if (!w) return;
    showModalElement(w);
    if (!modals.includes(w)) modals.push(w);
    // As a dialog opens its focused button shows at once that Enter presses it.
    w.root.classList.add("bingo-at-once");
    centre(w);
  }

  function closeModal(id) {
    const w = windows.get(id);
    if (!w) return;
    const at = modals.indexOf(w);
    if (at >= 0) modals.splice(at, 1);
    if (w.root.open) w.root.close();
  }

  function destroyWindow(id) {
    const w = windows.get(id);
    if (!w) return;
    closeModal(id);
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== w.sheet);
    // No destructuring here: emscripten's optimizer (Debian's acorn) drops it.
    for (const key of Array.from(controls.keys())) {
      if (controls.get(key).win === id) controls.delete(key);
    }
    for (const key of Array.from(groups.keys())) {
      if (groups.get(key).win === id) groups.delete(key);
    }
    w.root.remove();
    windows.delete(id);
  }

  // --- controls

  function createControl(win, id, kind, name, stacking) {
    const w = windows.get(win);
    if (!w) return;
    const r = {id, win, kind, container: null, state: null, content: "", items: [], itemsKey: ""};
    let e;
    switch (kind) {
      case BUTTON:
        e = element("button", "bingo-ctl bingo-button");
        e.type = "button";
        break;
      case RADIO:
        e = element("fieldset", "bingo-ctl bingo-radio");
        e.setAttribute("role", "radiogroup");
        r.legend = element("legend");
        e.append(r.legend);
        r.legend.id = "bingo-c-" + letters(id) + "-legend";
        break;
      case EDIT:
        e = element("input", "bingo-ctl bingo-edit");
        e.type = "text";
        e.autocomplete = "off";
        e.spellcheck = false;
        break;
      case CURSOR:
        // The grid its cells go in; it lies where the first cell was made.
        e = element("div", "bingo-grid");
        e.setAttribute("role", "grid");
        r.frame = element("div", "bingo-frame");
        r.frame.setAttribute("aria-hidden", "true");
        r.frame.id = "bingo-c-" + letters(id) + "-frame";
        e.append(r.frame);
        r.origin = {x: 0, y: 0};
        r.members = [];
        break;
      default:
        e = element("div", "bingo-ctl bingo-label");
    }
    r.key = letters(id);
    e.id = "bingo-c-" + r.key;
    e.dataset.ctl = r.key;
    e.dataset.name = name;
    if (kind === BUTTON || kind === EDIT || kind === CURSOR) e.tabIndex = -1;
    r.el = e;
    controls.set(r.key, r);
    w.client.append(e);
    r.style = ruleFor(w, e);
    // The stacking of the form: each control above those made before it. A grid stacks
    // nothing of its own, so that its cells keep their places among the others.
    if (kind === CURSOR) {
      r.frameStyle = ruleFor(w, r.frame);
      r.frameStyle.zIndex = stacking;
    } else {
      r.style.zIndex = stacking;
    }
  }

  function makeGroup(win, group, cursor, ids, columns, box) {
    const w = windows.get(win);
    const cells = ids.map((i) => controls.get(letters(i))).filter((r) => r);
    if (!w || cells.length === 0) return;
    let container;
    if (cursor) {
      container = controls.get(letters(cursor));
    } else {
      // Cells without a cursor: a grid the keyboard does not walk, read as the other.
      const t = element("div", "bingo-cells");
      t.setAttribute("role", "grid");
      t.setAttribute("aria-readonly", "true");
      t.id = "bingo-g-" + letters(group);
      container = {el: t, origin: {x: box.x, y: box.y}, members: []};
      const style = ruleFor(w, t);
      style.left = box.x + "px";
      style.top = box.y + "px";
      style.width = box.w + "px";
      style.height = box.h + "px";
    }
    container.win = win;
    groups.set(group, container);
    // Where its first cell was made: the page reads the window in the order it was made.
    w.client.insertBefore(container.el, cells[0].el);
    for (let at = 0; at < cells.length; at += columns) {
      const row = element("div");
      row.setAttribute("role", "row");
      for (const cell of cells.slice(at, at + columns)) {
        row.append(cell.el);
        cell.container = container;
        container.members.push(cell);
      }
      container.el.append(row);
    }
  }

  function groupName(group, name) {
    const g = groups.get(group);
    if (!g) return;
    if (name) g.el.setAttribute("aria-label", name);
    else g.el.removeAttribute("aria-label");
  }

  function notesOf(r) {
    return windows.get(r.win).notes;
  }

  // A control's place: form client pixels, less the place of the grid it lies in.
  function place(r, s, auto) {
    const o = r.container ? r.container.origin : {x: 0, y: 0};
    const st = r.style;
    st.top = s.y - o.y + "px";
    if (auto) {
      // As wide as its text in its font, one line high; a right-aligned label keeps its
      // right edge, any other its left edge.
      st.width = "";
      st.height = "";
      if (s.align === 1) {
        const width = r.container ? r.container.el.offsetWidth : windows.get(r.win).width;
        st.left = "";
        st.right = width - (s.x + s.w - o.x) + "px";
      } else {
        st.right = "";
        st.left = s.x - o.x + "px";
      }
    } else {
      st.right = "";
      st.left = s.x - o.x + "px";
      st.width = s.w + "px";
      st.height = s.h + "px";
    }
  }

  function syncLabel(r, s) {
    const e = r.el;
    setHidden(e, !s.visible);
    const role = r.container ? "gridcell" : "";
    if (role) e.setAttribute("role", role);
    // An empty label keeps the size of one space, so it stays where it can be found.
    const caption = s.auto && s.caption === "" ? " " : s.caption;
    // Where the name is not the caption, assistive technology is given the name alone.
    const named = s.name !== "" && (s.hidden || s.name !== s.caption);
    const content = JSON.stringify([caption, s.hidden, s.name, role]);
    if (r.content !== content) {
      r.content = content;
      const parts = [];
      // A label hidden from assistive technology shows its background only: its caption
      // is not in the page at all.
      if (!s.hidden) {
        const text = element("span");
        text.textContent = caption;
        if (named) text.setAttribute("aria-hidden", "true");
        parts.push(text);
      }
      if (named && role) {
        e.setAttribute("aria-label", s.name);
      } else {
        e.removeAttribute("aria-label");
        if (named) {
          const name = element("span", "bingo-sr");
          name.textContent = s.name;
          parts.push(name);
        }
      }
      e.replaceChildren(...parts);
    }
    if (role && s.checkable && s.checked) e.setAttribute("aria-selected", "true");
    else e.removeAttribute("aria-selected");
    setFont(r.style, s);
    r.style.color = s.color;
    r.style.background = s.fill === null ? "transparent" : s.fill;
    r.style.justifyContent = ["flex-start", "flex-end", "center"][s.align] || "flex-start";
    r.style.alignItems = s.vcenter ? "center" : "flex-start";
    e.classList.toggle("bingo-auto", s.auto);
    if (s.enabled) delete e.dataset.disabled;
    else e.dataset.disabled = "true";
    place(r, s, s.auto);
    setDescription(e, notesOf(r), s.desc);
  }

  function syncButton(r, s) {
    const e = r.el;
    setHidden(e, !s.visible);
    e.disabled = !s.enabled;
    const named = s.name !== "" && (s.hidden || s.name !== s.caption);
    const content = JSON.stringify([s.caption, s.name, named]);
    if (r.content !== content) {
      r.content = content;
      const text = element("span");
      text.textContent = s.caption;
      if (named) {
        text.setAttribute("aria-hidden", "true");
        e.setAttribute("aria-label", s.name);
      } else {
        e.removeAttribute("aria-label");
      }
      e.replaceChildren(text);
    }
    setFont(r.style, s);
    place(r, s, false);
    setDescription(e, notesOf(r), s.desc);
  }

  function syncRadioGroup(r, s) {
    const e = r.el;
    setHidden(e, !s.visible);
    e.disabled = !s.enabled;
    if (r.legend.textContent !== s.caption) r.legend.textContent = s.caption;
    // The group is named by its caption, its legend, unless it has a name of its own.
    if (s.name && s.name !== s.caption) {
      e.setAttribute("aria-label", s.name);
      e.removeAttribute("aria-labelledby");
    } else {
      e.removeAttribute("aria-label");
      e.setAttribute("aria-labelledby", r.legend.id);
    }
    const itemsKey = JSON.stringify(s.items);
    const hadFocus = e.contains(document.activeElement);
    if (r.itemsKey !== itemsKey) {
      r.itemsKey = itemsKey;
      for (const item of r.items) item.closest("label").remove();
      r.items = s.items.map((text, i) => {
        const label = element("label", "bingo-radio-item");
        const input = element("input");
        input.type = "radio";
        input.name = "bingo-r-" + r.key;
        input.dataset.item = i;
        input.tabIndex = -1;
        const span = element("span");
        span.textContent = text;
        label.append(input, span);
        e.append(label);
        return input;
      });
    }
    r.items.forEach((input, i) => {
      input.checked = i === s.index;
    });
    setFont(r.style, s);
    place(r, s, false);
    setDescription(e, notesOf(r), s.desc);
    // The group is one stop of the tab order, at its selected item, where its focus
    // follows the selection.
    const w = windows.get(r.win);
    if (w.stop === r.id) setTabStops(r.win, w.stop, w.first, w.last);
    if (hadFocus) focus(r.id);
  }

  function setSelection(input, start, length) {
    const text = input.value;
    input.setSelectionRange(units(text, start), units(text, start + length));
  }

  function syncEdit(r, s) {
    const e = r.el;
    setHidden(e, !s.visible);
    e.disabled = !s.enabled;
    if (e.value !== s.text) {
      e.value = s.text;
      setSelection(e, s.selStart, s.selLength);
    }
    if (s.name) e.setAttribute("aria-label", s.name);
    else e.removeAttribute("aria-label");
    setFont(r.style, s);
    place(r, s, false);
    setDescription(e, notesOf(r), s.desc);
  }

  function syncCursor(r, s) {
    const e = r.el;
    // A cursor that is hidden or disabled takes no focus; its cells stay as they are.
    r.off = !s.visible || !s.enabled;
    if (r.off) e.setAttribute("aria-disabled", "true");
    else e.removeAttribute("aria-disabled");
    const moved = r.origin.x !== s.x || r.origin.y !== s.y;
    r.origin = {x: s.x, y: s.y};
    r.style.left = s.x + "px";
    r.style.top = s.y + "px";
    r.style.width = s.w + "px";
    r.style.height = s.h + "px";
    if (moved) for (const cell of r.members) if (cell.state) syncControl(cell.id, cell.state);
    // Assistive technology reads the cell under the cursor as the one with the focus.
    if (s.cell) e.setAttribute("aria-activedescendant", "bingo-c-" + letters(s.cell));
    else e.removeAttribute("aria-activedescendant");
    setHidden(r.frame, r.off || !s.cell);
    if (s.cell) {
      r.frameStyle.left = s.fx - s.x + "px";
      r.frameStyle.top = s.fy - s.y + "px";
      r.frameStyle.width = s.fw + "px";
      r.frameStyle.height = s.fh + "px";
    }
    setDescription(e, notesOf(r), s.desc);
  }

  function syncControl(id, s) {
    const r = controls.get(letters(id));
    if (!r) return;
    r.state = s;
    switch (r.kind) {
      case BUTTON: return syncButton(r, s);
      case RADIO: return syncRadioGroup(r, s);
      case EDIT: return syncEdit(r, s);
      case CURSOR: return syncCursor(r, s);
      default: return syncLabel(r, s);
    }
  }

  // --- focus

  // The element that takes a control's focus: the selected item of a radio group.
  function focusTarget(r) {
    switch (r.kind) {
      case BUTTON:
      case EDIT:
        return r.el;
      case CURSOR:
        return r.off ? null : r.el;
      case RADIO: {
        const checked = r.items.find((input) => input.checked);
        return checked || r.items[0] || null;
      }
      default:
        return null;
    }
  }

  function focus(id) {
    const r = controls.get(letters(id));
    const target = r && focusTarget(r);
    if (!target) return;
    programFocus++;
    try {
      target.focus();
    } finally {
      programFocus--;
    }
  }

  // The one element of the window that the page's Tab stops at: the control with the
  // focus. Inside the window Tab follows the toolkit's order; a Tab from the page comes in
  // at the first control of that order, a Shift+Tab at the last.
  function setTabStops(win, stop, first, last) {
    const w = windows.get(win);
    if (!w) return;
    w.stop = stop;
    w.first = first;
    w.last = last;
    for (const r of controls.values()) {
      if (r.win !== win) continue;
      if (r.kind === RADIO) r.items.forEach((input) => { input.tabIndex = -1; });
      else if (r.kind !== LABEL) r.el.tabIndex = -1;
    }
    const r = controls.get(letters(stop));
    const target = r && focusTarget(r);
    if (target) target.tabIndex = 0;
  }

  function showEditText(id, text, start, length) {
    const r = controls.get(letters(id));
    if (!r) return;
    if (r.el.value !== text) r.el.value = text;
    setSelection(r.el, start, length);
  }

  function tabbable(t) {
    return t.tabIndex >= 0 && !t.disabled && t.getClientRects().length > 0 && !t.closest("[inert]");
  }

  function leaveWindow(win, forward) {
    const w = windows.get(win);
    if (!w) return false;
    const all = Array.from(
        document.querySelectorAll("a[href], button, input, select, textarea, [tabindex]"))
        .filter((t) => !w.root.contains(t) && tabbable(t));
    const side = forward ? Node.DOCUMENT_POSITION_FOLLOWING : Node.DOCUMENT_POSITION_PRECEDING;
    const found = all.filter((t) => w.root.compareDocumentPosition(t) & side);
    const next = forward ? found[0] : found[found.length - 1];
    if (!next) return false;
    next.focus();
    return true;
  }

  function inputWindow() {
    if (modals.length) return modals[modals.length - 1];
    const active = document.activeElement;
    for (const w of windows.values())
      if (!w.dialog && !w.root.hidden && w.root.contains(active)) return w;
    return null;
  }

  function onKeyDown(e) {
    if (!["Shift", "Control", "Alt", "Meta"].includes(e.key)) setKeyboard(true);
    lastTab = e.key === "Tab" ? (e.shiftKey ? "backward" : "forward") : "";
    // An input method's keys are its own.
    if (e.isComposing || e.keyCode === 229) return;
    const w = inputWindow();
    if (!w) return;
    const active = document.activeElement;
    if (active && active !== document.body && !w.root.contains(active)) return;
    const key = KEYS[e.key];
    if (!key || e.metaKey) return;
    if ((e.ctrlKey || e.altKey) && key !== 13 && key !== 27) return;
    if (w.error) {
      e.preventDefault();
      if (key === 13 || key === 27 || key === 32) push({kind: ERROR_OK, win: w.id});
      return;
    }
    // The field edits its text itself; Tab, Enter and Escape go to the keyboard model.
    const r = recordOf(active);
    if (r && r.kind === EDIT && key !== 9 && key !== 13 && key !== 27) return;
    e.preventDefault();
    push({kind: KEY, win: w.id, key, shift: e.shiftKey, ctrl: e.ctrlKey, alt: e.altKey});
  }

  function onKeyUp(e) {
    // The browser would press a button or choose a radio item again on the release.
    if ((e.key === " " || e.key === "Enter") && recordOf(document.activeElement) && inputWindow())
      e.preventDefault();
  }

  function onFocusIn(e) {
    if (programFocus) return;
    let r = recordOf(e.target);
    if (!r || r.kind === LABEL) return;
    const w = windows.get(r.win);
    const from = e.relatedTarget;
    if (w && !w.dialog && lastTab && !(from && w.root.contains(from))) {
      // Tabbed into the window from the page: in at the end of its own order that the
      // direction comes from.
      const end = controls.get(letters(lastTab === "forward" ? w.first : w.last));
      const target = end && focusTarget(end);
      if (target && target !== e.target) {
        programFocus++;
        try {
          target.focus();
        } finally {
          programFocus--;
        }
        r = end;
      }
    }
    lastTab = "";
    push({kind: FOCUSED, win: r.win, ctl: r.id});
  }

  // --- the error box and announcements

  function openErrorBox(id, caption, message) {
    install();
    const root = element("dialog", "bingo-window bingo-errorbox");
    root.setAttribute("role", "alertdialog");
    root.id = "bingo-w-" + letters(id);
    const w = {id, root, dialog: true, error: true, main: false};
    w.sheet = new CSSStyleSheet();
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, w.sheet];
    const bar = titleBar(w);
    w.title.textContent = caption || document.title;
    // Its OK button is the one way out for the keyboard and assistive technology; the
    // close box is the mouse's, as on the desktop.
    w.close.setAttribute("aria-hidden", "true");
    const body = element("div", "bingo-errorbox-body");
    body.id = root.id + "-body";
    const text = element("p", "bingo-errorbox-message");
    text.id = root.id + "-message";
    text.textContent = message;
    const ok = element("button", "bingo-errorbox-ok");
    ok.type = "button";
    ok.textContent = "OK";
    ok.addEventListener("click", () => push({kind: ERROR_OK, win: id}));
    body.append(text, ok);
    w.log = makeLog();
    root.append(bar, body, w.log);
    root.setAttribute("aria-describedby", text.id);
    root.addEventListener("cancel", (e) => e.preventDefault());
    root.addEventListener("close", () => {
      if (modals.includes(w)) reopen(w);
    });
    windows.set(id, w);
    desk().appendChild(root);
    w.rootStyle = ruleFor(w, root);
    ruleFor(w, w.title).fontFamily = lastFamily;
    ruleFor(w, body).fontFamily = lastFamily;
    showModalElement(w);
    modals.push(w);
    centre(w);
    programFocus++;
    try {
      ok.focus();
    } finally {
      programFocus--;
    }
  }

  function closeErrorBox(id) {
    const w = windows.get(id);
    if (!w) return;
    closeModal(id);
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== w.sheet);
    w.root.remove();
    windows.delete(id);
  }

  function announce(text) {
    install();
    globalThis.bingoAnnounced.push(text);
    // Read out in the window in front once the program waits again: a dialog that opens
    // right after the announcement would otherwise leave it outside, where nothing is read.
    setTimeout(() => {
      const top = modals.length ? modals[modals.length - 1] : null;
      const log = top && top.log && top.root.isConnected ? top.log : pageLog;
      const line = element("p");
      line.textContent = text;
      log.append(line);
      // Read long since; the log stays short.
      setTimeout(() => line.remove(), 60000);
    }, 0);
  }

  // --- the queue the program takes the person's input from

  // While the program waits for the person with nothing left to take, bingoIdle is true
  // (tests wait for it); bingoFirstWait is when the program first came to wait.
  async function nextEvent() {
    if (queue.length === 0) {
      if (typeof globalThis.bingoFirstWait !== "number") globalThis.bingoFirstWait = performance.now();
      globalThis.bingoIdle = true;
      while (queue.length === 0) await new Promise((resolve) => { wake = resolve; });
    }
    return queue.shift();
  }

  return {
    createWindow, windowState, showWindow, hideWindow, showModal, closeModal, destroyWindow,
    createControl, makeGroup, groupName, syncControl, focus, setTabStops, showEditText,
    leaveWindow, openErrorBox, closeErrorBox, announce, nextEvent,
    hasEvent: () => queue.length > 0,
    clearEvents: () => { queue.length = 0; },
  };
})();
