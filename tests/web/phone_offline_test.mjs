// The site on a phone and with no network, in Debian's Chromium: in a small portrait and
// a landscape viewport with touch, the whole window fits the screen's width and a whole
// game plays by taps; the name field stays in sight when the on-screen keyboard takes
// half the screen; after one visit the game loads, plays and keeps its record with the
// network cut. Screenshots go to SHOT_DIR when it is given, for a person to look at.
// usage: node phone_offline_test.mjs SITE_DIR [SHOT_DIR]
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";

import { clickControl, control, download, openBrowser, openGame, settle } from "./browser.mjs";

const [siteDir, shots] = process.argv.slice(2);
if (shots) mkdirSync(shots, { recursive: true });
const shot = async (page, name) => {
  if (shots) await page.screenshot({ path: join(shots, name) });
};

const PHONES = {
  portrait: { viewport: { width: 360, height: 640 }, screen: { width: 360, height: 640 } },
  landscape: { viewport: { width: 640, height: 360 }, screen: { width: 640, height: 360 } },
};
for (const phone of Object.values(PHONES)) {
  Object.assign(phone, { deviceScaleFactor: 3, isMobile: true, hasTouch: true });
}

// Whether the element lies wholly inside what the screen shows; `across` alone: between
// its left and right edges (the page scrolls up and down, never sideways).
async function inSight(page, locator, { across = false } = {}) {
  return locator.evaluate((e, across) => {
    const r = e.getBoundingClientRect(), v = window.visualViewport;
    const wide = r.left >= v.offsetLeft - 1 && r.right <= v.offsetLeft + v.width + 1;
    return wide && (across || (r.top >= v.offsetTop - 1 && r.bottom <= v.offsetTop + v.height + 1));
  }, across);
}

const counted = (record) => {
  const text = new TextDecoder("shift_jis").decode(record);
  return [...text.matchAll(/^(WIN|LOSE|DRAW)=(\d+)/gm)].reduce((sum, m) => sum + Number(m[2]), 0);
};

// A game from the setup to the result notice, answered, by taps or clicks.
async function playGame(page, how, label) {
  for (const name of ["btnAuto", "btnLeft", "btnStart", "btnLeft", "btnLeft"]) {
    await clickControl(page, name, how);
  }
  await shot(page, `${label}-play.png`);
  for (let n = 1; n <= 25; n++) {
    await clickControl(page, `lblPos${n}`, how);
    if (await control(page, "btnCenter").isVisible()) break;
  }
  await shot(page, `${label}-result.png`);
  await clickControl(page, "btnCenter", how);
}

for (const [label, device] of Object.entries(PHONES)) {
  const browser = await openBrowser(siteDir, { device });
  try {
    const page = await openGame(browser);
    await shot(page, `${label}-name.png`);
    // The on-screen keyboard: the screen's lower half is gone while the field has the focus.
    const field = page.getByRole("textbox", { name: "あなたの名前" });
    await field.tap();
    await page.setViewportSize({ width: device.viewport.width, height: Math.round(device.viewport.height / 2) });
    await page.waitForTimeout(300);
    assert.ok(await inSight(page, field), `${label}: the name field is out of sight under the keyboard`);
    await shot(page, `${label}-keyboard.png`);
    await page.setViewportSize(device.viewport);
    await clickControl(page, "btnCenter", { tap: true });
    const main = page.locator("section.bingo-window");
    assert.ok(await inSight(page, main, { across: true }),
              `${label}: the window does not fit the screen's width`);
    await shot(page, `${label}-setup.png`);
    await playGame(page, { tap: true }, label);
    assert.equal(counted(await download(page, "記録をダウンロード")), 1, `${label}: the result is not kept`);
    assert.deepEqual(browser.problems, []);
    console.log(`${label}: the window fits, a whole game played by taps`);
  } finally {
    await browser.close();
  }
}

// Offline: one visit fills the site's offline copy; then the network is cut and the
// server stopped, and the game still loads, plays a game and keeps its record.
{
  const browser = await openBrowser(siteDir);
  try {
    const page = await openGame(browser);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await settle(page);
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null),
              "the offline copy does not serve the page");
    browser.server.close();
    browser.server.closeAllConnections();
    await browser.context.setOffline(true);
    for (let game = 1; game <= 2; game++) {
      await page.reload();
      await settle(page);
      await clickControl(page, "btnCenter");
      await playGame(page, {}, `offline-${game}`);
      assert.equal(counted(await download(page, "記録をダウンロード")), game,
                   "the offline game's result is not kept");
    }
    assert.deepEqual(browser.problems, []);
    console.log("offline: two games played and kept with the network cut");
  } finally {
    await browser.close();
  }
}
