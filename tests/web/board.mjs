// The online leaderboard beside the browser site: zundra-server on a free loopback port allowing
// the site's origin, and a page of the site as its maker would deploy it, naming that board.
import { spawn } from "node:child_process";
import { join } from "node:path";

import { PHONE } from "./browser.mjs";

// The server's address once it listens, and how to stop it.
export function startBoard(server, folder, origin) {
  const child = spawn(server, ["--listen", "127.0.0.1:0", "--store",
                               "sqlite:" + join(folder, "board.db"), "--allow-origin", origin],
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

// A page in a context of its own whose index.html names the board; its console lines and errors
// are kept. close() ends the context with no page request left in the route.
export async function sitePage(browser, boardUrl, contextOptions = PHONE) {
  const context = await browser.newContext(contextOptions);
  await context.route((url) => url.pathname === "/" || url.pathname.endsWith("/index.html"),
                      async (route) => {
    const response = await route.fetch();
    const page = (await response.text()).replace(
        "<head>", `<head><meta name="zundra-leaderboard" content="${boardUrl}">`);
    await route.fulfill({ response, body: page });
  });
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => errors.push(String(error)));
  const close = async () => {
    await context.unrouteAll({ behavior: "ignoreErrors" });
    await context.close();
  };
  return { context, page, lines, errors, close };
}
