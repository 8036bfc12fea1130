// The page as assistive technology gets it, in each state of a game (the name dialog,
// setup, play, the result): axe-core finds no violation, and Chromium's own
// accessibility tree (read over its DevTools protocol, as a screen reader gets it) has
// the controls' names, the cards as grids, and no number of the PC's covered card, which
// is nowhere in the document either.
// usage: node accessibility_test.mjs SITE_DIR
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

import { control, download, openBrowser, openGame, playLine } from "./browser.mjs";

const [siteDir] = process.argv.slice(2);
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

async function axeViolations(page) {
  // Through the DevTools protocol, which the page's Content-Security-Policy does not bind.
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(", ")})`);
}

async function accessibilityTree(page) {
  const session = await page.context().newCDPSession(page);
  const { nodes } = await session.send("Accessibility.getFullAXTree");
  await session.detach();
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role && n.role.value, name: (n.name && n.name.value) || "",
    value: (n.value && n.value.value) || "", id: n.nodeId, parent: n.parentId,
  }));
}

function named(tree, role, name) {
  return tree.filter((n) => n.role === role && (name instanceof RegExp ? name.test(n.name) : n.name === name));
}

// A card as a table: its grid's rows, each the places ("行,列") of its cells, in order.
function gridPlaces(tree, name) {
  const [grid] = named(tree, "grid", name);
  assert.ok(grid, `no grid ${name}`);
  const rows = tree.filter((n) => n.parent === grid.id && n.role === "row");
  return rows.map((r) => tree.filter((n) => n.parent === r.id && n.role === "gridcell")
    .map((c) => (c.name.match(/(\d)行(\d)列/) || []).slice(1).join(",")));
}
const FIVE_BY_FIVE = [1, 2, 3, 4, 5].map((r) => [1, 2, 3, 4, 5].map((c) => `${r},${c}`));

// The PC's card as the log's third line tells it: the letter A is 1 ... Y is 25.
async function pcNumbers(page) {
  const log = new TextDecoder("shift_jis").decode(await download(page, "ログをダウンロード"));
  const letters = log.split("\r\n")[2];
  assert.match(letters, /^[A-Y]{25}$/, log);
  return [...letters].map((c) => c.charCodeAt(0) - 64);
}

// No covered number in a PC cell's markup (its place, "r行c列", aside) nor in the tree
// under the PC's card.
async function noCoveredNumber(page, tree, numbers) {
  for (let i = 0; i < 25; i++) {
    // Its own name for the tests (data-name) aside, which numbers the cell, not its caption.
    const html = await page.locator(`[data-name="lblPPos${i + 1}"]`).evaluate((e) => {
      const copy = e.cloneNode(true);
      copy.removeAttribute("data-name");
      return copy.outerHTML;
    });
    const digits = html.replace(/\d行\d列/g, "").match(/\d+/g) || [];
    assert.ok(!digits.includes(String(numbers[i])), `lblPPos${i + 1} gives away ${numbers[i]}: ${html}`);
  }
  const [grid] = named(tree, "grid", "PCのカード");
  assert.ok(grid, "no grid named PCのカード");
  const under = new Set([grid.id]);
  for (const n of tree) if (under.has(n.parent)) under.add(n.id);
  for (const n of tree.filter((n) => under.has(n.id))) {
    const said = `${n.name} ${n.value}`.replace(/\d行\d列/g, "");
    assert.ok(!/\d/.test(said), `the PC's card tells a number: ${JSON.stringify(n)}`);
  }
}

const browser = await openBrowser(siteDir);
try {
  const page = await openGame(browser, { seed: 7 });
  const states = [];
  const check = async (state, more) => {
    const violations = await axeViolations(page);
    assert.deepEqual(violations, [], `${state}: axe-core`);
    const tree = await accessibilityTree(page);
    if (more) await more(tree);
    states.push(state);
  };

  await check("name dialog", async (tree) => {
    assert.equal(named(tree, "dialog", /.*/).length, 1, "the name question is one dialog");
    assert.equal(named(tree, "textbox", "あなたの名前").length, 1, "no text box named あなたの名前");
  });
  await playLine(page, "key edtName Enter");
  await check("setup", async (tree) => {
    for (const caption of ["お～と", "始めるよ！", "1つやりなおす", "全部消しちゃう", "証拠隠滅"])
      assert.equal(named(tree, "button", caption).length, 1, `no button ${caption}`);
    assert.equal(named(tree, "grid", "あなたのカード").length, 1, "no grid あなたのカード");
    assert.equal(named(tree, "radiogroup", /思考モード/).length, 1, "no radio group 思考モード");
  });
  for (const line of ["click btnAuto", "click btnLeft", "click btnStart", "click btnLeft",
                      "click btnLeft", "click lblPos13"]) {
    await playLine(page, line);
  }
  const numbers = await pcNumbers(page);
  await check("play", async (tree) => {
    assert.equal(named(tree, "grid", "PCのカード").length, 1, "no grid PCのカード");
    // Both cards are tables of 5 rows of 5 cells, each cell at its own row and column.
    for (const card of ["あなたのカード", "PCのカード"])
      assert.deepEqual(gridPlaces(tree, card), FIVE_BY_FIVE, card);
    assert.ok(named(tree, "gridcell", /^あなたのカード 3行3列 \d+ マーク済み$/).length === 1,
              "the called cell is not told as marked");
    assert.equal(named(tree, "gridcell", /^PCのカード \d行\d列 伏せてあります$/).length, 25,
                 "the PC's cells are not told as covered");
    await noCoveredNumber(page, tree, numbers);
  });
  for (let n = 1; n <= 25 && !(await control(page, "btnCenter").isVisible()); n++) {
    await playLine(page, `click lblPos${n}`);
  }
  await check("result", async (tree) => {
    assert.equal(named(tree, "dialog", /.*/).length + named(tree, "alertdialog", /.*/).length, 1,
                 "the result is one dialog");
  });
  // Once the notice is answered the window is in reach again, the PC's card uncovered:
  // its numbers are there to read. (Not an axe state: the uncalled cells are the game's
  // silver on grey, below the contrast axe asks for; see docs/web.md.)
  await playLine(page, "click btnCenter");
  const uncovered = await accessibilityTree(page);
  assert.equal(named(uncovered, "gridcell", /^PCのカード \d行\d列 \d+/).length, 25,
               "the uncovered PC card is not told");
  assert.deepEqual(browser.problems, []);
  console.log(`axe-core and the accessibility tree clean in: ${states.join(", ")}`);
} finally {
  await browser.close();
}
