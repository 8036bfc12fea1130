// The load benchmark behind scripts/measure-web (not a test: nothing here passes or fails
// on time). usage: node measure_load.mjs WEB_BUILD_DIR RUNS
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { openBrowser } from "./browser.mjs";

const [build, runs = "30"] = process.argv.slice(2);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// What a browser transfers for the page with gzip on the wire: every file of the site,
// the fonts aside (the player's own are used).
function transferSize(dir) {
  let raw = 0, gz = 0;
  const rows = [];
  const names = readdirSync(dir, { recursive: true }).map(String).sort();
  for (const name of names) {
    const path = join(dir, name);
    if (!statSync(path).isFile() || /\.(woff2?|ttf|otf)$/.test(name)) continue;
    const bytes = readFileSync(path);
    const zipped = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += zipped;
    rows.push(`  ${name.padEnd(24)} ${String(bytes.length).padStart(9)} ${String(zipped).padStart(9)}`);
  }
  return { raw, gz, rows };
}

async function loadTime(browser, url) {
  const page = await browser.context.newPage();
  const session = await browser.context.newCDPSession(page);
  await session.send("Network.setCacheDisabled", { cacheDisabled: true });
  await page.goto(url);
  await page.waitForFunction(() => typeof window.bingoFirstWait === "number", null, { timeout: 60000 });
  const ms = await page.evaluate(() => window.bingoFirstWait);
  await page.close();
  return ms;
}

const game = await openBrowser(join(build, "site"));
const floor = await openBrowser(join(build, "floor"));
const times = { game: [], floor: [] };
try {
  for (let i = 0; i < Number(runs); i++) {
    times.game.push(await loadTime(game, game.address));
    times.floor.push(await loadTime(floor, floor.address));
  }
} finally {
  await game.close();
  await floor.close();
}
const g = median(times.game), f = median(times.floor);
const size = transferSize(join(build, "site"));
console.log(`loads of each page, in turns: ${runs}`);
console.log(`median load to the first wait: game ${g.toFixed(1)} ms, floor ${f.toFixed(1)} ms, ` +
            `ratio ${(g / f).toFixed(2)}`);
console.log(`site: ${size.raw} bytes, ${size.gz} bytes gzip (fonts aside)`);
console.log("  file                         bytes      gzip");
for (const row of size.rows) console.log(row);
