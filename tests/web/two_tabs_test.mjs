// Two tabs of the site share one record, as two copies of the desktop game share one
// file: playing at once, each in a mode of its own, every game's result stands and the
// record stays whole; and a tab that holds the record's lock makes the other's write wait
// and then fail with the desktop's error, the record unchanged.
// usage: node two_tabs_test.mjs SITE_DIR
import assert from "node:assert/strict";

import { clickControl, control, download, openBrowser, openGame, playLine, settle }
  from "./browser.mjs";

const [siteDir] = process.argv.slice(2);
const GAMES = 3;

async function dialogOpen(page) {
  return control(page, "btnCenter").isVisible().catch(() => false);
}

// A tab whose log another tab's game start took says so once, as a desktop copy does;
// the player answers it and plays on without logging.
async function answerLogTaken(tab) {
  const box = tab.page.getByRole("alertdialog");
  if (!(await box.isVisible())) return;
  assert.match(await box.innerText(), /bingo\.log に書き足せませんでした: ほかのプログラムがファイルを削除したか置き換えました/);
  tab.logTaken = (tab.logTaken || 0) + 1;
  await box.getByRole("button", { name: "OK" }).click();
  await settle(tab.page);
}

// One call of the next cell not called yet; whether the game ended with it.
async function callNext(tab) {
  while (tab.next <= 25) {
    await clickControl(tab.page, `lblPos${tab.next++}`);
    if (await dialogOpen(tab.page)) return true;
    return false;
  }
  throw new Error("every cell called and no result");
}

async function startGame(tab) {
  for (const line of [`select rdgMode ${tab.mode}`, "click btnAuto", "click btnLeft",
                      "click btnStart", "click btnLeft", "click btnLeft"]) {
    await playLine(tab.page, line);
  }
  tab.next = 1;
}

const counters = (record, mode) => {
  const text = new TextDecoder("shift_jis").decode(record);
  // The section's own lines: up to the next section, whichever mode that is.
  const section = (text.split(`[MODE${mode}]`)[1] || "").split("[")[0];
  assert.ok(section, `no MODE${mode} in\n${text}`);
  const value = (key) => Number((section.match(new RegExp(`^${key}=(\\d+)`, "m")) || [])[1] || 0);
  return value("WIN") + value("LOSE") + value("DRAW");
};

const browser = await openBrowser(siteDir);
try {
  const tabs = [];
  for (const mode of [0, 1]) {
    const page = await openGame(browser);
    await page.keyboard.press("Enter");  // the offered name
    await settle(page);
    tabs.push({ page, mode, games: 0 });
  }
  for (const tab of tabs) await startGame(tab);
  // Turn about, a call each, so that their results are written close together.
  while (tabs.some((t) => t.games < GAMES)) {
    for (const tab of tabs) {
      if (tab.games === GAMES) continue;
      await answerLogTaken(tab);
      if (await callNext(tab)) {
        tab.games++;
        await playLine(tab.page, "click btnCenter");
        await playLine(tab.page, "click btnStart");
        if (tab.games < GAMES) await startGame(tab);
      }
    }
  }
  for (const tab of tabs) await answerLogTaken(tab);
  assert.ok(tabs.every((t) => (t.logTaken || 0) <= GAMES), "a taken log was told more than once a game");
  const record = await download(tabs[0].page, "記録をダウンロード");
  assert.equal(counters(record, 0), GAMES, "a result of the first tab was lost");
  assert.equal(counters(record, 1), GAMES, "a result of the second tab was lost");
  console.log(`two tabs: ${GAMES} results each, all kept`);

  // The other tab holds the record's lock: this tab's write waits, then fails as on a
  // desktop, and the record keeps its bytes.
  const [holder, writer] = tabs.map((t) => t.page);
  await holder.evaluate(() => new Promise((taken) => {
    navigator.locks.request("bingo:/bingo/Bingo.ini", { mode: "exclusive" },
                            () => { taken(); return new Promise(() => {}); });
  }));
  await startGame(tabs[1]);
  tabs[1].next = 1;
  while (!(await callNext(tabs[1])));
  await playLine(writer, "click btnCenter");  // the notice; the counter is written after it
  const box = writer.getByRole("alertdialog");
  await box.waitFor({ timeout: 15000 });
  assert.match(await box.innerText(), /Bingo\.ini に書き込めませんでした: ゲームの別のコピーがファイルをロックしたままでした/);
  await box.getByRole("button").click();
  await settle(writer);
  assert.deepEqual(await download(writer, "記録をダウンロード"), record,
                   "a write without the lock changed the record");
  console.log("a tab holding the lock: the other's write failed and changed nothing");
  assert.deepEqual(browser.problems, []);
} finally {
  await browser.close();
}
