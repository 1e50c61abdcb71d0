// The saves in the browser, where two tabs of the game share one IndexedDB: one tab plays and a
// second one says the game is open elsewhere, then starts with everything the first one saved
// once it is closed; a save the browser refuses to keep (a full quota) is said on the page.
//   node --test tests/web/saves.test.mjs
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { PHONE, launchBrowser } from "./browser.mjs";
import {
  DATA_DIR, bestShown, findNodes, playRunByTouch, tempFolder, visibleLabels, sceneDump,
  waitForFrames, waitForGame, waitForGameTime,
} from "./page.mjs";
import { startServer } from "./serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = process.env.ZUNDRA_SITE || join(root, "build/web/site");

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

// A value of the save the page's game holds now (its copy of the data folder).
async function savedValue(page, key) {
  const folder = tempFolder();
  try {
    const file = join(folder.dir, "save.db");
    const bytes = await page.evaluate((dir) => Array.from(Module.FS.readFile(dir + "/save.db")),
                                      DATA_DIR);
    writeFileSync(file, Buffer.from(bytes));
    return Number(execFileSync("sqlite3", [file, `select value from kv where key = '${key}'`],
                               { encoding: "utf8" }).trim());
  } finally {
    folder.remove();
  }
}

const statusText = (page) => page.evaluate(() => document.getElementById("status").textContent);

test("a second tab waits while the first plays, then starts with all it saved", async () => {
  const context = await browser.newContext(PHONE);
  try {
    const first = await context.newPage();
    await first.goto(server.url);
    await waitForGame(first);
    const second = await context.newPage();
    await second.goto(server.url);
    await second.waitForFunction(
      () => /open in another tab/.test(document.getElementById("status").textContent), null,
      { timeout: 30000 });

    // The first tab plays a run and saves it (a tab in the background gets no frames); the
    // second one has not started meanwhile.
    await first.bringToFront();
    const best = bestShown(await playRunByTouch(first, 1));
    assert.ok(best > 0);
    await waitForFrames(first, 30);
    // It may have drawn its blank first frame; its game waits there.
    assert.ok(!findNodes(await sceneDump(second), (n) => n.file === "btn-start.png").length,
              "the second tab did not start its own game");
    assert.ok(await second.evaluate(() => Module._zundra_game_time()) < 0.5);
    assert.match(await statusText(second), /open in another tab/);

    await first.close();
    await second.bringToFront();
    await waitForGame(second);
    await waitForGameTime(second, 2);
    assert.equal(await savedValue(second, "dat2002"), 1, "the first tab's run is in the save");
    assert.equal(await savedValue(second, "dat2011"), best);
    const labels = visibleLabels(await sceneDump(second));
    assert.ok(labels.includes("hiscore\n" + String(best).padStart(2, "0")), `${labels}`);

    // Its own run goes on top, and a reload finds both.
    await playRunByTouch(second, 1);
    await waitForFrames(second, 30);
    await second.reload();
    await waitForGameTime(second, 2);
    assert.equal(await savedValue(second, "dat2002"), 2);
  } finally {
    await context.close();
  }
});

test("a save the browser refuses to keep is said on the page, and the game plays on", async () => {
  const context = await browser.newContext(PHONE);
  // IndexedDB refuses every write, as it does once the site's quota is used up.
  await context.addInitScript(() => {
    IDBObjectStore.prototype.put = function () {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    };
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  try {
    await page.goto(server.url);
    await waitForGameTime(page, 2);
    await playRunByTouch(page, 1);
    await page.waitForFunction(
      () => /did not keep your latest progress \(its storage is full\)/.test(
        document.getElementById("notices").textContent), null, { timeout: 15000 });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
