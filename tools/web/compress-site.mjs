// Writes a Brotli copy (FILE.br) and a gzip copy (FILE.gz) beside each file of the browser site
// that compresses (the page, the scripts, the program, the asset packs), for a static host that
// sends a file's pre-compressed copy to a browser that accepts it (nginx's gzip_static and
// brotli_static, Caddy's precompressed, tests/web/serve.mjs): both at their best settings, which
// take seconds for the program and so are made once a build, not per request. A copy newer than
// its file is kept. The copies are the same bytes for the browser, so the service worker's list
// and digests leave them out.
//   node tools/web/compress-site.mjs SITE_DIR
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { extname, join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const COMPRESSED_TYPES = [".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".txt"];
const COPIES = {
  ".br": (bytes) => brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }),
  ".gz": (bytes) => gzipSync(bytes, { level: 9 }),
};

function siteFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? siteFiles(path) : [path];
  });
}

const site = process.argv[2];
if (!site) {
  console.error("usage: node tools/web/compress-site.mjs SITE_DIR");
  process.exit(2);
}
for (const file of siteFiles(site)) {
  if (!COMPRESSED_TYPES.includes(extname(file))) {
    continue;
  }
  const changed = statSync(file).mtimeMs;
  for (const [suffix, compress] of Object.entries(COPIES)) {
    const copy = file + suffix;
    let kept = false;
    try {
      kept = statSync(copy).mtimeMs >= changed;
    } catch {
      // not made yet
    }
    if (!kept) {
      writeFileSync(copy, compress(readFileSync(file)));
    }
  }
}
