// Packs the game's assets into one file for the browser site, which the page's loader unpacks
// into the game's file system before the game starts:
//   a 32-bit little-endian length N, N bytes of JSON, [[path, start, end], ...] (paths below the
//   asset folder, byte ranges in what follows), then the assets' bytes one after another.
// Files in name order, so the same assets always give the same file.
//   node tools/web/pack-assets.mjs ASSET_DIR OUT_FILE [--only PATTERN]... [--exclude PATTERN]...
// A PATTERN matches a path below ASSET_DIR, `*` standing for any characters (`web/*`). With
// --only, just the files that match one of those patterns are packed.
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";

const [assetDir, outFile, ...options] = process.argv.slice(2);
if (!assetDir || !outFile || options.length % 2 !== 0 ||
    options.some((option, i) => i % 2 === 0 && option !== "--exclude" && option !== "--only")) {
  console.error("usage: node tools/web/pack-assets.mjs ASSET_DIR OUT_FILE [--only PATTERN]... " +
                "[--exclude PATTERN]...");
  process.exit(2);
}
const patterns = (name) => options.filter((option, i) => i % 2 === 1 && options[i - 1] === name)
  .map((pattern) => new RegExp("^" + pattern.split("*")
    .map((part) => part.replace(/[.+?^${}()|[\]\\]/g, "\\$&")).join(".*") + "$"));
const only = patterns("--only");
const excluded = patterns("--exclude");

function filesBelow(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesBelow(path) : [path];
  });
}

const files = filesBelow(assetDir)
  .map((path) => relative(assetDir, path).split(sep).join("/"))
  .filter((path) => only.length === 0 || only.some((pattern) => pattern.test(path)))
  .filter((path) => !excluded.some((pattern) => pattern.test(path)))
  .sort();
const contents = files.map((path) => readFileSync(join(assetDir, path)));
const index = [];
let offset = 0;
files.forEach((path, i) => {
  index.push([path, offset, offset + contents[i].length]);
  offset += contents[i].length;
});
const header = Buffer.from(JSON.stringify(index));
const length = Buffer.alloc(4);
length.writeUInt32LE(header.length);
writeFileSync(outFile, Buffer.concat([length, header, ...contents]));
