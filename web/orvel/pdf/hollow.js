// A TrueType font reduced without renumbering its glyphs: every glyph id
// stays, only the outlines of the glyphs asked for (and their components)
// are kept. pdf-lib's own subsetter renumbers glyphs and comes out with
// blank Hangul from NanumGothic; keeping the numbering keeps the text's
// glyph ids valid and the file small.
//
// The font is untrusted input: every offset is checked against its table
// and the file, and every loop is bounded by the glyph count or the bytes
// it walks.

const DROP = new Set(['DSIG', 'GSUB', 'GPOS', 'GDEF', 'kern', 'morx', 'hdmx', 'LTSH', 'VDMX', 'JSTF', 'BASE', 'vhea', 'vmtx']);

export class FontError extends Error {}

function readTables(bytes, dv) {
  if (bytes.length < 12) throw new FontError('font too short');
  const n = dv.getUint16(4);
  if (12 + n * 16 > bytes.length) throw new FontError('font table directory out of range');
  const tables = new Map();
  for (let k = 0; k < n; k++) {
    const at = 12 + k * 16;
    const tag = String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
    const offset = dv.getUint32(at + 8);
    const length = dv.getUint32(at + 12);
    if (offset > bytes.length || length > bytes.length - offset) throw new FontError('font table ' + tag + ' out of range');
    tables.set(tag, { offset, length });
  }
  return tables;
}

// Glyph ids reachable from a composite glyph: its components, read with the
// argument and transform sizes their flags give.
function components(dv, start, end, numGlyphs) {
  const out = [];
  let pos = start + 10;
  while (pos + 4 <= end) {
    const flags = dv.getUint16(pos);
    const gid = dv.getUint16(pos + 2);
    if (gid < numGlyphs) out.push(gid);
    pos += 4 + (flags & 0x0001 ? 4 : 2);
    if (flags & 0x0008) pos += 2;
    else if (flags & 0x0040) pos += 4;
    else if (flags & 0x0080) pos += 8;
    if (!(flags & 0x0020)) break;
  }
  return out;
}

function checksum(buf) {
  let sum = 0;
  const dv = new DataView(buf.buffer, buf.byteOffset, buf.byteLength);
  const whole = buf.length & ~3;
  for (let i = 0; i < whole; i += 4) sum = (sum + dv.getUint32(i)) >>> 0;
  if (whole < buf.length) {
    let last = 0;
    for (let i = whole; i < whole + 4; i++) last = (last << 8) | (i < buf.length ? buf[i] : 0);
    sum = (sum + (last >>> 0)) >>> 0;
  }
  return sum;
}

const pad4 = (n) => (n + 3) & ~3;

// src: the font's bytes; glyphIds: the glyph ids to keep outlines for.
// Returns new font bytes, or src unchanged for a font without 'glyf' and
// 'loca' (CFF outlines). Throws FontError for a damaged font.
export function hollowFont(src, glyphIds) {
  const bytes = src instanceof Uint8Array ? src : new Uint8Array(src);
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tables = readTables(bytes, dv);
  const glyf = tables.get('glyf');
  const loca = tables.get('loca');
  if (!glyf || !loca) return src;
  const head = tables.get('head');
  const maxp = tables.get('maxp');
  if (!head || head.length < 54) throw new FontError('font head table missing or short');
  if (!maxp || maxp.length < 6) throw new FontError('font maxp table missing or short');
  const numGlyphs = dv.getUint16(maxp.offset + 4);
  const longLoca = dv.getInt16(head.offset + 50) === 1;
  if ((numGlyphs + 1) * (longLoca ? 4 : 2) > loca.length) throw new FontError('font loca table too short');
  const locAt = (g) => (longLoca ? dv.getUint32(loca.offset + g * 4) : dv.getUint16(loca.offset + g * 2) * 2);
  // A glyph whose range runs backwards or past 'glyf' counts as empty.
  const range = (g) => {
    const s = locAt(g);
    const e = locAt(g + 1);
    if (e <= s || e > glyf.length) return null;
    return [glyf.offset + s, glyf.offset + e];
  };

  const keep = new Set([0]);
  const todo = [0];
  for (const g of glyphIds || []) {
    const id = Number(g);
    if (Number.isInteger(id) && id >= 0 && id < numGlyphs && !keep.has(id)) { keep.add(id); todo.push(id); }
  }
  // Each glyph enters the list once, so nested and even circular composite
  // chains end after at most numGlyphs steps.
  while (todo.length) {
    const r = range(todo.pop());
    if (!r || r[1] - r[0] < 10 || dv.getInt16(r[0]) >= 0) continue;
    for (const c of components(dv, r[0], r[1], numGlyphs)) {
      if (!keep.has(c)) { keep.add(c); todo.push(c); }
    }
  }

  let size = 0;
  for (const g of keep) { const r = range(g); if (r) size += pad4(r[1] - r[0]); }
  const newGlyf = new Uint8Array(size);
  const newLoca = new Uint8Array((numGlyphs + 1) * 4);
  const lv = new DataView(newLoca.buffer);
  let at = 0;
  for (let g = 0; g < numGlyphs; g++) {
    lv.setUint32(g * 4, at);
    if (!keep.has(g)) continue;
    const r = range(g);
    if (!r) continue;
    newGlyf.set(bytes.subarray(r[0], r[1]), at);
    at += pad4(r[1] - r[0]);
  }
  lv.setUint32(numGlyphs * 4, at);

  const out = new Map();
  for (const [tag, t] of tables) {
    if (DROP.has(tag)) continue;
    let data = bytes.subarray(t.offset, t.offset + t.length);
    if (tag === 'glyf') data = newGlyf;
    else if (tag === 'loca') data = newLoca;
    else if (tag === 'head') {
      data = data.slice();
      const hv = new DataView(data.buffer);
      hv.setUint32(8, 0);
      hv.setInt16(50, 1);
    } else if (tag === 'post') {
      const post = new Uint8Array(32);
      post.set(data.subarray(0, Math.min(32, data.length)));
      new DataView(post.buffer).setUint32(0, 0x00030000);
      data = post;
    }
    out.set(tag, data);
  }
  return writeFont(dv.getUint32(0), out);
}

function writeFont(version, tables) {
  const tags = [...tables.keys()].sort();
  const n = tags.length;
  const e = Math.floor(Math.log2(n));
  const searchRange = 16 * 2 ** e;
  let total = 12 + 16 * n;
  for (const t of tags) total += pad4(tables.get(t).length);
  const buf = new Uint8Array(total);
  const dv = new DataView(buf.buffer);
  dv.setUint32(0, version);
  dv.setUint16(4, n);
  dv.setUint16(6, searchRange);
  dv.setUint16(8, e);
  dv.setUint16(10, 16 * n - searchRange);
  let at = 12 + 16 * n;
  tags.forEach((tag, k) => {
    const data = tables.get(tag);
    const rec = 12 + k * 16;
    for (let c = 0; c < 4; c++) buf[rec + c] = tag.charCodeAt(c);
    dv.setUint32(rec + 4, checksum(data));
    dv.setUint32(rec + 8, at);
    dv.setUint32(rec + 12, data.length);
    buf.set(data, at);
    at += pad4(data.length);
  });
  return buf;
}
