// Helpers for driving the game in a page: its scene graph (the `dump` command's JSON), design
// points turned into page points, waiting on the game's own state, and the comparison of two
// pictures by blocks, as the real-window test compares them.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const DESIGN = { width: 640, height: 1136 };
export const DATA_DIR = "/home/web_user/.local/share/zundra";

export async function waitForGame(page, timeout = 30000) {
  await page.waitForFunction(() => window.zundraFirstFrameTime !== undefined, null, { timeout });
}

export async function gameTime(page) {
  return page.evaluate(() => Module._zundra_game_time());
}

export async function waitForGameTime(page, seconds, timeout = 30000) {
  await page.waitForFunction(
    (s) => window.Module && Module.calledRun && Module._zundra_game_time() >= s, seconds,
    { timeout });
}

// Waits until the game has played `seconds` more of its own time: the page's frames may come
// slowly on a loaded machine, and game time follows them.
export async function waitForGameSeconds(page, seconds, timeout = 60000) {
  await waitForGameTime(page, (await gameTime(page)) + seconds, timeout);
}

// Waits for `frames` more frames: an input given before them has then been handled and drawn.
export async function waitForFrames(page, frames = 2, timeout = 30000) {
  const from = await page.evaluate(() => Module._zundra_frame_count());
  await page.waitForFunction((until) => Module._zundra_frame_count() >= until, from + frames,
                             { timeout });
}

export async function sceneDump(page) {
  return page.evaluate(() => {
    const path = "/tmp/scene.json";
    if (!Module.ccall("zundra_write_scene_dump", "number", ["string"], [path])) {
      throw new Error("the game wrote no scene dump");
    }
    return JSON.parse(Module.FS.readFile(path, { encoding: "utf8" }));
  });
}

export function findNodes(node, test, found = []) {
  if (test(node)) {
    found.push(node);
  }
  for (const child of node.children || []) {
    findNodes(child, test, found);
  }
  return found;
}

export function visibleLabels(dump) {
  return findNodes(dump, (n) => n.kind === "Label" && n.visible && n.text).map((n) => n.text);
}

export function characterColor(dump) {
  const [player] = findNodes(dump, (n) => n.name === "player");
  return player.children.find((c) => c.name === "skin").color;
}

// The platforms the character has still to pass (the landed one fades out), nearest first.
export function platformsAhead(dump) {
  const [player] = findNodes(dump, (n) => n.name === "player");
  const x = player.position[0];
  return findNodes(dump, (n) => n.file === "platform.png" && n.visible && n.opacity > 0)
    .filter((platform) => platform.bbox[0] + platform.bbox[2] > x)
    .sort((a, b) => a.bbox[0] - b.bbox[0]);
}

// The four color buttons, left to right and top to bottom as on screen.
export function colorButtons(dump) {
  return findNodes(dump, (n) => n.kind === "eMenuItemImage" && n.file === "btn-main.png");
}

export function buttonWithPicture(dump, file) {
  return findNodes(dump, (n) => /MenuItem/.test(n.kind) && n.file === file)[0];
}

// The button with picture `file` once it is on screen and no longer moving (the game-over
// screen's buttons slide in): its node, where a tap finds it.
export async function settledButton(page, file, timeout = 30000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const button = buttonWithPicture(await sceneDump(page), file);
    if (button && onScreen(button) && button.actions === 0) {
      return button;
    }
    if (Date.now() > deadline) {
      throw new Error(`${file} did not come to rest on screen`);
    }
    await waitForFrames(page, 1);
  }
}

export function onScreen(node) {
  const [x, y, w, h] = node.bbox;
  return node.visible && x + w > 0 && y + h > 0 && x < DESIGN.width && y < DESIGN.height;
}

// The design area, letterboxed in the middle of the viewport, in CSS pixels.
export async function designArea(page) {
  const { width, height } = page.viewportSize();
  const scale = Math.min(width / DESIGN.width, height / DESIGN.height);
  return {
    scale,
    x: (width - DESIGN.width * scale) / 2,
    y: (height - DESIGN.height * scale) / 2,
    width: DESIGN.width * scale,
    height: DESIGN.height * scale,
  };
}

// The page point of a design point (design y grows upwards).
export async function pagePoint(page, x, y) {
  const area = await designArea(page);
  return { x: area.x + x * area.scale, y: area.y + (DESIGN.height - y) * area.scale };
}

export async function centerOf(page, node) {
  const [x, y, w, h] = node.bbox;
  return pagePoint(page, x + w / 2, y + h / 2);
}

export async function tap(page, node) {
  const at = await centerOf(page, node);
  await page.touchscreen.tap(at.x, at.y);
}

// The share of 16 x 16 blocks whose mean color differs by more than 40 in a channel, of two
// PNG pictures both scaled to the design size, computed in a page of their own.
export async function differentBlocks(browser, pngA, pngB) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ([a, b]) => {
      const pixels = async (base64) => {
        const image = new Image();
        image.src = "data:image/png;base64," + base64;
        await image.decode();
        const canvas = new OffscreenCanvas(640, 1136);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0, 640, 1136);
        return context.getImageData(0, 0, 640, 1136).data;
      };
      const [pa, pb] = [await pixels(a), await pixels(b)];
      let blocks = 0;
      let different = 0;
      for (let by = 0; by + 16 <= 1136; by += 16) {
        for (let bx = 0; bx + 16 <= 640; bx += 16) {
          const sums = [0, 0, 0];
          for (let y = by; y < by + 16; y++) {
            for (let x = bx; x < bx + 16; x++) {
              const i = (y * 640 + x) * 4;
              for (let c = 0; c < 3; c++) {
                sums[c] += pa[i + c] - pb[i + c];
              }
            }
          }
          blocks += 1;
          if (sums.some((s) => Math.abs(s) / 256 > 40)) {
            different += 1;
          }
        }
      }
      return different / blocks;
    }, [pngA.toString("base64"), pngB.toString("base64")]);
  } finally {
    await page.close();
  }
}

export function sameColor(a, b) {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

// The run's score as the screen shows it (0 before the first landing).
function scoreShown(dump) {
  const numbers = findNodes(dump, (n) => n.kind === "Label" && n.visible && /^\d+$/.test(n.text));
  return Math.max(0, ...numbers.map((n) => Number(n.text)));
}

// The best score the game-over screen shows ("best score", or "NEW BEST SCORE" when the run beat
// it).
export function bestShown(dump) {
  const line = visibleLabels(dump).find((l) => /best score/i.test(l));
  return line ? Number(/\d+/.exec(line)[0]) : undefined;
}

// Plays a run by touch, as a person does, from the start screen: start, then before each landing
// the color of the platform ahead until the run has `score` points, then a color that neither of
// the next two platforms has, so the run ends. A run that ends sooner (a press that came too late
// on a loaded machine) is played again on the page loaded anew. Returns the game-over screen's
// dump.
export async function playRunByTouch(page, score, attempts = 3) {
  const over = (d) => onScreen(buttonWithPicture(d, "btn-retry.png")) && bestShown(d) !== undefined;
  for (let attempt = 0; attempt < attempts; attempt++) {
    if (attempt > 0) {
      await page.reload();
    }
    await waitForGameTime(page, 2);
    let dump = await sceneDump(page);
    await tap(page, buttonWithPicture(dump, "btn-start.png"));
    await waitForGameSeconds(page, 1.2);
    dump = await sceneDump(page);
    let reached = 0;
    const guard = Date.now() + 120000; // only against a game that stopped altogether
    while (!over(dump) && Date.now() < guard) {
      reached = Math.max(reached, scoreShown(dump));
      const ahead = platformsAhead(dump).slice(0, 2).map((platform) => platform.color);
      const wearing = characterColor(dump);
      const buttons = colorButtons(dump);
      if (reached < score && ahead.length > 0 && !sameColor(ahead[0], wearing)) {
        await tap(page, buttons.find((b) => sameColor(b.color, ahead[0])));
      } else if (reached >= score && ahead.some((color) => sameColor(color, wearing))) {
        await tap(page, buttons.find((b) => !ahead.some((c) => sameColor(c, b.color))));
      }
      await waitForFrames(page);
      dump = await sceneDump(page);
    }
    if (reached >= score && over(dump)) {
      return dump;
    }
  }
  throw new Error(`no run of ${score} points by touch in ${attempts} attempts`);
}

// A fresh temporary folder, removed by the returned function.
export function tempFolder() {
  const dir = mkdtempSync(join(tmpdir(), "zundra-web-"));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

export function readJsonLines(text) {
  return text.split("\n").filter((line) => line.startsWith('{"run":'));
}

export { readFileSync };
