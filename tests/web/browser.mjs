// What the browser tests share: Debian's Chromium, started headless by playwright-core
// (no browser is downloaded), and the site served on 127.0.0.1 with its
// Content-Security-Policy, so a page that breaks it fails.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

import { serve } from "../../scripts/serve-web.mjs";

export const CHROMIUM = process.env.BINGO_CHROMIUM || "/usr/bin/chromium";

// The flags keep a closed network from slowing the start: no background connections.
const FLAGS = [
  "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

// A browser with a profile of its own (its storage is the site's record and log), and
// the site served. `close()` ends both and removes the profile.
export async function openBrowser(siteDir, { profile } = {}) {
  const userDataDir = profile || mkdtempSync(join(tmpdir(), "bingo-chromium-"));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM, headless: true, args: FLAGS,
    viewport: { width: 900, height: 700 }, locale: "ja-JP", acceptDownloads: true,
  });
  const { server, address } = await serve(siteDir, 0);
  const problems = [];
  const watch = (page) => {
    page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
    page.on("console", (m) => {
      if (m.type() === "error") problems.push(`console error: ${m.text()}`);
    });
  };
  context.on("page", watch);
  context.pages().forEach(watch);
  return {
    context, address, problems,
    async close() {
      await context.close();
      server.close();
      if (!profile) rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Opens the game in a new tab, seeded for the test when `seed` is given, and waits until
// it waits for the player.
export async function openGame(browser, { seed, page } = {}) {
  page = page || (await browser.context.newPage());
  if (seed !== undefined) await page.addInitScript((s) => { window.bingoTestSeed = s; }, seed);
  await page.goto(browser.address);
  await settle(page);
  return page;
}

// Until the game has handled every input and waits for the next.
export async function settle(page) {
  await page.waitForFunction(() => window.bingoIdle === true, null, { timeout: 30000 });
}

// The element that shows the control `name` of the innermost window.
export function control(page, name) {
  return page.locator(`[data-name="${name}"]:visible`).last();
}

// A left click where a person's would land: the centre of the control on screen,
// received by whatever lies on top there.
export async function clickControl(page, name) {
  const box = await control(page, name).boundingBox();
  if (!box) throw new Error(`${name} is not on screen`);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await settle(page);
}

// The bytes the page's download buttons give, or null when the page says there is none.
export async function download(page, buttonText) {
  const [file] = await Promise.all([
    page.waitForEvent("download", { timeout: 5000 }).catch(() => null),
    page.getByRole("button", { name: buttonText }).click(),
  ]);
  if (!file) return null;
  const { readFile } = await import("node:fs/promises");
  return readFile(await file.path());
}

export const KEYS = {
  Enter: "Enter", Space: " ", Tab: "Tab", Escape: "Escape", Backspace: "Backspace",
  Left: "ArrowLeft", Right: "ArrowRight", Up: "ArrowUp", Down: "ArrowDown",
  Home: "Home", End: "End",
};

// Plays one bingo-script line in the page as a person does it: `click` with the mouse,
// `select` on the radio item, `type` and `key` on the keyboard.
export async function playLine(page, line) {
  const [verb, name, ...rest] = line.split(" ");
  if (verb === "click") return clickControl(page, name);
  if (verb === "select") {
    await page.locator(`[data-name="${name}"] [role=radio], [data-name="${name}"] input[type=radio]`)
      .nth(Number(rest[0])).click();
    return settle(page);
  }
  if (verb === "type") {
    await page.keyboard.type(line.slice(`type ${name} `.length));
    return settle(page);
  }
  if (verb === "key") {
    const mods = rest.slice(1).map((m) => ({ shift: "Shift", ctrl: "Control" })[m]);
    await page.keyboard.press([...mods, KEYS[rest[0]]].join("+"));
    return settle(page);
  }
  throw new Error(`no way to play "${line}" in the page`);
}
