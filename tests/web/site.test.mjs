// The browser build in a real browser: Debian's chromium, headless, driven by playwright-core,
// against the site in build/web/site (ZUNDRA_SITE) served on a free port of 127.0.0.1, beside the
// native game (ZUNDRA_EXE, build/dev/zundra) where a test compares the two.
//   node --test tests/web/
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { PHONE, launchBrowser } from "./browser.mjs";
import {
  DATA_DIR, bestShown, buttonWithPicture, centerOf, characterColor, colorButtons, designArea,
  differentBlocks, gameTime, onScreen, platformsAhead, playRunByTouch, readJsonLines, sameColor,
  sceneDump, tap, tempFolder, visibleLabels, waitForFrames, waitForGame, waitForGameSeconds,
  waitForGameTime,
} from "./page.mjs";
import { startServer } from "./serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = process.env.ZUNDRA_SITE || join(root, "build/web/site");
const NATIVE = process.env.ZUNDRA_EXE || join(root, "build/dev/zundra");

let server;
let browser;

before(async () => {
  assert.ok(existsSync(join(SITE, "zundra.wasm")), `no site in ${SITE}: run scripts/build-web`);
  server = await startServer(SITE);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A page in a context of its own (empty storage), with every console line and page error kept.
async function openGame(query = "", contextOptions = PHONE) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  const log = { lines: [], errors: [] };
  page.on("console", (message) => {
    log.lines.push(message.text());
    if (message.type() === "error") {
      log.errors.push(message.text());
    }
  });
  page.on("pageerror", (error) => log.errors.push(String(error)));
  await page.goto(server.url + query);
  return { context, page, log };
}

function nativeGame(args) {
  const data = tempFolder();
  try {
    return execFileSync(NATIVE, ["--headless", "--data-dir", data.dir, ...args], {
      encoding: "utf8",
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      stdio: ["ignore", "pipe", "ignore"],
    });
  } finally {
    data.remove();
  }
}

describe("on a phone (390 x 844, device scale 3, touch)", () => {
  test("the page loads with no console error, and draws crisp at the device pixel ratio", async () => {
    const { context, page, log } = await openGame();
    try {
      await waitForGame(page);
      await waitForGameTime(page, 1);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return { width: c.width, height: c.height, css: c.getBoundingClientRect().width,
                 scrolls: document.documentElement.scrollHeight > window.innerHeight };
      });
      assert.equal(canvas.width, 390 * 3);
      assert.equal(canvas.height, 844 * 3);
      assert.equal(canvas.css, 390);
      assert.equal(canvas.scrolls, false);
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the start screen matches the native headless screenshot of the same moment", async () => {
    const folder = tempFolder();
    const { context, page, log } = await openGame("?seed=1");
    try {
      const nativePng = join(folder.dir, "start.png");
      nativeGame(["--seed", "1", "--seconds", "5", "--screenshot", nativePng]);
      await waitForGameTime(page, 5);
      const area = await designArea(page);
      const browserPng = await page.screenshot({ clip: area });
      writeFileSync(join(folder.dir, "browser.png"), browserPng);
      const share = await differentBlocks(browser, readFileSync(nativePng), browserPng);
      assert.ok(share < 0.05, `${(share * 100).toFixed(1)} % of the blocks differ`);
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
      folder.remove();
    }
  });

  test("a touch on start starts a run, color presses color the character, and the run ends", async () => {
    const { context, page, log } = await openGame();
    try {
      await waitForGameTime(page, 2);
      let dump = await sceneDump(page);
      const start = buttonWithPicture(dump, "btn-start.png");
      assert.ok(onScreen(start), "the start button is on screen");
      await tap(page, start);
      await waitForGameSeconds(page, 1.2);
      dump = await sceneDump(page);
      assert.ok(!onScreen(buttonWithPicture(dump, "btn-start.png")), "the run has begun");
      // Two different colors in turn: the character takes each one.
      for (const index of [2, 3]) {
        const button = colorButtons(dump)[index];
        await tap(page, button);
        await waitForFrames(page);
        dump = await sceneDump(page);
        assert.deepEqual(characterColor(dump), button.color);
      }
      // From here on the character wears a color that neither of the next two platforms has,
      // so its first landing ends the run: retry and the best score come on a few seconds of
      // game time later, however slowly a loaded machine runs the page.
      const over = (d) => onScreen(buttonWithPicture(d, "btn-retry.png")) &&
                          visibleLabels(d).some((l) => l.includes("best score"));
      const endBy = (await gameTime(page)) + 15;
      const guard = Date.now() + 120000; // only against a game that stopped altogether
      while (!over(dump) && (await gameTime(page)) < endBy && Date.now() < guard) {
        const ahead = platformsAhead(dump).slice(0, 2).map((platform) => platform.color);
        if (ahead.some((color) => sameColor(color, characterColor(dump)))) {
          await tap(page, colorButtons(dump).find((b) => !ahead.some((c) => sameColor(c, b.color))));
        }
        await waitForFrames(page);
        dump = await sceneDump(page);
      }
      assert.ok(over(dump), "the run is over: retry and the best score are shown");
      assert.ok(onScreen(buttonWithPicture(dump, "btn-retry.png")), "retry is offered");
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  test("a tap shows on screen in the next frame", async () => {
    const { context, page } = await openGame();
    try {
      await waitForGameTime(page, 2);
      const dump = await sceneDump(page);
      const start = buttonWithPicture(dump, "btn-start.png");
      const at = await centerOf(page, start);
      const client = await context.newCDPSession(page);
      await client.send("Input.dispatchTouchEvent", { type: "touchStart",
                                                      touchPoints: [{ x: at.x, y: at.y }] });
      // The press-down look: the button's selected picture replaces its normal one.
      const frames = await page.evaluate(() => new Promise((done) => {
        const first = Module._zundra_frame_count();
        const check = () => {
          Module.ccall("zundra_write_scene_dump", "number", ["string"], ["/tmp/tap.json"]);
          const dumped = JSON.parse(Module.FS.readFile("/tmp/tap.json", { encoding: "utf8" }));
          const find = (n) => n.file === "btn-start.png" && /MenuItem/.test(n.kind) ? n
            : (n.children || []).map(find).find(Boolean);
          const item = find(dumped);
          if (item.children[1].visible) {
            done(Module._zundra_frame_count() - first);
          } else {
            requestAnimationFrame(check);
          }
        };
        check();
      }));
      await client.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
      assert.ok(frames <= 1, `the press showed after ${frames} frames`);
    } finally {
      await context.close();
    }
  });

  test("sound runs after the first touch", async () => {
    // Headless chromium starts sound without a gesture whatever its autoplay flag, so the page
    // is put where a phone's browser starts it: the sound suspended until a gesture.
    const { context, page } = await openGame();
    try {
      await waitForGameTime(page, 1);
      await page.evaluate(() => AL.currentCtx.audioCtx.suspend());
      await page.waitForTimeout(200);
      assert.equal(await page.evaluate(() => AL.currentCtx.audioCtx.state), "suspended");
      const dump = await sceneDump(page);
      await tap(page, buttonWithPicture(dump, "btn-start.png"));
      await page.waitForFunction(() => AL.currentCtx.audioCtx.state === "running", null,
                                 { timeout: 5000 });
    } finally {
      await context.close();
    }
  });

  test("a hidden tab stops the frame loop and pauses the music; a visible one resumes them", async () => {
    const { context, page, log } = await openGame("?log");
    try {
      await waitForGameTime(page, 1);
      const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
        Object.defineProperty(document, "visibilityState", { configurable: true,
                                                             get: () => (h ? "hidden" : "visible") });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
      await setHidden(true);
      const frames = await page.evaluate(() => Module._zundra_frame_count());
      const time = await page.evaluate(() => Module._zundra_game_time());
      await page.waitForTimeout(700);
      assert.equal(await page.evaluate(() => Module._zundra_frame_count()), frames);
      assert.equal(await page.evaluate(() => Module._zundra_game_time()), time);
      assert.ok(log.lines.some((l) => l.includes("applicationDidEnterBackground")));
      await setHidden(false);
      await page.waitForFunction((f) => Module._zundra_frame_count() > f + 5, frames);
      assert.ok(log.lines.some((l) => l.includes("applicationWillEnterForeground")));
    } finally {
      await context.close();
    }
  });

  test("progress survives a reload, and the address's demo options leave it alone", async () => {
    // The built-in player plays one run on simulated time: a demo, kept out of the player's save.
    const { context, page } = await openGame("?headless&seed=3&autoplay=0.97&runs=1");
    try {
      await page.waitForFunction(() => window.zundraExitStatus !== undefined, null,
                                 { timeout: 60000 });
      assert.equal(await page.evaluate(() => window.zundraExitStatus), 0);
      await page.goto(server.url);
      await waitForGameTime(page, 2);
      assert.ok(visibleLabels(await sceneDump(page)).includes("hiscore\n00"),
                "the demo's best is not the player's");
      // A run played by touch is the player's own.
      const best = bestShown(await playRunByTouch(page, 1));
      assert.ok(best > 0);
      await page.reload();
      await waitForGameTime(page, 2);
      const folder = tempFolder();
      try {
        const file = join(folder.dir, "save.db");
        const bytes = await page.evaluate((dir) => Array.from(Module.FS.readFile(dir + "/save.db")),
                                          DATA_DIR);
        writeFileSync(file, Buffer.from(bytes));
        const value = (key) => Number(execFileSync("sqlite3", [file,
          `select value from kv where key = '${key}'`], { encoding: "utf8" }).trim());
        assert.equal(value("dat2011"), best, "the best score was saved");
        assert.equal(value("dat2002"), 1, "one game was played");
        const labels = visibleLabels(await sceneDump(page));
        assert.ok(labels.some((l) => l.includes("hiscore") && l.includes(String(best).padStart(2, "0"))),
                  `the start screen shows the best score ${best}: ${labels}`);
      } finally {
        folder.remove();
      }
    } finally {
      await context.close();
    }
  });

  test("a first visit downloads each file once; with the network gone, the page still starts and plays", async () => {
    // Hosts whose headers let the browser revalidate nothing, or keep nothing: a file the
    // service worker asked the network for again would show as sent twice. With nothing kept,
    // only the page's own handing over spares the big files a second trip; the page itself and
    // the small files it loads go twice there.
    const hosts = [
      { caching: "none", once: null },
      { caching: "no-store", once: ["zundra.wasm", "zundra.data", "zundra.js"] },
    ];
    for (const { caching, once } of hosts) {
      const host = await startServer(SITE, { caching });
      const context = await browser.newContext(PHONE);
      try {
        const page = await context.newPage();
        await page.goto(host.url);
        await page.evaluate(() => navigator.serviceWorker.ready);
        await waitForGameTime(page, 1);
        for (const file of ["zundra.wasm", "zundra.data", "zundra.js", "index.html"]) {
          assert.ok(host.stats.sent.get(file) >= 1, `${file} was sent`);
        }
        const twice = [...host.stats.sent].filter(([file, times]) =>
          times > 1 && (once === null || once.includes(file)));
        assert.deepEqual(twice, [], `with caching "${caching}", nothing was sent twice`);
        if (caching !== "none") {
          continue;
        }
        await host.close();
        await page.reload();
        await waitForGameTime(page, 2);
        const dump = await sceneDump(page);
        await tap(page, buttonWithPicture(dump, "btn-start.png"));
        await waitForGameSeconds(page, 1.2);
        assert.ok(!onScreen(buttonWithPicture(await sceneDump(page), "btn-start.png")),
                  "the run has begun without a network");
      } finally {
        await context.close();
        await host.close();
      }
    }
  });

  test("a new build of the site replaces the cached one", async () => {
    // A copy of the site on a host whose files browsers reuse for an hour, so that the HTTP
    // cache still offers the old build's files when the new service worker asks for them.
    const folder = tempFolder();
    const site = join(folder.dir, "site");
    cpSync(SITE, site, { recursive: true });
    const host = await startServer(site, { caching: "fresh" });
    const context = await browser.newContext(PHONE);
    const description = () => page.evaluate(
      () => document.querySelector('meta[name="description"]').content);
    let page;
    try {
      page = await context.newPage();
      await page.goto(host.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await waitForGameTime(page, 1);
      const index = join(site, "index.html");
      writeFileSync(index, readFileSync(index, "utf8").replace(
        /(<meta name="description" content=")[^"]*/, "$1the new build"));
      execFileSync("cmake", [`-DSITE=${site}`, `-DTEMPLATE=${join(root, "app/web/sw.js.in")}`,
                             "-P", join(root, "cmake/WriteServiceWorker.cmake")]);
      execFileSync(process.execPath, [join(root, "tools/web/compress-site.mjs"), site]);
      const build = readFileSync(join(site, "sw.js"), "utf8").match(/"(zundra-[0-9a-f]+)"/)[1];
      // The old worker still answers this visit; the browser finds the new one meanwhile.
      await page.reload();
      assert.notEqual(await description(), "the new build");
      const cached = () => page.evaluate(
        async () => (await caches.keys()).filter((n) => n.startsWith("zundra-")).join(" "));
      const ends = Date.now() + 30000;
      while ((await cached()) !== build && Date.now() < ends) {
        await page.waitForTimeout(200);
      }
      assert.equal(await cached(), build, "the new build's cache, and only it");
      await page.reload();
      assert.equal(await description(), "the new build");
      await waitForGameTime(page, 1);
    } finally {
      await context.close();
      await host.close();
      folder.remove();
    }
  });
});

describe("a phone player's first minute", () => {
  test("the music comes after the first frame and then plays; the progress counted every byte", async () => {
    const { context, page, log } = await openGame();
    try {
      const requested = [];
      page.on("request", (request) => requested.push([new URL(request.url()).pathname,
                                                      performance.now()]));
      await waitForGame(page);
      const loaded = await page.evaluate(() => document.getElementById("progress").value);
      assert.equal(loaded, 1, "the progress reached the whole of what the first frame needs");
      const playing = () => page.evaluate(() => Object.values(AL.currentCtx.sources)
        .filter((source) => source.state === 0x1012 && source.looping === false &&
                            source.bufQueue.length > 1).length);
      // The sound device opens a few frames after the first one, once the saves are read.
      await page.waitForFunction(() => AL.currentCtx && Object.values(AL.currentCtx.sources)
        .some((source) => source.state === 0x1012 && source.bufQueue.length > 1), null,
                                 { timeout: 15000 });
      assert.equal(await playing(), 1, "one music stream plays");
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  test("a gallery opened before its pictures have come shows them once they do", async () => {
    const context = await browser.newContext(PHONE);
    let release;
    const held = new Promise((done) => (release = done));
    await context.route("**/zundra-later.data", async (route) => {
      await held;
      await route.continue();
    });
    const page = await context.newPage();
    try {
      await page.goto(server.url);
      await waitForGameTime(page, 2);
      await tap(page, buttonWithPicture(await sceneDump(page), "btn-shop.png"));
      await waitForGameSeconds(page, 1.5);
      const area = await designArea(page);
      const before = await page.screenshot({ clip: area });
      release();
      await page.waitForFunction(() => Module.FS.stat("/assets/player-1.png").size > 1000);
      await waitForFrames(page, 3);
      const after = await page.screenshot({ clip: area });
      // The skins' frames, the selection and the home button appear where the stand-ins were.
      const share = await differentBlocks(browser, before, after);
      assert.ok(share > 0.05, `${(share * 100).toFixed(1)} % of the blocks changed`);
    } finally {
      await context.close();
    }
  });

  test("an address the game cannot take says why on the page, with a link that plays", async () => {
    const cases = [
      ["?seed=abc", "seed needs a whole number"],
      ["?runs=1e12", "runs needs a whole number of 1 or more"],
      ["?fixed-dt=0", "fixed-dt needs seconds from 0.0001 to 1"],
      ["?autoplay=2&seed=1", "autoplay needs a skill from 0 to 1"],
      ["?headless", "headless needs autoplay"],
      ["?headless&seed=4", "headless needs autoplay"],
    ];
    for (const [query, reason] of cases) {
      const { context, page } = await openGame(query);
      try {
        await page.waitForFunction(() => document.querySelector("#status a"), null,
                                   { timeout: 30000 });
        const text = await page.evaluate(() => document.getElementById("status").textContent);
        assert.ok(text.includes(reason), `${query}: "${text}"`);
        await page.click("#status a");
        await waitForGame(page);
        assert.equal(new URL(page.url()).search, "", `${query}: the link plays without options`);
      } finally {
        await context.close();
      }
    }
  });

  test("without IndexedDB the game plays and the page says progress will not be kept", async () => {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(() => Object.defineProperty(window, "indexedDB",
                                                            { value: undefined }));
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    try {
      await page.goto(server.url);
      await waitForGameTime(page, 2);
      const notice = await page.evaluate(() => document.getElementById("notices").textContent);
      assert.match(notice, /progress will not be kept/);
      await tap(page, buttonWithPicture(await sceneDump(page), "btn-start.png"));
      await waitForGameSeconds(page, 1.2);
      assert.ok(!onScreen(buttonWithPicture(await sceneDump(page), "btn-start.png")),
                "the run has begun");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  // CDP's touch points: each event lists every finger still down, one touch point per finger.
  async function fingers(client, type, points) {
    await client.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4 })),
    });
  }

  test("two thumbs: the second color counts in a run; a second finger on a menu button does not", async () => {
    const { context, page, log } = await openGame("?seed=5");
    try {
      await waitForGameTime(page, 2);
      const client = await context.newCDPSession(page);
      let dump = await sceneDump(page);
      // On the start screen: one finger rests on the settings button, another taps start.
      const settings = await centerOf(page, buttonWithPicture(dump, "btn-settings.png"));
      const start = await centerOf(page, buttonWithPicture(dump, "btn-start.png"));
      await fingers(client, "touchStart", [[settings.x, settings.y]]);
      await fingers(client, "touchStart", [[settings.x, settings.y], [start.x, start.y]]);
      await fingers(client, "touchMove", [[settings.x, settings.y]]);
      // The first finger slides off its button before it lifts, so settings does not open.
      await fingers(client, "touchMove", [[settings.x, settings.y - 200]]);
      await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await waitForGameSeconds(page, 1.2);
      dump = await sceneDump(page);
      assert.ok(onScreen(buttonWithPicture(dump, "btn-start.png")), "start took no second finger");

      await tap(page, buttonWithPicture(dump, "btn-start.png"));
      await waitForGameSeconds(page, 1.2);
      dump = await sceneDump(page);
      const [first, second] = [colorButtons(dump)[0], colorButtons(dump)[1]];
      const a = await centerOf(page, first);
      const b = await centerOf(page, second);
      await fingers(client, "touchStart", [[a.x, a.y]]);
      await waitForFrames(page);
      assert.deepEqual(characterColor(await sceneDump(page)), first.color);
      await fingers(client, "touchStart", [[a.x, a.y], [b.x, b.y]]);
      await waitForFrames(page);
      assert.deepEqual(characterColor(await sceneDump(page)), second.color,
                       "the second thumb's color counts while the first is still down");
      await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  // With the sound switched off it stays still: SoundManagerTest.
  test("the phone vibrates for a new best and for the lost run", async () => {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(() => {
      window.vibrations = [];
      navigator.vibrate = (pattern) => {
        window.vibrations.push(Array.isArray(pattern) ? pattern : [pattern]);
        return true;
      };
    });
    const page = await context.newPage();
    try {
      // The built-in player's first run beats the empty best, then loses.
      await page.goto(server.url + "?headless&seed=3&autoplay=0.9&runs=1");
      await page.waitForFunction(() => window.zundraExitStatus !== undefined, null,
                                 { timeout: 60000 });
      assert.deepEqual(await page.evaluate(() => window.vibrations), [[40, 60, 40, 60, 120], [60]]);
    } finally {
      await context.close();
    }
  });
});

describe("on a desktop (1280 x 800, mouse and keys)", () => {
  test("Space starts a run and the color keys color the character", async () => {
    const { context, page, log } = await openGame("", { viewport: { width: 1280, height: 800 } });
    try {
      await waitForGameTime(page, 2);
      await page.mouse.click(640, 400);
      await page.keyboard.press("Space");
      await waitForGameSeconds(page, 1.2);
      let dump = await sceneDump(page);
      assert.ok(!onScreen(buttonWithPicture(dump, "btn-start.png")), "the run has begun");
      const buttons = colorButtons(dump);
      // J and K are the right hand's colors, 2 and 4, as the buttons sit on screen.
      for (const [key, index] of [["j", 1], ["k", 3]]) {
        await page.keyboard.press(key);
        await waitForFrames(page);
        dump = await sceneDump(page);
        assert.ok(sameColor(characterColor(dump), buttons[index].color), `key ${key}`);
      }
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("the same game as natively", () => {
  test("20 autoplay runs (seed 3, skill 0.97) print the native game's JSON lines", async () => {
    const args = ["--seed", "3", "--autoplay=0.97", "--runs", "20"];
    const native = readJsonLines(nativeGame(args));
    assert.equal(native.length, 20);
    const { context, page, log } = await openGame("?headless&seed=3&autoplay=0.97&runs=20");
    try {
      await page.waitForFunction(() => window.zundraExitStatus !== undefined, null,
                                 { timeout: 240000 });
      assert.deepEqual(readJsonLines(log.lines.join("\n")), native);
    } finally {
      await context.close();
    }
  });
});

describe("the site", () => {
  test("says so in the page when the browser has WebGL turned off", async () => {
    const noWebgl = await launchBrowser(["--disable-webgl"]);
    try {
      const page = await noWebgl.newPage();
      await page.goto(server.url);
      await page.waitForFunction(() => {
        const message = document.getElementById("message");
        return !message.hidden && message.textContent.includes("Zundra needs WebGL");
      }, null, { timeout: 30000 });
    } finally {
      await noWebgl.close();
    }
  });

  test("is installable: a valid manifest with its icons, and a service worker", async () => {
    const manifest = JSON.parse(readFileSync(join(SITE, "manifest.webmanifest"), "utf8"));
    assert.equal(manifest.name, "Zundra");
    assert.equal(manifest.short_name, "Zundra");
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
    for (const size of [192, 512]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
      assert.ok(icon, `an icon of ${size} pixels`);
      const png = readFileSync(join(SITE, icon.src));
      assert.equal(png.readUInt32BE(16), size);
      assert.equal(png.readUInt32BE(20), size);
    }
    const worker = readFileSync(join(SITE, "sw.js"), "utf8");
    for (const file of ["zundra.js", "zundra.wasm", "zundra.data", "index.html", "loader.js"]) {
      assert.ok(worker.includes(`"./${file}"`), `the service worker caches ${file}`);
    }
  });
});
