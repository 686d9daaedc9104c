// Font files as the PDF needs them: faces cut out of TrueType collections as
// standalone fonts, the embedding rules, and WOFF2 web fonts decoded to
// TrueType. Font bytes are untrusted: every offset and length is checked
// against the file before it is read.

const tag4 = (b, at) => String.fromCharCode(b[at], b[at + 1], b[at + 2], b[at + 3]);
const pad4 = (n) => (n + 3) & ~3;
export const MAX_TABLES = 256;
export const MAX_FACES = 1024;

export function isCollection(bytes) {
  return bytes.length >= 12 && tag4(bytes, 0) === 'ttcf';
}

// Offsets of the faces of a file: a collection's table of offsets (count at
// byte 8, offsets from byte 12), else one face at 0. Offsets outside the
// file are dropped.
export function faceOffsets(bytes) {
  if (!isCollection(bytes)) return [0];
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const count = dv.getUint32(8);
  if (count > MAX_FACES || 12 + count * 4 > bytes.length) return [];
  const out = [];
  for (let k = 0; k < count; k++) {
    const off = dv.getUint32(12 + k * 4);
    if (off + 12 <= bytes.length) out.push(off);
  }
  return out;
}

// The table directory of the face at `offset`: [{tag, checksum, offset,
// length}], or null when it does not fit in the file.
export function tableDirectory(bytes, offset = 0) {
  if (offset + 12 > bytes.length) return null;
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const n = dv.getUint16(offset + 4);
  if (n > MAX_TABLES || offset + 12 + n * 16 > bytes.length) return null;
  const out = [];
  for (let k = 0; k < n; k++) {
    const at = offset + 12 + k * 16;
    const t = { tag: tag4(bytes, at), checksum: dv.getUint32(at + 4), offset: dv.getUint32(at + 8), length: dv.getUint32(at + 12) };
    if (t.offset > bytes.length || t.length > bytes.length - t.offset) return null;
    out.push(t);
  }
  return out;
}

// One face of a file as a standalone font: the 12-byte header, one record
// per table (tag and checksum copied, offsets rewritten, same lengths), then
// each table's data in directory order, padded to 4 bytes. null when the
// face's directory or a table lies outside the file.
export function cutFace(bytes, offset) {
  const dir = tableDirectory(bytes, offset);
  if (!dir) return null;
  let total = 12 + dir.length * 16;
  for (const t of dir) total += pad4(t.length);
  const out = new Uint8Array(total);
  out.set(bytes.subarray(offset, offset + 12), 0);
  const dv = new DataView(out.buffer);
  let at = 12 + dir.length * 16;
  dir.forEach((t, k) => {
    const rec = 12 + k * 16;
    for (let c = 0; c < 4; c++) out[rec + c] = t.tag.charCodeAt(c);
    dv.setUint32(rec + 4, t.checksum);
    dv.setUint32(rec + 8, at);
    dv.setUint32(rec + 12, t.length);
    out.set(bytes.subarray(t.offset, t.offset + t.length), at);
    at += pad4(t.length);
  });
  return out;
}

function checksum(data) {
  let sum = 0;
  for (let i = 0; i < data.length; i += 4) {
    sum = (sum + (((data[i] << 24) | ((data[i + 1] || 0) << 16) | ((data[i + 2] || 0) << 8) | (data[i + 3] || 0)) >>> 0)) >>> 0;
  }
  return sum;
}

// A standalone font with one table's data replaced (or added), the others
// copied as they are. null when the font's directory is damaged.
export function replaceTable(bytes, tag, data) {
  const dir = tableDirectory(bytes, 0);
  if (!dir) return null;
  const list = dir.map((t) => ({ tag: t.tag, checksum: t.checksum, data: bytes.subarray(t.offset, t.offset + t.length) }));
  const mine = { tag, checksum: checksum(data), data };
  const k = list.findIndex((t) => t.tag === tag);
  if (k >= 0) list[k] = mine; else { list.push(mine); list.sort((a, b) => (a.tag < b.tag ? -1 : a.tag > b.tag ? 1 : 0)); }
  let total = 12 + list.length * 16;
  for (const t of list) total += pad4(t.data.length);
  const out = new Uint8Array(total);
  out.set(bytes.subarray(0, 12), 0);
  const dv = new DataView(out.buffer);
  const n = list.length;
  const e = Math.floor(Math.log2(n));
  dv.setUint16(4, n);
  dv.setUint16(6, 16 * 2 ** e);
  dv.setUint16(8, e);
  dv.setUint16(10, 16 * n - 16 * 2 ** e);
  let at = 12 + n * 16;
  list.forEach((t, i) => {
    const rec = 12 + i * 16;
    for (let c = 0; c < 4; c++) out[rec + c] = t.tag.charCodeAt(c);
    dv.setUint32(rec + 4, t.checksum);
    dv.setUint32(rec + 8, at);
    dv.setUint32(rec + 12, t.data.length);
    out.set(t.data, at);
    at += pad4(t.data.length);
  });
  return out;
}

// A 'cmap' table for the given code point → glyph id pairs: a Windows
// Unicode BMP subtable (format 4) and, when characters beyond it are drawn,
// a full repertoire subtable (format 12). Runs of consecutive characters with
// consecutive glyphs share a segment.
export function buildCmap(pairs) {
  const sorted = [...pairs].filter(([cp, g]) => cp >= 0 && cp <= 0x10ffff && g > 0).sort((a, b) => a[0] - b[0]);
  const runs = [];
  for (const [cp, g] of sorted) {
    const r = runs[runs.length - 1];
    if (r && cp === r.end + 1 && g === r.gid + (cp - r.start) && (cp <= 0xffff) === (r.start <= 0xffff)) r.end = cp;
    else if (!r || cp !== r.end) runs.push({ start: cp, end: cp, gid: g });
  }
  const bmp = runs.filter((r) => r.end < 0xffff);
  // The full-repertoire subtable repeats the BMP characters, as readers
  // that prefer it expect every character there.
  const astral = runs.some((r) => r.start > 0xffff) ? runs : [];
  const segs = bmp.concat([{ start: 0xffff, end: 0xffff, gid: 0 }]);
  const segX2 = segs.length * 2;
  const f4len = 16 + segs.length * 8;
  const f12len = astral.length ? 16 + astral.length * 12 : 0;
  const subtables = astral.length ? 2 : 1;
  const head = 4 + subtables * 8;
  const out = new Uint8Array(head + f4len + f12len);
  const dv = new DataView(out.buffer);
  dv.setUint16(2, subtables);
  dv.setUint16(4, 3); dv.setUint16(6, 1); dv.setUint32(8, head);
  if (astral.length) { dv.setUint16(12, 3); dv.setUint16(14, 10); dv.setUint32(16, head + f4len); }
  let p = head;
  const e = Math.floor(Math.log2(segs.length));
  dv.setUint16(p, 4); dv.setUint16(p + 2, f4len); dv.setUint16(p + 6, segX2);
  dv.setUint16(p + 8, 2 * 2 ** e); dv.setUint16(p + 10, e); dv.setUint16(p + 12, segX2 - 2 * 2 ** e);
  const ends = p + 14;
  const starts = ends + segX2 + 2;
  const deltas = starts + segX2;
  segs.forEach((r, i) => {
    dv.setUint16(ends + i * 2, r.end);
    dv.setUint16(starts + i * 2, r.start);
    dv.setUint16(deltas + i * 2, r.gid ? (r.gid - r.start + 0x10000) & 0xffff : 1);
  });
  if (astral.length) {
    p = head + f4len;
    dv.setUint16(p, 12); dv.setUint32(p + 4, f12len); dv.setUint32(p + 12, astral.length);
    astral.forEach((r, i) => {
      dv.setUint32(p + 16 + i * 12, r.start);
      dv.setUint32(p + 20 + i * 12, r.end);
      dv.setUint32(p + 24 + i * 12, r.gid);
    });
  }
  return out;
}

// Why a standalone font may not be embedded, or '' when it may: it needs
// TrueType outlines ('glyf' and 'loca'; CFF fonts would pass the hollow
// subset unchanged, whole), and its OS/2 fsType must allow embedding
// (value 2 in the low four bits: restricted licence; bit 0x0200: bitmaps
// only).
export function embedRefusal(bytes) {
  const dir = tableDirectory(bytes, 0);
  if (!dir) return 'damaged';
  const tags = new Map(dir.map((t) => [t.tag, t]));
  if (!tags.has('glyf') || !tags.has('loca')) return 'no TrueType outlines';
  const os2 = tags.get('OS/2');
  if (os2 && os2.length >= 10) {
    const fsType = (bytes[os2.offset + 8] << 8) | bytes[os2.offset + 9];
    if ((fsType & 0x000f) === 2) return 'restricted licence';
    if (fsType & 0x0200) return 'bitmap embedding only';
  }
  return '';
}

// WOFF2 decoder: the reference library's web build, loaded once. In the page
// it runs in a worker; in Node the same file is run as a CommonJS module.
export const DECODER_TIMEOUT_MS = 20000;
let decoder = null;

function withTimeout(p, ms, message) {
  return new Promise((resolve, reject) => {
    const t = setTimeout(() => reject(new Error(message)), ms);
    p.then((v) => { clearTimeout(t); resolve(v); }, (e) => { clearTimeout(t); reject(e); });
  });
}

async function startDecoder() {
  const url = new URL('../../vendor/woff2/decompress_binding.js', import.meta.url);
  if (typeof document === 'undefined') {
    const { createRequire } = await import('node:module');
    const fs = await import('node:fs');
    const vm = await import('node:vm');
    const { fileURLToPath } = await import('node:url');
    const path = fileURLToPath(url);
    const mod = { exports: {} };
    const req = createRequire(path);
    const fn = vm.runInThisContext('(function (exports, require, module, __filename, __dirname) {' +
      fs.readFileSync(path, 'utf8') + '\n})', { filename: path });
    const ready = new Promise((resolve) => {
      fn(mod.exports, req, mod, path, path.replace(/[^/]*$/, ''));
      const m = mod.exports;
      if (m.calledRun) resolve(m); else m.onRuntimeInitialized = () => resolve(m);
    });
    return ready;
  }
  // In the page: a worker (see woff2-worker.js).
  return new Promise((resolve, reject) => {
    const w = new Worker(new URL('./woff2-worker.js', import.meta.url));
    const pending = new Map();
    let seq = 0;
    w.onmessage = (e) => {
      const d = e.data || {};
      if (d.ready) {
        resolve({
          decompress: (bytes) => new Promise((ok, no) => {
            const id = ++seq;
            pending.set(id, { ok, no });
            const copy = bytes.slice();
            w.postMessage({ id, bytes: copy }, [copy.buffer]);
          }),
        });
        return;
      }
      const p = pending.get(d.id);
      if (!p) return;
      pending.delete(d.id);
      if (d.error) p.no(new Error(d.error)); else p.ok(d.bytes);
    };
    w.onerror = () => {
      for (const p of pending.values()) p.no(new Error("the font decoder stopped"));
      pending.clear();
      reject(new Error("the font decoder didn't start"));
    };
  });
}

function loadDecoder() {
  if (!decoder) {
    decoder = withTimeout(startDecoder(), DECODER_TIMEOUT_MS, "the font decoder didn't start");
    decoder.catch(() => { decoder = null; });
  }
  return decoder;
}

// WOFF2 bytes → TrueType bytes (a copy), or an empty array when the data
// cannot be read.
export async function woff2ToTtf(bytes) {
  const m = await loadDecoder();
  const out = await m.decompress(bytes);
  return out && out.length ? new Uint8Array(out) : new Uint8Array(0);
}
