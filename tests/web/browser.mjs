// Starts Debian's chromium (or the one ZUNDRA_CHROMIUM names) through playwright-core, headless,
// with a fresh profile, and without the background traffic a closed network refuses.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";

export function chromiumPath() {
  const chosen = process.env.ZUNDRA_CHROMIUM;
  if (chosen) {
    return chosen;
  }
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      const found = execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
      if (found && existsSync(found)) {
        return found;
      }
    } catch {
      // not on PATH
    }
  }
  throw new Error("no chromium found: install Debian's chromium or set ZUNDRA_CHROMIUM");
}

export async function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--disable-quic", "--no-first-run", "--disable-default-apps",
      // WebGL through the software rasterizer when there is no GPU.
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      ...extraArgs,
    ],
  });
}

// A phone: 390 x 844 CSS pixels at device scale 3, touch, portrait.
export const PHONE = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};
