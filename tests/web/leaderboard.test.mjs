// The browser game on the online leaderboard: a site that names a zundra-server in its page
// (<meta name="zundra-leaderboard">) sends each new best run through the browser's fetch, across
// origins the server allows, and the server keeps the score it saw when it played the run again.
//   node --test tests/web/leaderboard.test.mjs (ZUNDRA_SERVER_EXE: the native zundra-server)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

import { PHONE, launchBrowser } from "./browser.mjs";
import { readJsonLines, tempFolder } from "./page.mjs";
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

test("the best run goes to the server the site names, which scores it by playing it again",
     async () => {
  const context = await browser.newContext(PHONE);
  // The site as its maker would deploy it: the page names the board.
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
  try {
    await page.goto(site.url + "?seed=3&autoplay=0.97&runs=3&headless");
    const runs = () => readJsonLines(lines.join("\n")).map((line) => JSON.parse(line));
    const deadline = Date.now() + 120000;
    while (runs().length < 3 && Date.now() < deadline) {
      await page.waitForTimeout(200);
    }
    assert.equal(runs().length, 3, lines.join("\n"));
    const best = Math.max(...runs().map((run) => run.score));
    assert.ok(best > 0);
    let top = [];
    while (Date.now() < deadline) {
      top = (await (await fetch(board.url + "/v1/top?n=10")).json()).entries;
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
