// Today's run and watching, in the browser: each date's daily track is the one the native game
// plays (the table of dates across year boundaries and leap days that the native and server tests
// read), and a run of the board, opened by its link in another browser context, plays there as
// the native game plays it, moment for moment.
//   node --test tests/web/daily.test.mjs (ZUNDRA_EXE, ZUNDRA_SERVER_EXE: the native game, server)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser } from "./browser.mjs";
import { sitePage, startBoard } from "./board.mjs";
import { playRunByTouch, readJsonLines, sceneDump, settledButton, tap, tempFolder } from "./page.mjs";
import { startServer } from "./serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = process.env.ZUNDRA_SITE || join(root, "build/web/site");
const NATIVE = process.env.ZUNDRA_EXE || join(root, "build/dev/zundra");
const SERVER = process.env.ZUNDRA_SERVER_EXE || join(root, "build/dev/zundra-server");
// Across the turn of two years and around 2024's leap day.
const DATES = ["2023-12-31", "2024-01-01", "2024-02-28", "2024-02-29", "2024-03-01", "2025-01-01"];
// Moments of the watched run, in the game's own time (the run starts as it started when played).
const MOMENTS = [4, 6.5, 9, 12.25];
// Positions are sums of small moves; a last digit may round the other way (the native test's own
// bound).
const POSITION_SLACK = 1e-3;
// A text's box is its rendered size, which the browser's build of the font library measures a
// pixel apart from the desktop's: the text is the same, where it is the same.
const TEXT_KINDS = ["Label", "MenuItemLabel"];

let site;
let browser;
let folder;
let board;

before(async () => {
  folder = tempFolder();
  site = await startServer(SITE);
  board = await startBoard(SERVER, folder.dir, site.url.replace(/\/$/, ""));
  browser = await launchBrowser(["--disable-features=LocalNetworkAccessChecks"]);
});

after(async () => {
  await browser?.close();
  await site?.close();
  board?.stop();
  folder?.remove();
});

// The native game headless in a data folder of its own: standard output and the log.
function native(args) {
  const data = tempFolder();
  try {
    const ran = execFileSync(NATIVE, ["--headless", "--log", "--data-dir", data.dir, ...args], {
      encoding: "utf8",
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      stdio: ["ignore", "pipe", "pipe"],
    });
    return ran;
  } finally {
    data.remove();
  }
}

function trackTable() {
  const rows = new Map();
  for (const line of readFileSync(join(root, "tests/fixtures/daily-tracks.txt"), "utf8").split("\n")) {
    if (line && !line.startsWith("#")) {
      const [date, , track, firstSecond] = line.split(/\s+/);
      rows.set(date, { track, firstSecond: Number(firstSecond) });
    }
  }
  return rows;
}

test("each date's daily track in the browser is the table's, and its run the native game's",
     async () => {
  const table = trackTable();
  for (const date of DATES) {
    const seed = table.get(date).firstSecond + 600;
    const { page, lines, errors, close } = await sitePage(browser, board.url);
    try {
      await page.goto(`${site.url}?headless&seed=${seed}&daily&autoplay=0.97&runs=1&log`);
      await page.waitForFunction(() => window.zundraExitStatus !== undefined, null,
                                 { timeout: 120000 });
      const said = lines.map((line) => /the daily track of (\S+) \(track ([0-9a-f]{12})\)/.exec(line))
                        .find(Boolean);
      assert.ok(said, `${date}: ${lines.join("\n")}`);
      assert.equal(said[1], date);
      assert.equal(said[2], table.get(date).track, date);
      const runs = readJsonLines(lines.join("\n"));
      assert.equal(runs.length, 1, lines.join("\n"));
      const nativeRuns = readJsonLines(
          native(["--seed", String(seed), "--daily", "--autoplay=0.97", "--runs", "1"]));
      assert.deepEqual(runs, nativeRuns, date);
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  }
});

test("after today's run the share button copies the day, the score and the run's line", async () => {
  const { page, errors, close } = await sitePage(browser, board.url);
  try {
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"],
                                          { origin: site.url.replace(/\/$/, "") });
    await page.goto(site.url + "?daily");
    await playRunByTouch(page, 1);
    // Tapped where it rests (it slides in with the game-over screen), and then the game's own
    // word that it copied, and the browser's clipboard, which fills asynchronously, are waited on.
    await tap(page, await settledButton(page, "btn-share.png"));
    const said = await page.waitForFunction(() => {
      const path = "/tmp/copied.json";
      Module.ccall("zundra_write_scene_dump", "number", ["string"], [path]);
      return /"(NOT )?COPIED"/.exec(Module.FS.readFile(path, { encoding: "utf8" }))?.[0];
    }, null, { timeout: 30000 });
    assert.equal(await said.jsonValue(), '"COPIED"', "the game says it copied");
    await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== "", null,
                               { timeout: 30000 });
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const today = new Date().toISOString().slice(0, 10);
    assert.match(copied, new RegExp(`^Zundra ${today}: \\d+`), copied);
    assert.match(copied.split("\n")[1] ?? "", /(\u{1F4A5}|\u{1F573})/u, copied);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

function gameLayer(dump) {
  return dump.children.find((child) => child.kind === "Layer");
}

// Where two scene trees differ: positions to POSITION_SLACK, texts' boxes not at all (see
// TEXT_KINDS), everything else exactly.
function differences(a, b, path = "", found = []) {
  for (const key of Object.keys(a)) {
    if (key === "children" || (key === "bbox" && TEXT_KINDS.includes(a.kind))) {
      continue;
    }
    const slack = key === "position" || key === "bbox" ? POSITION_SLACK : 0;
    const same = Array.isArray(a[key])
      ? Array.isArray(b[key]) && a[key].length === b[key].length &&
        a[key].every((v, i) => Math.abs(v - b[key][i]) <= slack)
      : a[key] === b[key];
    if (!same) {
      found.push(`${path} ${a.file || a.text || a.kind} ${key}: ${JSON.stringify(a[key])} / ${JSON.stringify(b[key])}`);
    }
  }
  if (a.children.length !== b.children.length) {
    found.push(`${path} has ${b.children.length} children, not ${a.children.length}`);
    return found;
  }
  a.children.forEach((child, i) => differences(child, b.children[i], `${path}/${i}`, found));
  return found;
}

test("a run of the board opened by its link in another context plays as the native game plays it",
     async () => {
  // A person's run goes to the board...
  const player = await sitePage(browser, board.url);
  let run;
  try {
    await player.page.goto(site.url);
    await playRunByTouch(player.page, 4);
    const deadline = Date.now() + 60000;
    while (!run && Date.now() < deadline) {
      const top = (await (await fetch(board.url + "/v1/top?n=1")).json()).entries;
      run = top.length > 0 ? top[0].run : undefined;
      await player.page.waitForTimeout(200);
    }
    assert.match(run ?? "", /^[0-9a-f]{16}$/, "the board names the run");
    assert.deepEqual(player.errors, []);
  } finally {
    await player.close();
  }

  // ...and is opened by its link, with dumps at the moments (the page's input option).
  const script = MOMENTS.map((at) => `${at} dump /tmp/watched-${at}.json`).join("\n") + "\n";
  const seconds = MOMENTS[MOMENTS.length - 1] + 0.5;
  const watcher = await sitePage(browser, board.url);
  let browserDumps;
  try {
    await watcher.page.goto(`${site.url}?watch=${run}&headless&seconds=${seconds}&input=` +
                            encodeURIComponent(script));
    await watcher.page.waitForFunction(() => window.zundraExitStatus !== undefined, null,
                                       { timeout: 120000 });
    browserDumps = await watcher.page.evaluate((moments) => moments.map((at) =>
        JSON.parse(Module.FS.readFile(`/tmp/watched-${at}.json`, { encoding: "utf8" }))), MOMENTS);
    assert.deepEqual(watcher.errors, []);
  } finally {
    await watcher.close();
  }

  // The same run watched natively, from the same bytes, dumped at the same moments.
  const replay = Buffer.from(await (await fetch(`${board.url}/v1/runs/${run}/replay`)).arrayBuffer());
  const file = join(folder.dir, `run ${run}.zrpl`);
  writeFileSync(file, replay);
  const nativeScript = join(folder.dir, "moments.txt");
  writeFileSync(nativeScript, MOMENTS.map((at) =>
      `${at} dump ${join(folder.dir, `native-${at}.json`)}`).join("\n") + "\n");
  native(["--watch", file, "--input", nativeScript, "--seconds", String(seconds)]);
  MOMENTS.forEach((at, i) => {
    const nativeDump = JSON.parse(readFileSync(join(folder.dir, `native-${at}.json`), "utf8"));
    const found = differences(gameLayer(nativeDump), gameLayer(browserDumps[i]));
    assert.deepEqual(found, [], `at ${at} s`);
  });
  const title = JSON.stringify(browserDumps[0]).includes(`"WATCHING run ${run}"`);
  assert.ok(title, "the screen says which run it watches");
});
