// A small static server for the browser site, as a static host serves it: the right types
// (application/wasm for streaming compilation), a file's Brotli or gzip copy when the browser
// accepts it (gzip made here for a file without copies), only files below the site folder, on
// 127.0.0.1. Its caching headers are those of one kind of host:
//   "revalidate" (the default)  an ETag with "no-cache": browsers ask again and get "not modified"
//   "fresh"                     an ETag with max-age=3600: browsers reuse a file for an hour
//   "none"                      neither: nothing a browser could revalidate
//   "no-store"                  "no-store": nothing a browser may keep at all
// With `isolated`, the page is cross-origin isolated (COOP and COEP headers), where browsers
// time with microseconds rather than a tenth of a millisecond: for the benchmarks' frame times.
// It counts the bytes it sends and how often it sent each file whole, so the tests and
// benchmarks can tell the transfer of a visit.
//   node tests/web/serve.mjs SITE_DIR [PORT]     (PORT 0 or none: a free port)
import { createServer } from "node:http";
import { existsSync } from "node:fs";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};
const COMPRESSED = new Set([".html", ".js", ".mjs", ".wasm", ".data", ".webmanifest", ".json",
                            ".txt"]);

// A file's pre-compressed copy beside it (tools/web/compress-site.mjs), Brotli first, in the
// first encoding the browser accepts; a file without copies is gzipped here.
const ENCODINGS = [
  { name: "br", suffix: ".br" },
  { name: "gzip", suffix: ".gz", onTheFly: true },
];

const CACHING = {
  revalidate: { etag: true, "Cache-Control": "no-cache" },
  fresh: { etag: true, "Cache-Control": "max-age=3600" },
  none: { etag: false },
  "no-store": { etag: false, "Cache-Control": "no-store" },
};

export async function startServer(siteDir, { port = 0, caching = "revalidate", isolated = false } = {}) {
  const root = resolve(siteDir);
  const policy = CACHING[caching];
  const cacheHeaders = policy["Cache-Control"] ? { "Cache-Control": policy["Cache-Control"] } : {};
  const isolation = isolated ? { "Cross-Origin-Opener-Policy": "same-origin",
                                 "Cross-Origin-Embedder-Policy": "require-corp" } : {};
  const gzipped = new Map();
  // sent: path -> how many times its whole content went out
  const stats = { bytes: 0, requests: 0, sent: new Map() };
  const server = createServer(async (request, response) => {
    stats.requests += 1;
    const send = (status, body, headers = {}) => {
      stats.bytes += body.length;
      response.writeHead(status, { "Content-Length": body.length, ...headers });
      response.end(request.method === "HEAD" ? undefined : body);
    };
    try {
      const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
      let file = resolve(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) {
        return send(403, Buffer.from("forbidden"));
      }
      if ((await stat(file)).isDirectory()) {
        file = join(file, "index.html");
      }
      const type = extname(file);
      const info = await stat(file);
      const headers = { "Content-Type": TYPES[type] || "application/octet-stream", ...cacheHeaders,
                        ...isolation };
      const accepted = request.headers["accept-encoding"] || "";
      const encoding = COMPRESSED.has(type) &&
        ENCODINGS.find((e) => new RegExp(`\\b${e.name}\\b`).test(accepted) &&
                              (e.onTheFly || existsSync(file + e.suffix)));
      if (policy.etag) {
        // Answered "not modified" while the file, in the same encoding, is the same.
        headers.ETag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}` +
                       `${encoding ? "-" + encoding.name : ""}"`;
        if (request.headers["if-none-match"] === headers.ETag) {
          response.writeHead(304, { ETag: headers.ETag, ...cacheHeaders });
          return response.end();
        }
      }
      let body = await readFile(file);
      if (encoding) {
        if (existsSync(file + encoding.suffix)) {
          body = await readFile(file + encoding.suffix);
        } else {
          const key = `${file}:${info.size}:${info.mtimeMs}`; // a changed file is compressed anew
          if (!gzipped.has(key)) {
            gzipped.set(key, gzipSync(body, { level: 9 }));
          }
          body = gzipped.get(key);
        }
        headers["Content-Encoding"] = encoding.name;
        headers["Vary"] = "Accept-Encoding";
      }
      const name = file.slice(root.length + 1);
      stats.sent.set(name, (stats.sent.get(name) || 0) + 1);
      send(200, body, headers);
    } catch (error) {
      send(404, Buffer.from("not found"));
    }
  });
  await new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", done);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stats,
    close: () => new Promise((done) => {
      server.closeAllConnections?.();
      server.close(() => done());
    }),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [siteDir, port] = process.argv.slice(2);
  if (!siteDir) {
    console.error("usage: node tests/web/serve.mjs SITE_DIR [PORT]");
    process.exit(2);
  }
  try {
    const server = await startServer(siteDir, { port: Number(port || 0) });
    console.log(`Zundra is served at ${server.url} (Ctrl+C stops)`);
  } catch (error) {
    // One line, not a stack: the port is taken or not ours to take.
    const why = error.code === "EADDRINUSE" ? "is in use by another program"
              : error.code === "EACCES" ? "needs rights this user has not" : error.message;
    console.error(`serve.mjs: port ${port} ${why}; give another`);
    process.exit(1);
  }
}
