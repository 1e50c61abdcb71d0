// The browser build's figures, each beside its baseline measured in the same run and the same
// headless chromium (a phone viewport, 390 x 844 at device scale 3), the two pages alternating:
//   transfer   bytes a first visit moves (gzip, as static hosts send it) until the first frame, and
//              once the service worker has cached the site; and the site's raw size
//   first      page load (navigation start) to the first drawn frame: the game's site, and the
//              bare SDL2 page built the same way; RUNS fresh visits each, median with min and max,
//              split at the program's start (its runtime ready, main about to run): before it
//              the page, the downloads, the compile and the runtime; after it the program's own
//              start-up to its first frame
//   frame      main-thread time of each browser frame's callback, from emscripten's pre/post
//              main-loop hooks: the game at the busiest moment of a run (the built-in player, the
//              last SECONDS of a run that has climbed for a while), and the bare page drawing 500
//              tinted, rotated sprites; RUNS runs each, the median of their p50 and p99 with min
//              and max. Served cross-origin isolated, where the page's clock has microseconds
//              rather than a tenth of a millisecond (a frame takes a few tenths).
//   main thread  all of the main thread's tasks per browser frame, from a browser trace of a few
//              seconds of each page (the frame callbacks and what runs beside them: the browser's
//              own frame work, the game's timers such as the music's, events, garbage collection)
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

// "median (min to max)" of values, in ms with `digits` decimals.
function spread(values, digits = 0) {
  const f = (v) => v.toFixed(digits);
  return `${f(median(values))} ms (${f(Math.min(...values))} to ${f(Math.max(...values))})`;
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

// Notes when the program starts: both pages hand emscripten a Module of their own, whose
// onRuntimeInitialized runs once the runtime is ready, just before main.
const START_HOOK = () => {
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (value) => {
      if (value && value !== module && !value.onRuntimeInitialized) {
        value.onRuntimeInitialized = () => {
          window.programStartTime = performance.now();
        };
      }
      module = value;
    },
  });
};

async function firstFrame(browser, url) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  await context.addInitScript(START_HOOK);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined, null,
                             { timeout: 60000 });
  const times = await page.evaluate(() => ({ first: window.zundraFirstFrameTime,
                                             started: window.programStartTime }));
  await context.close();
  return times;
}

// A fresh page, past its first frame and `setUp`, with the frame hooks in.
async function pageTimingFrames(browser, url, setUp) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined, null,
                             { timeout: 60000 });
  await setUp(page);
  await page.evaluate(FRAME_HOOKS);
  return { context, page };
}

async function frameTimes(browser, url, setUp, seconds) {
  const { context, page } = await pageTimingFrames(browser, url, setUp);
  await page.waitForTimeout(seconds * 1000);
  const times = await page.evaluate(() => window.frameTimes);
  await context.close();
  return times;
}

// The main thread's top-level tasks over `seconds`, per frame: [wall ms, thread CPU ms].
async function mainThreadPerFrame(browser, url, setUp, seconds) {
  const { context, page } = await pageTimingFrames(browser, url, setUp);
  await browser.startTracing(page, { categories: ["toplevel", "devtools.timeline"] });
  await page.waitForTimeout(seconds * 1000);
  const trace = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
  const frames = await page.evaluate(() => window.frameTimes.length);
  await context.close();
  // The page's renderer main thread is the one with the most task time.
  let busiest = [0, 0];
  for (const thread of trace.filter((e) => e.name === "thread_name" &&
                                           e.args.name === "CrRendererMain")) {
    const tasks = trace.filter((e) => e.pid === thread.pid && e.tid === thread.tid &&
                                      e.ph === "X" && e.name === "ThreadControllerImpl::RunTask")
      .sort((a, b) => a.ts - b.ts);
    let wall = 0;
    let cpu = 0;
    let end = 0;
    for (const task of tasks) {
      if (task.ts >= end) { // a nested task is already in the one around it
        wall += task.dur;
        cpu += task.tdur || 0;
        end = task.ts + task.dur;
      }
    }
    if (wall > busiest[0]) {
      busiest = [wall, cpu];
    }
  }
  return busiest.map((us) => us / 1000 / Math.max(1, frames));
}

const gameServer = await startServer(SITE);
const bareServer = await startServer(BARE);
const isolatedGame = await startServer(SITE, { isolated: true });
const isolatedBare = await startServer(BARE, { isolated: true });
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
  const firsts = (runs) => runs.map((r) => r.first);
  const loads = (runs) => runs.map((r) => r.started);
  const starts = (runs) => runs.map((r) => r.first - r.started);
  const ratio = median(firsts(game)) / median(firsts(bare));
  console.log(`first frame: game ${spread(firsts(game))}, bare SDL2 page ` +
              `${spread(firsts(bare))}, ratio ${ratio.toFixed(2)} (${RUNS} visits each)`);
  console.log(`  to the program's start: game ${spread(loads(game))}, bare ` +
              `${spread(loads(bare))}; from there to the first frame: game ` +
              `${spread(starts(game))}, bare ${spread(starts(bare))}`);

  // The built-in player in real time; the frames are taken once it has climbed a while.
  const climb = async (page) => page.waitForTimeout(10000);
  const gameUrl = isolatedGame.url + "?seed=3&autoplay=1";
  const bareUrl = isolatedBare.url + "?sprites=500";
  const gameRuns = [];
  const bareRuns = [];
  for (let i = 0; i < RUNS; i++) {
    gameRuns.push(await frameTimes(browser, gameUrl, climb, SECONDS));
    bareRuns.push(await frameTimes(browser, bareUrl, async () => {}, SECONDS));
  }
  const at = (runs, p) => runs.map((t) => percentile(t, p));
  const frames = (runs) => runs.map((t) => t.length).join(" ");
  console.log(`frame: game in a run p50 ${spread(at(gameRuns, 0.5), 3)}, p99 ` +
              `${spread(at(gameRuns, 0.99), 3)}; bare SDL2, 500 tinted rotated sprites p50 ` +
              `${spread(at(bareRuns, 0.5), 3)}, p99 ${spread(at(bareRuns, 0.99), 3)}; p50 ratio ` +
              `${(median(at(gameRuns, 0.5)) / median(at(bareRuns, 0.5))).toFixed(2)} (${RUNS} ` +
              `runs of ${SECONDS} s each; frames: game ${frames(gameRuns)}, bare ` +
              `${frames(bareRuns)})`);

  const traced = Math.min(SECONDS, 5);
  const [gameWall, gameCpu] = await mainThreadPerFrame(browser, gameUrl, climb, traced);
  const [bareWall, bareCpu] = await mainThreadPerFrame(browser, bareUrl, async () => {}, traced);
  console.log(`main thread per frame, all tasks (${traced} s traced): game ` +
              `${gameWall.toFixed(3)} ms (CPU ${gameCpu.toFixed(3)} ms), bare ` +
              `${bareWall.toFixed(3)} ms (CPU ${bareCpu.toFixed(3)} ms); ratio ` +
              `${(gameWall / bareWall).toFixed(2)}`);
} finally {
  await browser.close();
  for (const server of [gameServer, bareServer, isolatedGame, isolatedBare]) {
    await server.close();
  }
}
