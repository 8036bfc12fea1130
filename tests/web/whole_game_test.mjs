// Whole seeded games in Debian's Chromium, played as a person plays them, once by the
// mouse and once by the keys alone, must leave the very bytes of "Bingo.ini" and
// "bingo.log" that the native bingo-script leaves for the same seed and the same input
// (taken from the page's own download buttons); and a reload keeps both.
// usage: node whole_game_test.mjs SITE_DIR NATIVE_BINGO_SCRIPT
// (BINGO_WEB_BROWSER=firefox plays it all in Debian's Firefox ESR instead)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { BROWSER, download, fieldText, loadRecord, openBrowser, openGame, playLine, settle }
  from "./browser.mjs";

const SEED = 2024;
const [siteDir, native] = process.argv.slice(2);

function runNative(script) {
  const dir = mkdtempSync(join(tmpdir(), "bingo-native-"));
  try {
    const ran = spawnSync(native, ["--dir", dir, "--seed", String(SEED)], { input: script });
    const read = (name) => {
      try { return readFileSync(join(dir, name)); } catch { return null; }
    };
    return { out: ran.stdout.toString(), status: ran.status, err: ran.stderr.toString(),
             record: read("Bingo.ini"), log: read("bingo.log") };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// `script` with as many of `calls` (each a list of lines) after it as the game takes
// before its result notice, found by the native game: the same seed plays the same game.
function untilNotice(script, calls) {
  const notices = (out) => out.split("\n").filter((l) => l.startsWith("dialog (notice)")).length;
  const before = notices(runNative(script).out);
  let played = script;
  for (const lines of calls) {
    played += lines.join("\n") + "\n";
    if (notices(runNative(played).out) > before) return played;
  }
  throw new Error("no result notice after every call");
}

const cells = Array.from({ length: 25 }, (_, i) => i + 1);

// By the mouse: a Japanese name, a game in each mode (the player first, then the PC),
// each notice answered and the board reset, then a game given up.
function mouseScript() {
  let script = "type edtName テスト太郎\nkey edtName Enter\n";
  for (const [mode, first] of [[0, "btnLeft"], [1, "btnRight"], [2, "btnLeft"]]) {
    script += `select rdgMode ${mode}\nclick btnAuto\nclick btnLeft\n` +
              `click btnStart\nclick btnLeft\nclick ${first}\n`;
    script = untilNotice(script, cells.map((n) => [`click lblPos${n}`]));
    script += "click btnCenter\nclick btnStart\n";
  }
  return script + "click btnAuto\nclick btnLeft\nclick btnStart\nclick btnLeft\nclick btnLeft\n" +
         "click lblPos1\nclick lblPos7\nclick btnStart\nclick btnLeft\n";
}

// By the keys alone: the name typed, the card filled by the cursor (cell n gets n), Enter
// on the start button and each question, every cell called in turn until the notice.
function keysScript() {
  // Each cell's moves come before its press: the press that ends the game is the last key.
  const walk = (press) => cells.map((n) => [
    ...(n === 1 ? [] : n % 5 === 1 ? ["key frmBody Down", "key frmBody Home"] : ["key frmBody Right"]),
    `key frmBody ${press}`]);
  let script = "type edtName KeyPlayer\nkey edtName Enter\n" +
               walk("Space").flat().join("\n") + "\n" +
               "key frmBody Enter\nkey frmSub Enter\nkey frmSub Enter\n" +
               "key frmBody Up\nkey frmBody Up\nkey frmBody Up\nkey frmBody Up\nkey frmBody Home\n";
  script = untilNotice(script, walk("Space"));
  return script + "key frmSub Enter\n";
}

async function playInPage(browser, script) {
  const page = await openGame(browser, { seed: SEED });
  for (const line of script.trim().split("\n")) await playLine(page, line);
  return page;
}

async function sameBytes(page, expected, what) {
  const record = await download(page, "記録をダウンロード");
  const log = await download(page, "ログをダウンロード");
  assert.ok(expected.record && expected.log, `${what}: the native game left no files`);
  assert.deepEqual(record, expected.record, `${what}: Bingo.ini differs`);
  assert.deepEqual(log, expected.log, `${what}: bingo.log differs`);
  return { record, log };
}

// Each way of playing in a browser of its own: it starts with empty storage, as the
// native game starts in an empty folder.
for (const [what, script] of [["mouse", mouseScript()], ["keys", keysScript()]]) {
  const expected = runNative(script);
  assert.equal(expected.status, 0, expected.err);
  const browser = await openBrowser(siteDir);
  try {
    const page = await playInPage(browser, script);
    const files = await sameBytes(page, expected, what);
    // A reload starts the game afresh from the site's storage; once the offered name is
    // taken, both files are the same bytes.
    await page.reload();
    await settle(page);
    await page.keyboard.press("Enter");
    await settle(page);
    const again = { record: await download(page, "記録をダウンロード"),
                    log: await download(page, "ログをダウンロード") };
    assert.deepEqual(again, files, `${what}: a reload changed the files`);
    assert.deepEqual(browser.problems, []);
    console.log(`${BROWSER}, ${what}: ${files.log.length} bytes of log and ` +
                `${files.record.length} bytes of record, the native bytes, kept over a reload`);
  } finally {
    await browser.close();
  }
}

// A desktop record loaded into a fresh browser becomes its record, byte for byte: the
// game starts again with it and offers its name.
{
  const desktop = runNative(mouseScript());
  const browser = await openBrowser(siteDir);
  try {
    const page = await openGame(browser);
    await loadRecord(page, desktop.record);
    assert.equal(await fieldText(page, "あなたの名前"), "テスト太郎");
    await page.keyboard.press("Enter");
    await settle(page);
    assert.deepEqual(await download(page, "記録をダウンロード"), desktop.record,
                     "the loaded record is not the desktop's bytes");
    assert.deepEqual(browser.problems, []);
    console.log(`${BROWSER}: a desktop record loaded: the same bytes, its name offered`);
  } finally {
    await browser.close();
  }
}
