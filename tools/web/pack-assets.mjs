// Packs the game's assets into one file for the browser site, which the page's loader unpacks
// into the game's file system before the game starts:
//   a 32-bit little-endian length N, N bytes of JSON, [[path, start, end], ...] (paths below the
//   asset folder, byte ranges in what follows), then the assets' bytes one after another.
// Files in name order, so the same assets always give the same file.
//   node tools/web/pack-assets.mjs ASSET_DIR OUT_FILE [--only PATTERN]... [--exclude PATTERN]...
//                                  [--stub PATTERN]...
// A PATTERN matches a path below ASSET_DIR, `*` standing for any characters (`web/*`). With
// --only, just the files that match one of those patterns are packed. A PNG matched by --stub
// is packed as a transparent picture of its size, a few dozen bytes: a stand-in the game lays
// out as the real one until a later pack brings it.
import { deflateSync } from "node:zlib";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";

const [assetDir, outFile, ...options] = process.argv.slice(2);
if (!assetDir || !outFile || options.length % 2 !== 0 ||
    options.some((option, i) => i % 2 === 0 && !["--exclude", "--only", "--stub"].includes(option))) {
  console.error("usage: node tools/web/pack-assets.mjs ASSET_DIR OUT_FILE [--only PATTERN]... " +
                "[--exclude PATTERN]... [--stub PATTERN]...");
  process.exit(2);
}
const patterns = (name) => options.filter((option, i) => i % 2 === 1 && options[i - 1] === name)
  .map((pattern) => new RegExp("^" + pattern.split("*")
    .map((part) => part.replace(/[.+?^${}()|[\]\\]/g, "\\$&")).join(".*") + "$"));
const only = patterns("--only");
const excluded = patterns("--exclude");
const stubbed = patterns("--stub");

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) {
    c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "ascii");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// A fully transparent RGBA PNG of the same width and height as `png`.
function transparentLike(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height); // filter 0, all pixels 0
  return Buffer.concat([png.subarray(0, 8), chunk("IHDR", header),
                        chunk("IDAT", deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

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
const contents = files.map((path) => {
  const bytes = readFileSync(join(assetDir, path));
  return stubbed.some((pattern) => pattern.test(path)) ? transparentLike(bytes) : bytes;
});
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
