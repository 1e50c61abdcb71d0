// The browser game on the online leaderboard: a site that names a zundra-server in its page
// (<meta name="zundra-leaderboard">) sends each new best run a person plays through the browser's
// fetch, across origins the server allows, and the server keeps the score it saw when it played
// the run again; the runs of the address's demo options never go there.
//   node --test tests/web/leaderboard.test.mjs (ZUNDRA_SERVER_EXE: the native zundra-server)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

import { PHONE, launchBrowser } from "./browser.mjs";
import { bestShown, playRunByTouch, readJsonLines, tempFolder } from "./page.mjs";
import { startServer } from "./serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = process.env.ZUNDRA_SITE || join(root, "build/web/site");
const SERVER = process.env.ZUNDRA_SERVER_EXE || join(root, "build/dev/zundra-server");

let site;
let browser;
let folder;
let board;

// zundra-server on a free loopback port, allowing the site's origin; its address once it listens.
function startBoard(origin) {
  const child = spawn(SERVER, ["--listen", "127.0.0.1:0", "--store",
                               "sqlite:" + join(folder.dir, "board.db"), "--allow-origin", origin],
                      { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done, fail) => {
    let out = "";
    child.once("error", fail);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const listening = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (listening) {
        done({ url: listening[1], stop: () => child.kill("SIGTERM") });
      }
    });
  });
}

before(async () => {
  folder = tempFolder();
  site = await startServer(SITE);
  board = await startBoard(site.url.replace(/\/$/, ""));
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

// A page of the site as its maker would deploy it, naming the board; its console lines and errors
// are kept.
async function sitePage() {
  const context = await browser.newContext(PHONE);
  await context.route((url) => url.pathname === "/" || url.pathname.endsWith("/index.html"),
                      async (route) => {
    const response = await route.fetch();
    const page = (await response.text()).replace(
        "<head>", `<head><meta name="zundra-leaderboard" content="${board.url}">`);
    await route.fulfill({ response, body: page });
  });
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => errors.push(String(error)));
  return { context, page, lines, errors };
}

async function boardTop() {
  return (await (await fetch(board.url + "/v1/top?n=10")).json()).entries;
}

test("the built-in player's runs of the address's demo options stay off the board", async () => {
  const { context, page, lines, errors } = await sitePage();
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
    await context.close();
  }
});

test("a person's best run goes to the server the site names, which scores it by playing it again",
     async () => {
  const { context, page, errors } = await sitePage();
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
    await context.close();
  }
});
