// Runs a test executable built for the browser (GoogleTest in a page) in Debian's
// Chromium, headless: serves its folder on 127.0.0.1, prints the page's console (the
// tests' output) and exits with the tests' status. It lends the page two things a page
// cannot do itself: a screenshot of a box on screen, read as to whether it is one colour
// or as the colours it holds, and what Chromium's accessibility tree holds for an element, both over the browser's
// DevTools protocol.
// usage: node run_in_chromium.mjs DIR PAGE   (PAGE: the test's .html in DIR)
import { inflateSync } from "node:zlib";

import { openBrowser } from "./browser.mjs";

const [dir, pageName] = process.argv.slice(2);
if (!dir || !pageName) {
  console.error("usage: node run_in_chromium.mjs DIR PAGE");
  process.exit(2);
}

// The pixels of a PNG as Chromium writes its screenshots: 8 bits a channel, RGB or RGBA,
// not interlaced.
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || ![2, 6].includes(body[9]) || body[12] !== 0)
        throw new Error("a screenshot in a PNG form this reader does not know");
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = value & 255;
    }
  }
  return { width, height, channels, pixels };
}

function uniform({ channels, pixels }) {
  for (let i = channels; i < pixels.length; i += channels) {
    for (let k = 0; k < channels; k++) if (pixels[i + k] !== pixels[k]) return false;
  }
  return true;
}

const browser = await openBrowser(dir);
let status = 1;
try {
  const page = await browser.context.newPage();
  page.on("console", (message) => console.log(message.text()));
  await page.exposeBinding("bingoTestScreenshotUniform", async ({ page: shown }, clip) => {
    return uniform(decodePng(await shown.screenshot({ clip, animations: "disabled", caret: "hide" })));
  });
  // The colours of the box as [0xRRGGBB, pixels] pairs.
  await page.exposeBinding("bingoTestScreenshotColours", async ({ page: shown }, clip) => {
    const { channels, pixels } =
        decodePng(await shown.screenshot({ clip, animations: "disabled", caret: "hide" }));
    const count = new Map();
    for (let i = 0; i < pixels.length; i += channels) {
      const rgb = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      count.set(rgb, (count.get(rgb) || 0) + 1);
    }
    return [...count.entries()];
  });
  await page.exposeBinding("bingoTestScreenshotsAlike", async ({ page: shown }, first, second) => {
    const shot = async (clip) =>
      decodePng(await shown.screenshot({ clip, animations: "disabled", caret: "hide" }));
    const [a, b] = [await shot(first), await shot(second)];
    return a.width === b.width && a.height === b.height && a.channels === b.channels &&
      a.pixels.every((value, i) => value === b.pixels[i]);
  });
  await page.exposeBinding("bingoTestAccessibleTexts", async ({ page: shown }, id) => {
    const session = await shown.context().newCDPSession(shown);
    try {
      const { root } = await session.send("DOM.getDocument", { depth: 0 });
      const { nodeId } = await session.send("DOM.querySelector",
                                            { nodeId: root.nodeId, selector: `[id="${id}"]` });
      if (!nodeId) return [];
      const { node } = await session.send("DOM.describeNode", { nodeId, depth: -1 });
      const inside = new Set();
      const walk = (n) => {
        inside.add(n.backendNodeId);
        for (const child of n.children || []) walk(child);
      };
      walk(node);
      const { nodes } = await session.send("Accessibility.getFullAXTree");
      const texts = [];
      for (const n of nodes) {
        if (n.ignored || !inside.has(n.backendDOMNodeId)) continue;
        for (const field of [n.name, n.description, n.value]) {
          if (field && field.value !== undefined && field.value !== "") texts.push(String(field.value));
        }
      }
      return texts;
    } finally {
      await session.detach();
    }
  });
  await page.goto(browser.address + pageName);
  await page.waitForFunction(() => typeof window.bingoTestStatus === "number", null, { timeout: 0 });
  status = await page.evaluate(() => window.bingoTestStatus);
  for (const problem of browser.problems) console.log(problem);
  if (browser.problems.length > 0 && status === 0) status = 1;
} finally {
  await browser.close();
}
process.exit(status);
