// The browser game on the online leaderboard: a site that names a zundra-server in its page
// (<meta name="zundra-leaderboard">) sends each new best run a person plays through the browser's
// fetch, across origins the server allows, and the server keeps the score it saw when it played
// the run again; the runs of the address's demo options never go there.
//   node --test tests/web/leaderboard.test.mjs (ZUNDRA_SERVER_EXE: the native zundra-server)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser } from "./browser.mjs";
import { sitePage, startBoard } from "./board.mjs";
import { bestShown, playRunByTouch, readJsonLines, tempFolder } from "./page.mjs";
import { startServer } from "./serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = process.env.ZUNDRA_SITE || join(root, "build/web/site");
const SERVER = process.env.ZUNDRA_SERVER_EXE || join(root, "build/dev/zundra-server");

let site;
let browser;
let folder;
let board;

before(async () => {
  folder = tempFolder();
  site = await startServer(SITE);
  board = await startBoard(SERVER, folder.dir, site.url.replace(/\/$/, ""));
  // Chromium asks before a page reaches a loopback address of another origin; here the two
  // loopback origins stand for a site and its board on the internet, where it would not ask.
  browser = await launchBrowser(["--disable-features=LocalNetworkAccessChecks"]);
});

after(async () => {
  await browser?.close();
  await site?.close();
  board?.stop();
  folder?.remove();
});

async function boardTop() {
  return (await (await fetch(board.url + "/v1/top?n=10")).json()).entries;
}

test("the built-in player's runs of the address's demo options stay off the board", async () => {
  const { page, lines, errors, close } = await sitePage(browser, board.url);
  try {
    await page.goto(site.url + "?seed=3&autoplay=0.97&runs=3&headless");
    await page.waitForFunction(() => window.zundraExitStatus !== undefined, null,
                               { timeout: 120000 });
    const runs = readJsonLines(lines.join("\n")).map((line) => JSON.parse(line));
    assert.equal(runs.length, 3, lines.join("\n"));
    assert.ok(Math.max(...runs.map((run) => run.score)) > 0, "a best the board would have taken");
    await page.waitForTimeout(1000); // what a late request would need to arrive
    assert.deepEqual(await boardTop(), []);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test("a person's best run goes to the server the site names, which scores it by playing it again",
     async () => {
  const { page, errors, close } = await sitePage(browser, board.url);
  try {
    await page.goto(site.url);
    const best = bestShown(await playRunByTouch(page, 1));
    assert.ok(best > 0);
    let top = [];
    const deadline = Date.now() + 60000;
    while (Date.now() < deadline) {
      top = await boardTop();
      if (top.length > 0 && top[0].score === best) {
        break;
      }
      await page.waitForTimeout(200);
    }
    assert.equal(top.length, 1, JSON.stringify(top));
    assert.equal(top[0].score, best);
    assert.match(top[0].name, /^Player-[0-9A-F]{4}$/);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
