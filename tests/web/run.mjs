// Runs the browser tests (node's test runner over tests/web/*.test.mjs) when they can run: a
// built site, playwright-core installed by scripts/setup-web, and a chromium. Otherwise it says
// what is missing and exits 77, which CTest counts as skipped; with ZUNDRA_WEB_REQUIRED=1 (CI)
// a missing piece fails instead.
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.ZUNDRA_SITE || resolve(here, "../../build/web/site");

function missing() {
  if (!existsSync(join(site, "zundra.wasm"))) {
    return `no browser site in ${site} (scripts/build-web builds it)`;
  }
  if (!existsSync(join(here, "node_modules/playwright-core"))) {
    return "playwright-core is not installed (scripts/setup-web installs it)";
  }
  return null;
}

const reason = missing();
if (reason) {
  console.log(`browser tests skipped: ${reason}`);
  process.exit(process.env.ZUNDRA_WEB_REQUIRED === "1" ? 1 : 77);
}
try {
  const { chromiumPath } = await import("./browser.mjs");
  chromiumPath();
} catch (error) {
  console.log(`browser tests skipped: ${error.message}`);
  process.exit(process.env.ZUNDRA_WEB_REQUIRED === "1" ? 1 : 77);
}
const result = spawnSync(process.execPath,
                         ["--test", join(here, "site.test.mjs"), join(here, "leaderboard.test.mjs"),
                          join(here, "saves.test.mjs"), join(here, "daily.test.mjs")],
                         { stdio: "inherit", env: { ...process.env, ZUNDRA_SITE: site } });
process.exit(result.status ?? 1);
