// What the browser tests share: Debian's Chromium, started headless by playwright-core
// (no browser is downloaded), and the site served on 127.0.0.1 with its
// Content-Security-Policy, so a page that breaks it fails.
// With BINGO_WEB_BROWSER=firefox the functions the whole-game test plays through drive
// Debian's Firefox ESR instead, over WebDriver BiDi with puppeteer-core (at the end of
// this file), so the same test shows the same bytes in a second engine.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

import { serve } from "../../scripts/serve-web.mjs";

export const CHROMIUM = process.env.BINGO_CHROMIUM || "/usr/bin/chromium";
export const FIREFOX = process.env.BINGO_FIREFOX || "/usr/bin/firefox-esr";

export const BROWSER = process.env.BINGO_WEB_BROWSER || "chromium";
if (!["chromium", "firefox"].includes(BROWSER)) {
  throw new Error(`BINGO_WEB_BROWSER is "${BROWSER}": chromium or firefox`);
}
const inFirefox = BROWSER === "firefox";

// The flags keep a closed network from slowing the start: no background connections.
const FLAGS = [
  "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

// Watches a page (of either driver: both name the events alike) for its errors and
// console errors, which a test then expects to be none.
function problemWatcher(problems) {
  return (page) => {
    page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
    page.on("console", (m) => {
      if (m.type() === "error") problems.push(`console error: ${m.text()}`);
    });
  };
}

// A browser with a profile of its own (its storage is the site's record and log), and
// the site served. `close()` ends both and removes the profile.
// `device` replaces the desktop's viewport (a phone's size, touch).
export async function openBrowser(siteDir, { profile, device } = {}) {
  if (inFirefox) return firefox.openBrowser(siteDir, { profile, device });
  const userDataDir = profile || mkdtempSync(join(tmpdir(), "bingo-chromium-"));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM, headless: true, args: FLAGS,
    viewport: { width: 900, height: 700 }, locale: "ja-JP", acceptDownloads: true,
    ...device,
  });
  const { server, address } = await serve(siteDir, 0);
  const problems = [];
  const watch = problemWatcher(problems);
  context.on("page", watch);
  context.pages().forEach(watch);
  return {
    context, address, problems, server,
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
  if (inFirefox) return firefox.openGame(browser, { seed, page });
  page = page || (await browser.context.newPage());
  if (seed !== undefined) await page.addInitScript((s) => { window.bingoTestSeed = s; }, seed);
  await page.goto(browser.address);
  await settle(page);
  return page;
}

// Until the game has handled every input and waits for the next.
export async function settle(page) {
  if (inFirefox) return firefox.settle(page);
  await page.waitForFunction(() => window.bingoIdle === true, null, { timeout: 30000 });
}

// The element that shows the control `name` of the innermost window.
export function control(page, name) {
  if (inFirefox) return firefox.control(page, name);
  return page.locator(`[data-name="${name}"]:visible`).last();
}

// A left click where a person's would land: the centre of the control on screen,
// received by whatever lies on top there; a tap there on a touch screen.
export async function clickControl(page, name, { tap = false } = {}) {
  if (inFirefox) return firefox.clickControl(page, name, { tap });
  const box = await control(page, name).boundingBox();
  if (!box) throw new Error(`${name} is not on screen`);
  const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
  if (tap) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await settle(page);
}

// The bytes the page's download buttons give, or null when the page says there is none.
export async function download(page, buttonText) {
  if (inFirefox) return firefox.download(page, buttonText);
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
  if (inFirefox) return firefox.playLine(page, line);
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

// A record given to the page's load button as a person's file chooser gives it, as
// "Bingo.ini"; the page starts again with it, and this waits until the game waits.
export async function loadRecord(page, bytes) {
  if (inFirefox) return firefox.loadRecord(page, bytes);
  const loaded = page.waitForEvent("load");
  await page.locator("#load-record-file").setInputFiles({
    name: "Bingo.ini", mimeType: "application/octet-stream", buffer: bytes });
  await loaded;
  await settle(page);
}

// The text in the text box the page names `name`.
export async function fieldText(page, name) {
  if (inFirefox) return firefox.fieldText(page, name);
  return page.getByRole("textbox", { name }).inputValue();
}

// Debian's Firefox ESR over WebDriver BiDi, through puppeteer-core (installed with
// PUPPETEER_SKIP_DOWNLOAD: it fetches no browser of its own). The page is the same, and
// so are the events a person's mouse and keys make: the pointer and key actions of BiDi
// go through Firefox's own input handling, as playwright's do through Chromium's.
const firefox = {
  async openBrowser(siteDir, { profile, device } = {}) {
    if (device) throw new Error("a phone's screen is only emulated in Chromium");
    const { default: puppeteer } = await import("puppeteer-core");
    const userDataDir = profile || mkdtempSync(join(tmpdir(), "bingo-firefox-"));
    // Downloads land here without a dialog; BiDi tells where each one went.
    const downloads = mkdtempSync(join(tmpdir(), "bingo-downloads-"));
    const driver = await puppeteer.launch({
      browser: "firefox", protocol: "webDriverBiDi", executablePath: FIREFOX, headless: true,
      userDataDir, defaultViewport: { width: 900, height: 700 },
      downloadBehavior: { policy: "allow", downloadPath: downloads },
      // The languages Chromium's ja-JP locale gives the page.
      extraPrefsFirefox: { "intl.accept_languages": "ja-JP, ja" },
    });
    const { server, address } = await serve(siteDir, 0);
    const problems = [];
    const watch = problemWatcher(problems);
    driver.on("targetcreated", async (target) => {
      const page = await target.page();
      if (page) watch(page);
    });
    (await driver.pages()).forEach(watch);
    return {
      driver, context: driver.defaultBrowserContext(), address, problems, server,
      async close() {
        await driver.close();
        server.close();
        rmSync(downloads, { recursive: true, force: true });
        if (!profile) rmSync(userDataDir, { recursive: true, force: true });
      },
    };
  },

  async openGame(browser, { seed, page } = {}) {
    page = page || (await browser.context.newPage());
    if (seed !== undefined) {
      await page.evaluateOnNewDocument((s) => { window.bingoTestSeed = s; }, seed);
    }
    await page.goto(browser.address);
    await firefox.settle(page);
    return page;
  },

  async settle(page) {
    await page.waitForFunction(() => window.bingoIdle === true, { timeout: 30000 });
  },

  // What playwright's `:visible` and `.last()` pick: the last element of that name with a
  // box on screen that is not hidden by its style.
  control(page, name) {
    const box = () => page.evaluate((name) => {
      const shown = [...document.querySelectorAll(`[data-name="${name}"]`)].filter((e) => {
        const r = e.getBoundingClientRect();
        return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility === "visible";
      });
      if (!shown.length) return null;
      const { x, y, width, height } = shown[shown.length - 1].getBoundingClientRect();
      return { x, y, width, height };
    }, name);
    return { boundingBox: box, isVisible: async () => (await box()) !== null };
  },

  async clickControl(page, name, { tap = false } = {}) {
    if (tap) throw new Error("taps are only played in Chromium");
    const box = await firefox.control(page, name).boundingBox();
    if (!box) throw new Error(`${name} is not on screen`);
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await firefox.settle(page);
  },

  // The file the button downloads, as Firefox saved it: BiDi's download events say when it
  // is complete and where it is (puppeteer has no download event of its own, so they are
  // read off its BiDi connection). None within five seconds is none, as in Chromium.
  async download(page, buttonText) {
    const connection = page.browser().connection;
    const ended = new Promise((done) => {
      const end = (event) => finish(event);
      const timer = setTimeout(() => finish(null), 5000);
      const finish = (event) => {
        clearTimeout(timer);
        connection.off("browsingContext.downloadEnd", end);
        done(event);
      };
      connection.on("browsingContext.downloadEnd", end);
    });
    const button = await page.$(`::-p-aria([name="${buttonText}"][role="button"])`);
    if (!button) throw new Error(`no button "${buttonText}"`);
    await button.click();
    const file = await ended;
    if (!file) return null;
    if (file.status !== "complete") {
      throw new Error(`the download of "${buttonText}" was ${file.status}`);
    }
    const { readFile } = await import("node:fs/promises");
    return readFile(file.filepath);
  },

  async playLine(page, line) {
    const [verb, name, ...rest] = line.split(" ");
    if (verb === "click") return firefox.clickControl(page, name);
    if (verb === "select") {
      const items = await page.$$(
        `[data-name="${name}"] [role=radio], [data-name="${name}"] input[type=radio]`);
      const item = items[Number(rest[0])];
      if (!item) throw new Error(`no item ${rest[0]} in ${name}`);
      await item.click();
      return firefox.settle(page);
    }
    if (verb === "type") {
      await page.keyboard.type(line.slice(`type ${name} `.length));
      return firefox.settle(page);
    }
    if (verb === "key") {
      const mods = rest.slice(1).map((m) => ({ shift: "Shift", ctrl: "Control" })[m]);
      for (const mod of mods) await page.keyboard.down(mod);
      await page.keyboard.press(KEYS[rest[0]]);
      for (const mod of mods.reverse()) await page.keyboard.up(mod);
      return firefox.settle(page);
    }
    throw new Error(`no way to play "${line}" in the page`);
  },

  // BiDi sets an input's files from the disk: the bytes are put in a folder of their own
  // under the name a player's file would have.
  async loadRecord(page, bytes) {
    const dir = mkdtempSync(join(tmpdir(), "bingo-record-"));
    try {
      const file = join(dir, "Bingo.ini");
      writeFileSync(file, bytes);
      const chooser = await page.$("#load-record-file");
      const loaded = page.waitForNavigation({ waitUntil: "load" });
      await chooser.uploadFile(file);
      await loaded;
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    await firefox.settle(page);
  },

  async fieldText(page, name) {
    const field = await page.$(`::-p-aria([name="${name}"][role="textbox"])`);
    if (!field) throw new Error(`no text box "${name}"`);
    return field.evaluate((e) => e.value);
  },
};
