// The browser build's figures, each beside its baseline measured in the same run and the same
// headless chromium (a phone viewport, 390 x 844 at device scale 3):
//   transfer   bytes a first visit moves (gzip, as static hosts send it) until the first frame, and
//              once the service worker has cached the site; and the site's raw size
//   first      page load (navigation start) to the first drawn frame: the game's site, and the
//              bare SDL2 page built the same way; median of RUNS fresh visits
//   frame      main-thread time of each browser frame, from emscripten's pre/post main-loop
//              hooks: the game at the busiest moment of a run (the built-in player, the last
//              SECONDS of a run that has climbed for a while), and the bare page drawing 500
//              tinted, rotated sprites; p50 and p99 over the same number of frames
// Usage: node bench/web/measure.mjs [RUNS] [SECONDS]    (after scripts/build-web)
import { readdirSync, statSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { PHONE, launchBrowser } from "../../tests/web/browser.mjs";
import { startServer } from "../../tests/web/serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = join(root, "build/web/site");
const BARE = join(root, "build/web/bench-site");
const RUNS = Number(process.argv[2] || 5);
const SECONDS = Number(process.argv[3] || 20);

function siteBytes(dir) {
  let total = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    total += entry.isDirectory() ? siteBytes(path) : statSync(path).size;
  }
  return total;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

// Frame times from emscripten's main-loop hooks, kept in the page.
const FRAME_HOOKS = () => {
  window.frameTimes = [];
  let began = 0;
  Module.preMainLoop = () => {
    began = performance.now();
  };
  Module.postMainLoop = () => {
    window.frameTimes.push(performance.now() - began);
  };
};

async function firstFrame(browser, url) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined, null,
                             { timeout: 60000 });
  const ms = await page.evaluate(() => window.zundraFirstFrameTime);
  await context.close();
  return ms;
}

async function frameTimes(browser, url, setUp, seconds) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined, null,
                             { timeout: 60000 });
  await setUp(page);
  await page.evaluate(FRAME_HOOKS);
  await page.waitForTimeout(seconds * 1000);
  const times = await page.evaluate(() => window.frameTimes);
  await context.close();
  return times;
}

const gameServer = await startServer(SITE);
const bareServer = await startServer(BARE);
const browser = await launchBrowser();
try {
  // Transfer size: a fresh visit to the first frame with no service worker, then one whose
  // worker caches the site (it asks again for every file; a browser whose HTTP cache answers
  // "not modified" sends no second copy, and this headless one was seen to send it).
  const visit = async (serviceWorkers) => {
    const context = await browser.newContext({ ...PHONE, serviceWorkers });
    const page = await context.newPage();
    const before = gameServer.stats.bytes;
    await page.goto(gameServer.url);
    await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined);
    if (serviceWorkers === "allow") {
      await page.evaluate(() => navigator.serviceWorker.ready);
    }
    await page.waitForTimeout(2000);
    const bytes = gameServer.stats.bytes - before;
    await context.close();
    return bytes;
  };
  const played = await visit("block");
  const installed = await visit("allow");
  console.log(`transfer: first visit ${(played / 1e6).toFixed(2)} MB over the wire to play ` +
              `(gzip), ${(installed / 1e6).toFixed(2)} MB with the service worker's copy; ` +
              `site on disk ${(siteBytes(SITE) / 1e6).toFixed(2)} MB`);

  const game = [];
  const bare = [];
  for (let i = 0; i < RUNS; i++) {
    game.push(await firstFrame(browser, gameServer.url));
    bare.push(await firstFrame(browser, bareServer.url));
  }
  console.log(`first frame: game ${median(game).toFixed(0)} ms, bare SDL2 page ` +
              `${median(bare).toFixed(0)} ms, ratio ${(median(game) / median(bare)).toFixed(2)} ` +
              `(median of ${RUNS}; game ${game.map(Math.round).join(" ")}, bare ` +
              `${bare.map(Math.round).join(" ")})`);

  // The built-in player in real time; the frames are taken once it has climbed a while.
  const climb = async (page) => page.waitForTimeout(10000);
  const gameFrames = await frameTimes(browser, gameServer.url + "?seed=3&autoplay=1", climb,
                                      SECONDS);
  const bareFrames = await frameTimes(browser, bareServer.url + "?sprites=500", async () => {},
                                      SECONDS);
  const summary = (t) => `p50 ${percentile(t, 0.5).toFixed(2)} ms, p99 ` +
                         `${percentile(t, 0.99).toFixed(2)} ms over ${t.length} frames`;
  console.log(`frame: game in a run ${summary(gameFrames)}; bare SDL2, 500 tinted rotated ` +
              `sprites ${summary(bareFrames)}; p50 ratio ` +
              `${(percentile(gameFrames, 0.5) / percentile(bareFrames, 0.5)).toFixed(2)}`);
} finally {
  await browser.close();
  await gameServer.close();
  await bareServer.close();
}
