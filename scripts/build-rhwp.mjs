// Builds the HWP editor into the page's assets:
//   rhwp/app/**        → web/rhwp/            (the application at "/rhwp/")
//   rhwp/engine/**     → web/rhwp/engine/
//   rhwp/embed/index.js → web/vendor/rhwp-editor/index.js (the embed module)
//   web/rhwp/fonts/*.woff2, the editor's nine web faces, made from Debian's
//   font packages and Pretendard from npm with Debian's woff2_compress.
// Runs after scripts/vendor.mjs (which empties web/vendor). Fonts already
// newer than their sources are kept: compressing them takes minutes and
// every build runs this.
import { cpSync, mkdirSync, rmSync, existsSync, statSync, readdirSync, readFileSync, writeFileSync, renameSync, mkdtempSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const out = join(root, 'web', 'rhwp');
const fontsOut = join(out, 'fonts');

const NANUM = '/usr/share/fonts/truetype/nanum/';
const D2CODING = '/usr/share/fonts/truetype/naver-d2coding/D2Coding-Ver1.3.2-20180524-all.ttc';
const NOTO_CJK = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc';
const PRETENDARD = join(root, 'node_modules/pretendard/dist/public/static/alternative/');

// File name (without ".woff2") → source: a font file, or a face of a
// collection picked by its PostScript name.
export const FACES = {
  'NanumGothic-Regular': { path: NANUM + 'NanumGothic.ttf' },
  'NanumGothic-Bold': { path: NANUM + 'NanumGothicBold.ttf' },
  'NanumMyeongjo-Regular': { path: NANUM + 'NanumMyeongjo.ttf' },
  'NanumMyeongjo-Bold': { path: NANUM + 'NanumMyeongjoBold.ttf' },
  'Pretendard-Regular': { path: PRETENDARD + 'Pretendard-Regular.ttf' },
  'Pretendard-Bold': { path: PRETENDARD + 'Pretendard-Bold.ttf' },
  'D2Coding-Regular': { path: D2CODING, face: 'D2Coding' },
  'D2Coding-Bold': { path: D2CODING, face: 'D2CodingBold' },
  'NotoSansKR-Regular': { path: NOTO_CJK, face: 'NotoSansCJKkr-Regular' },
};

// Licences that travel with the fonts.
const LICENSES = [
  ['/usr/share/doc/fonts-nanum/copyright', 'LICENSE-Nanum.txt'],
  ['/usr/share/doc/fonts-naver-d2coding/copyright', 'LICENSE-D2Coding.txt'],
  ['/usr/share/doc/fonts-noto-cjk/copyright', 'LICENSE-NotoSansCJK.txt'],
  [join(root, 'node_modules/pretendard/dist/LICENSE.txt'), 'LICENSE-Pretendard.txt'],
];

const u32 = (b, o) => ((b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]) >>> 0;
const u16 = (b, o) => (b[o] << 8) | b[o + 1];

function tableDirectory(b, at) {
  if (at + 12 > b.length) throw new Error('font: truncated header');
  const n = u16(b, at + 4);
  if (at + 12 + n * 16 > b.length) throw new Error('font: truncated table directory');
  const tables = [];
  for (let i = 0; i < n; i++) {
    const r = at + 12 + i * 16;
    const t = { tag: String.fromCharCode(b[r], b[r + 1], b[r + 2], b[r + 3]), sum: u32(b, r + 4), off: u32(b, r + 8), len: u32(b, r + 12) };
    if (t.off + t.len > b.length) throw new Error('font: table ' + t.tag + ' outside the file');
    tables.push(t);
  }
  return { flavor: u32(b, at), tables };
}

// The PostScript name (name id 6) of the face whose tables are `tables`.
function postscriptName(b, tables) {
  const name = tables.find((t) => t.tag === 'name');
  if (!name) return '';
  const count = u16(b, name.off + 2);
  const strings = name.off + u16(b, name.off + 4);
  for (let i = 0; i < count; i++) {
    const r = name.off + 6 + i * 12;
    if (u16(b, r + 6) !== 6) continue;
    const platform = u16(b, r);
    const len = u16(b, r + 8);
    const s = strings + u16(b, r + 10);
    if (s + len > b.length) continue;
    if (platform === 3 || platform === 0) {
      let v = '';
      for (let k = 0; k + 1 < len; k += 2) v += String.fromCharCode(u16(b, s + k));
      return v;
    }
    if (platform === 1) return String.fromCharCode(...b.subarray(s, s + len));
  }
  return '';
}

// Tables a browser's font checker refuses and nothing here reads: the
// hinting tool's sources (TSI0–TSI5, NanumGothic carries an empty TSI3, for
// which Chromium rejects the whole font) and empty tables.
const dropTable = (t) => t.tag.startsWith('TSI') || t.len === 0;

// A standalone font file from the table directory at `at`: the tables kept
// (a collection's shared ones included), 4-byte aligned, new offsets.
function writeSfnt(b, at) {
  const { flavor, tables: all } = tableDirectory(b, at);
  const tables = all.filter((t) => !dropTable(t)).sort((x, y) => (x.tag < y.tag ? -1 : 1));
  const head = 12 + tables.length * 16;
  let size = head;
  for (const t of tables) size += (t.len + 3) & ~3;
  const o = new Uint8Array(size);
  const dv = new DataView(o.buffer);
  dv.setUint32(0, flavor);
  dv.setUint16(4, tables.length);
  let pow = 1;
  let log = 0;
  while (pow * 2 <= tables.length) { pow *= 2; log += 1; }
  dv.setUint16(6, pow * 16);
  dv.setUint16(8, log);
  dv.setUint16(10, tables.length * 16 - pow * 16);
  let pos = head;
  tables.forEach((t, k) => {
    const r = 12 + k * 16;
    for (let c = 0; c < 4; c++) o[r + c] = t.tag.charCodeAt(c);
    dv.setUint32(r + 4, t.sum);
    dv.setUint32(r + 8, pos);
    dv.setUint32(r + 12, t.len);
    o.set(b.subarray(t.off, t.off + t.len), pos);
    pos += (t.len + 3) & ~3;
  });
  return o;
}

// One face of a TrueType/OpenType collection as a standalone font file,
// picked by its PostScript name.
export function faceFromCollection(bytes, psName) {
  const b = bytes;
  if (String.fromCharCode(...b.subarray(0, 4)) !== 'ttcf') throw new Error('font: not a collection');
  const faces = u32(b, 8);
  for (let i = 0; i < faces && i < 256 && 16 + i * 4 <= b.length; i++) {
    const at = u32(b, 12 + i * 4);
    if (postscriptName(b, tableDirectory(b, at).tables) === psName) return writeSfnt(b, at);
  }
  throw new Error('font: no face ' + psName + ' in the collection');
}

// A single font file with the refused tables left out.
export function cleanFont(bytes) {
  if (String.fromCharCode(...bytes.subarray(0, 4)) === 'ttcf') throw new Error('font: a collection, name the face');
  return writeSfnt(bytes, 0);
}

const newer = (a, b) => existsSync(a) && statSync(a).mtimeMs >= statSync(b).mtimeMs;

function buildFonts() {
  mkdirSync(fontsOut, { recursive: true });
  // Beside the target (same file system, so the rename is atomic); a dot
  // folder, which the shell's asset list leaves out.
  const work = mkdtempSync(join(out, '.fonts-'));
  try {
    for (const [file, src] of Object.entries(FACES)) {
      const target = join(fontsOut, file + '.woff2');
      if (!existsSync(src.path)) throw new Error('missing ' + src.path + ' (install the package that provides it)');
      // Remade when missing or older than its source (delete the folder to
      // remake them after changing how they are made).
      if (newer(target, src.path)) continue;
      const sfnt = join(work, file + '.ttf');
      const raw = new Uint8Array(readFileSync(src.path));
      writeFileSync(sfnt, src.face ? faceFromCollection(raw, src.face) : cleanFont(raw));
      execFileSync('woff2_compress', [sfnt], { stdio: ['ignore', 'ignore', 'inherit'] });
      renameSync(join(work, file + '.woff2'), target);
      console.log('build-rhwp: made fonts/' + file + '.woff2');
    }
    for (const [from, name] of LICENSES) if (existsSync(from)) cpSync(from, join(fontsOut, name));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

function copyCode() {
  mkdirSync(out, { recursive: true });
  // Everything but the fonts is copied afresh, so a file removed from the
  // sources does not linger in the build.
  for (const entry of readdirSync(out)) if (entry !== 'fonts' && !entry.startsWith('.fonts-')) rmSync(join(out, entry), { recursive: true, force: true });
  const app = join(root, 'rhwp', 'app');
  if (existsSync(app)) cpSync(app, out, { recursive: true });
  const engine = join(root, 'rhwp', 'engine');
  if (existsSync(engine)) cpSync(engine, join(out, 'engine'), { recursive: true });
  const embed = join(root, 'web', 'vendor', 'rhwp-editor');
  mkdirSync(embed, { recursive: true });
  cpSync(join(root, 'rhwp', 'embed', 'index.js'), join(embed, 'index.js'));
}

function main() {
  copyCode();
  try {
    buildFonts();
  } catch (e) {
    console.error('build-rhwp: ' + e.message);
    process.exit(1);
  }
}

if (import.meta.url === `file://${process.argv[1]}`) main();
