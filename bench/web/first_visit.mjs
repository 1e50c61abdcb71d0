// A phone's first visit over a slow network: the site served as a static host serves it (gzip),
// chromium's own network throttling (CDP Network.emulateNetworkConditions) at a mobile link and
// at a good one, a phone viewport, no service worker yet. Per link, RUNS fresh visits, median
// with min and max:
//   first frame   navigation start to the game's first drawn frame
//   bytes         bytes over the wire (as encoded) that arrived before that frame, and in all
//                 by the time the music has come
//   progress      how the page's progress bar moved: the share shown at a quarter, half and
//                 three quarters of the wait, and how many distinct values it showed
//   repeat        a visit after one that let the service worker cache the site (served over
//                 127.0.0.1, a secure origin): navigation start to the first frame, on the same
//                 link, and the bytes that crossed it
// Optionally beside another build of the site (BASELINE_SITE, say today's main), in the same run.
// Usage: node bench/web/first_visit.mjs [RUNS] [SITE] [BASELINE_SITE]    (after scripts/build-web)
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { PHONE, launchBrowser } from "../../tests/web/browser.mjs";
import { startServer } from "../../tests/web/serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const RUNS = Number(process.argv[2] || 3);
const SITES = [process.argv[3] || join(root, "build/web/site"), process.argv[4]].filter(Boolean);
// Lighthouse's mobile link (1.6 Mbps down, 750 kbps up, 150 ms round trip) and a good 4G one.
const LINKS = [
  { name: "1.6 Mbps / 150 ms", down: 1.6e6, up: 0.75e6, latency: 150 },
  { name: "10 Mbps / 40 ms", down: 10e6, up: 5e6, latency: 40 },
];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function spread(values, unit, scale = 1, digits = 0) {
  const f = (v) => (v * scale).toFixed(digits);
  return `${f(median(values))} ${unit} (${f(Math.min(...values))} to ${f(Math.max(...values))})`;
}

// Samples the progress bar on every animation frame, from the page's first script on.
const PROGRESS_PROBE = () => {
  window.progressSeen = [];
  const sample = () => {
    const bar = document.getElementById("progress");
    if (bar) {
      const last = window.progressSeen[window.progressSeen.length - 1];
      if (!last || last[1] !== bar.value) {
        window.progressSeen.push([performance.now(), bar.value]);
      }
    }
    if (window.zundraFirstFrameTime === undefined) {
      requestAnimationFrame(sample);
    }
  };
  requestAnimationFrame(sample);
};

async function visit(browser, url, link, laterMusic) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  await context.addInitScript(PROGRESS_PROBE);
  const page = await context.newPage();
  const client = await context.newCDPSession(page);
  await client.send("Network.enable");
  await client.send("Network.emulateNetworkConditions", {
    offline: false, latency: link.latency,
    downloadThroughput: link.down / 8, uploadThroughput: link.up / 8,
  });
  // Bytes as they arrive, on the browser's monotonic clock; the page's own request is the
  // navigation's start on that clock.
  const arrivals = [];
  let start = null;
  client.on("Network.requestWillBeSent", (event) => {
    if (start === null && event.type === "Document") {
      start = event.timestamp;
    }
  });
  client.on("Network.dataReceived", (event) => arrivals.push([event.timestamp,
                                                             event.encodedDataLength]));
  client.on("Network.loadingFinished", (event) => arrivals.push([event.timestamp, 0]));
  const musicArrived = new Promise((done) => {
    client.on("Network.responseReceived", (event) => {
      if (event.response.url.endsWith("zundra-music.data")) {
        done(event.requestId);
      }
    });
  }).then((id) => new Promise((done) => client.on("Network.loadingFinished", (event) => {
    if (event.requestId === id) {
      done(event.timestamp);
    }
  })));
  await page.goto(url, { waitUntil: "commit" });
  await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined, null,
                             { timeout: 120000, polling: 50 });
  const { first, seen } = await page.evaluate(() => ({
    first: window.zundraFirstFrameTime, seen: window.progressSeen,
  }));
  // A site that packs its music with the rest has it before the first frame.
  const musicAt = laterMusic ? await Promise.race([musicArrived,
                                                   page.waitForTimeout(60000).then(() => null)])
    : null;
  await context.close();
  const firstOnClock = start + first / 1000;
  const bytesBefore = arrivals.filter(([t]) => t <= firstOnClock).reduce((s, [, b]) => s + b, 0);
  const bytesAll = arrivals.reduce((s, [, b]) => s + b, 0);
  const shown = (share) => {
    const at = first * share;
    const before = seen.filter(([t]) => t <= at);
    return before.length ? before[before.length - 1][1] : 0;
  };
  return {
    first, bytesBefore, bytesAll, music: musicAt === null ? null : (musicAt - start) * 1000,
    progress: [shown(0.25), shown(0.5), shown(0.75)], steps: new Set(seen.map(([, v]) => v)).size,
  };
}

// A second visit, once the first one's service worker has cached the whole site.
async function repeatVisit(browser, url, link) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined, null,
                             { timeout: 120000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await caches.keys()).some((n) => n.startsWith("zundra-") &&
                                                                      n !== "zundra-first-visit"),
                             null, { timeout: 60000, polling: 200 });
  await page.waitForTimeout(1000);
  const client = await context.newCDPSession(page);
  await client.send("Network.enable");
  await client.send("Network.emulateNetworkConditions", {
    offline: false, latency: link.latency,
    downloadThroughput: link.down / 8, uploadThroughput: link.up / 8,
  });
  let bytes = 0;
  client.on("Network.dataReceived", (event) => (bytes += event.encodedDataLength));
  await page.reload({ waitUntil: "commit" });
  await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined, null,
                             { timeout: 120000, polling: 50 });
  const first = await page.evaluate(() => window.zundraFirstFrameTime);
  await context.close();
  return { first, bytes };
}

const browser = await launchBrowser();
try {
  for (const site of SITES) {
    const server = await startServer(site);
    console.log(site);
    for (const link of LINKS) {
      const runs = [];
      for (let i = 0; i < RUNS; i++) {
        runs.push(await visit(browser, server.url, link,
                              existsSync(join(site, "zundra-music.data"))));
      }
      const progress = [0, 1, 2].map((k) => runs.map((r) => r.progress[k]));
      const music = runs.map((r) => r.music).filter((m) => m !== null);
      console.log(`  ${link.name}: first frame ${spread(runs.map((r) => r.first), "s", 1e-3, 2)}; ` +
                  `${spread(runs.map((r) => r.bytesBefore), "MB", 1e-6, 2)} before it, ` +
                  `${spread(runs.map((r) => r.bytesAll), "MB", 1e-6, 2)} in all` +
                  (music.length ? `; music in at ${spread(music, "s", 1e-3, 2)}` : ""));
      console.log(`    progress shown at a quarter, half, three quarters of the wait: ` +
                  progress.map((p) => `${Math.round(median(p) * 100)} %`).join(", ") +
                  `; ${median(runs.map((r) => r.steps))} distinct values (${RUNS} visits)`);
      const again = await repeatVisit(browser, server.url, link);
      console.log(`    repeat visit (the service worker's copy): first frame ` +
                  `${(again.first / 1000).toFixed(2)} s, ${(again.bytes / 1e6).toFixed(3)} MB ` +
                  `over the link`);
    }
    await server.close();
  }
} finally {
  await browser.close();
}
