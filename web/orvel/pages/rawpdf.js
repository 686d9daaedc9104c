// A PDF read through its cross-reference sections instead of parsed whole:
// objects are parsed when asked for, and each one's place in the file is
// known, so a rewrite can copy objects as the bytes they are. pdf-lib's
// loader parses every object of the file (about 0.3–0.5 s for 2,000 text
// pages); page operations need a few hundred of them or only their places.
// Anything this reader does not understand throws: callers then take the
// full pdf-lib road. No DOM.
import { PDFObjectParser, PDFContext, PDFDict, PDFArray, PDFRef, PDFName, PDFNumber, PDFRawStream, decodePDFRawStream } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { ascii, skipWhite, readInt, matchWord, objectHeader, latin1, concat, scanObject } from './pdfscan.js';
import { rebuildXref } from './xref-repair.js';
import { inflate } from '../pdf/inflate.js';
import '../pdf/decode-limit.js';

const MAX_SECTIONS = 4096;
const MAX_OBJECTS = 8e6;
const MAX_DEPTH = 64;
// Object streams hold only small objects: one inflating past this is
// refused here (the full parse then decides what to make of it).
const MAX_INFLATED = 64 * 1024 * 1024;

const N = (k) => PDFName.of(k);
const num = (v) => (v instanceof PDFNumber ? v.asNumber() : undefined);

// A stream's filters undone by pdf-lib, block by block, refused past
// `limit` bytes of output.
function inflated(stream, limit) {
  const s = decodePDFRawStream(stream);
  if (typeof s.readBlock !== 'function') return s.decode();
  while (!s.eof && s.bufferLength <= limit) s.readBlock();
  if (!s.eof) throw Object.assign(new Error('stream too large'), { tooLarge: true });
  return s.buffer.subarray(0, s.bufferLength);
}

// A stream's decoded bytes, with the PNG predictors undone (cross-reference
// streams usually carry /Predictor 12); pdf-lib decodes only the filters.
function decoded(stream, limit = MAX_INFLATED) {
  const data = inflated(stream, limit);
  const parms = stream.dict.get(N('DecodeParms'));
  const p = parms instanceof PDFDict ? num(parms.get(N('Predictor'))) || 1 : 1;
  if (p === 1) return data;
  if (p < 10) throw new Error('predictor ' + p + ' not read here');
  const colors = num(parms.get(N('Colors'))) || 1;
  const bpc = num(parms.get(N('BitsPerComponent'))) || 8;
  const cols = num(parms.get(N('Columns'))) || 1;
  const bpp = Math.max(1, Math.ceil((colors * bpc) / 8));
  const row = Math.ceil((colors * bpc * cols) / 8);
  if (!(row > 0 && row < 1e6)) throw new Error('bad predictor columns');
  const rows = Math.floor(data.length / (row + 1));
  const out = new Uint8Array(rows * row);
  for (let r = 0; r < rows; r++) {
    const type = data[r * (row + 1)];
    const src = r * (row + 1) + 1;
    const at = r * row;
    for (let i = 0; i < row; i++) {
      const a = i >= bpp ? out[at + i - bpp] : 0;
      const b = r ? out[at - row + i] : 0;
      const c = r && i >= bpp ? out[at - row + i - bpp] : 0;
      let v = data[src + i];
      if (type === 1) v += a;
      else if (type === 2) v += b;
      else if (type === 3) v += (a + b) >> 1;
      else if (type === 4) {
        const pa = Math.abs(b - c);
        const pb = Math.abs(a - c);
        const pc = Math.abs(a + b - 2 * c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (type !== 0) throw new Error('bad PNG row filter');
      out[at + i] = v & 0xff;
    }
  }
  return out;
}

function indexObjectStream(raw, data, n) {
  const count = num(raw.dict.get(N('N')));
  const first = num(raw.dict.get(N('First')));
  if (!Number.isInteger(count) || !Number.isInteger(first) || count < 0 || count > MAX_OBJECTS) throw new Error('bad object stream ' + n);
  const pairs = [];
  let p = 0;
  for (let i = 0; i < count; i++) {
    let on; let off;
    p = skipWhite(data, p);
    [on, p] = readInt(data, p);
    p = skipWhite(data, p);
    [off, p] = readInt(data, p);
    pairs.push([on, first + off, i]);
  }
  const byIdx = new Map();
  const sorted = [...pairs].sort((a, b) => a[1] - b[1]);
  sorted.forEach(([on, from, i], k) => {
    const to = k + 1 < sorted.length ? sorted[k + 1][1] : data.length;
    if (from > data.length) throw new Error('bad object stream ' + n);
    byIdx.set(i, { n: on, from, to });
  });
  return { data, byIdx };
}

// bytes → a RawPdf with its object streams inflated; throws when the
// cross-reference cannot be followed.
export async function openRaw(bytes) {
  const raw = new RawPdf(bytes);
  await raw.inflateObjectStreams();
  return raw;
}

export class RawPdf {
  // bytes: the whole file (kept, never changed). opts.maxInflated: the
  // most one object stream may inflate to. opts.rebuild: the table is
  // rebuilt from the objects found in the bytes (see rebuildXref) instead
  // of read through the file's cross-reference sections.
  constructor(bytes, opts = {}) {
    this.bytes = bytes;
    this.maxInflated = Math.min(opts.maxInflated || MAX_INFLATED, MAX_INFLATED);
    this.ctx = PDFContext.create();
    this.xref = new Map(); // n → {type: 0|1|2, off, gen, stm, idx}
    this.cache = new Map(); // n → object parsed by pdf-lib
    this.scans = new Map(); // n → scanObject result and place
    this.streams = new Map(); // object stream n → {data, at: Map n → [from, to]}
    this.trailer = null; // the newest trailer
    this.startxref = 0;
    this.xrefIsStream = false;
    this.repaired = false;
    if (opts.rebuild) rebuildXref(this);
    else this.readXref();
  }

  readXref() {
    const b = this.bytes;
    const tail = ascii(b, Math.max(0, b.length - 1024), b.length);
    const m = /startxref\s+(\d+)\s+%%EOF\s*$/.exec(tail) || /startxref\s+(\d+)\s*(?:%%EOF)?[\s\S]*$/.exec(tail);
    if (!m) throw new Error('no startxref');
    this.startxref = Number(m[1]);
    const seen = new Set();
    let at = this.startxref;
    for (let k = 0; at != null; k++) {
      if (k >= MAX_SECTIONS || seen.has(at) || at <= 0 || at >= b.length) throw new Error('bad xref chain');
      seen.add(at);
      const trailer = this.readSection(at, k === 0, seen);
      if (!this.trailer) this.trailer = trailer;
      const prev = num(trailer.get(N('Prev')));
      at = prev == null ? null : prev;
    }
    if (!(this.trailer.get(N('Root')) instanceof PDFRef)) throw new Error('no catalog');
  }

  // Older sections never override what a newer one said.
  setEntry(n, e) {
    if (this.xref.size > MAX_OBJECTS) throw new Error('too many objects');
    if (!this.xref.has(n)) this.xref.set(n, e);
  }

  readSection(at, newest, seen) {
    const b = this.bytes;
    const p = skipWhite(b, at);
    if (matchWord(b, p, 'xref')) {
      if (newest) this.xrefIsStream = false;
      return this.readTable(p + 4, seen);
    }
    if (newest) this.xrefIsStream = true;
    return this.readXrefStream(p);
  }

  // A table section; the entries of a hybrid file's cross-reference
  // stream (/XRefStm) come before the table's own, whose free entries
  // stand for the objects only the stream lists.
  readTable(p, seen) {
    const b = this.bytes;
    const entries = [];
    for (;;) {
      p = skipWhite(b, p);
      if (matchWord(b, p, 'trailer')) break;
      let first; let count;
      [first, p] = readInt(b, p);
      p = skipWhite(b, p);
      [count, p] = readInt(b, p);
      if (count > MAX_OBJECTS) throw new Error('xref too large');
      for (let i = 0; i < count; i++) {
        p = skipWhite(b, p);
        let off; let gen;
        [off, p] = readInt(b, p);
        p = skipWhite(b, p);
        [gen, p] = readInt(b, p);
        p = skipWhite(b, p);
        const kind = b[p++];
        if (kind === 0x6e) entries.push([first + i, { type: 1, off, gen }]); // n
        else if (kind === 0x66) entries.push([first + i, { type: 0 }]); // f
        else throw new Error('bad xref entry');
        if (entries.length > MAX_OBJECTS) throw new Error('xref too large');
      }
    }
    const parser = PDFObjectParser.forBytes(b.subarray(p + 7), this.ctx);
    const trailer = parser.parseObject();
    if (!(trailer instanceof PDFDict)) throw new Error('bad trailer');
    const stm = num(trailer.get(N('XRefStm')));
    if (stm != null && !seen.has(stm) && stm > 0 && stm < b.length) {
      seen.add(stm);
      this.readXrefStream(skipWhite(b, stm));
    }
    for (const [n, e] of entries) this.setEntry(n, e);
    return trailer;
  }

  readXrefStream(p) {
    const [n, , body] = objectHeader(this.bytes, p);
    const s = PDFObjectParser.forBytes(this.bytes.subarray(body), this.ctx).parseObject();
    if (!(s instanceof PDFRawStream) || s.dict.get(N('Type')) !== N('XRef')) throw new Error('bad xref stream');
    const d = s.dict;
    const data = decoded(s, this.maxInflated);
    const w = d.get(N('W'));
    if (!(w instanceof PDFArray) || w.size() !== 3) throw new Error('bad /W');
    const W = w.asArray().map((x) => num(x));
    if (W.some((x) => !Number.isInteger(x) || x < 0 || x > 8)) throw new Error('bad /W');
    const size = num(d.get(N('Size')));
    const index = d.get(N('Index'));
    const runs = index instanceof PDFArray ? index.asArray().map((x) => num(x)) : [0, size];
    const width = W[0] + W[1] + W[2];
    let q = 0;
    const field = (len, dflt) => {
      if (!len) return dflt;
      let v = 0;
      for (let k = 0; k < len; k++) v = v * 256 + data[q++];
      return v;
    };
    for (let r = 0; r + 1 < runs.length; r += 2) {
      const first = runs[r];
      const count = runs[r + 1];
      if (!Number.isInteger(first) || !Number.isInteger(count) || count > MAX_OBJECTS) throw new Error('bad /Index');
      for (let i = 0; i < count; i++) {
        if (q + width > data.length) throw new Error('xref stream too short');
        const type = field(W[0], 1);
        const f2 = field(W[1], 0);
        const f3 = field(W[2], 0);
        if (type === 1) this.setEntry(first + i, { type: 1, off: f2, gen: f3 });
        else if (type === 2) this.setEntry(first + i, { type: 2, stm: f2, idx: f3, gen: 0 });
        else this.setEntry(first + i, { type: 0 });
      }
    }
    // The xref stream itself is never part of what pages reach.
    if (!this.xref.has(n)) this.xref.set(n, { type: 0 });
    return d;
  }

  // Largest object number in use + 1.
  get size() {
    let max = 0;
    for (const [n, e] of this.xref) if (e.type && n > max) max = n;
    const s = num(this.trailer.get(N('Size'))) || 0;
    return Math.max(max + 1, s);
  }

  entry(n) {
    const e = this.xref.get(n);
    return e && e.type ? e : null;
  }

  // Object n, an object stream, decoded and indexed. opened() has already
  // inflated them all natively where it could.
  objectStream(n) {
    let s = this.streams.get(n);
    if (s) return s;
    const raw = this.get(n);
    if (!(raw instanceof PDFRawStream)) throw new Error('bad object stream ' + n);
    s = indexObjectStream(raw, decoded(raw, this.maxInflated), n);
    this.streams.set(n, s);
    return s;
  }

  // Inflates every object stream the cross-reference names with the
  // platform's zlib (pdf-lib's inflater in script is about ten times
  // slower); streams it refuses are left to objectStream().
  async inflateObjectStreams() {
    if (typeof DecompressionStream !== 'function') return;
    const nums = new Set();
    for (const e of this.xref.values()) if (e.type === 2) nums.add(e.stm);
    // One after another: all at once is slower.
    for (const n of nums) {
      const raw = this.get(n);
      if (!(raw instanceof PDFRawStream)) continue;
      const f = raw.dict.get(N('Filter'));
      const flate = f === N('FlateDecode') || (f instanceof PDFArray && f.size() === 1 && f.get(0) === N('FlateDecode'));
      if (!flate || raw.dict.get(N('DecodeParms'))) continue;
      try {
        const data = await inflate(raw.getContents(), this.maxInflated);
        this.streams.set(n, indexObjectStream(raw, data, n));
      } catch (e) {
        if (e.tooLarge) throw e;
        // Otherwise objectStream() decodes it the tolerant way.
      }
    }
  }

  // Where object n's text is: {src, from, to} (to is unknown, -1, for an
  // object stored on its own until it was scanned).
  place(n) {
    const e = this.entry(n);
    if (!e) return null;
    if (e.type === 1) {
      const [hn, , body] = objectHeader(this.bytes, e.off);
      if (hn !== n) throw new Error('xref points elsewhere for ' + n);
      return { src: this.bytes, from: body, to: this.bytes.length };
    }
    const s = this.objectStream(e.stm);
    const at = s.byIdx.get(e.idx);
    if (!at || at.n !== n) throw new Error('object stream does not hold ' + n);
    return { src: s.data, from: at.from, to: at.to };
  }

  // Object n scanned (see scanObject) plus its place; null when missing.
  scan(n) {
    if (this.scans.has(n)) return this.scans.get(n);
    const pl = this.place(n);
    let out = null;
    if (pl) {
      out = scanObject(pl.src, pl.from, pl.to);
      out.src = pl.src;
      out.from = pl.from;
      out.to = pl.to;
      const e = this.entry(n);
      if (e.type === 1) {
        let end = out.end;
        const p = skipWhite(pl.src, end);
        if (matchWord(pl.src, p, 'stream')) {
          if (!out.keys) throw new Error('stream without a dictionary');
          let q = p + 6;
          if (pl.src[q] === 0x0d) q++;
          if (pl.src[q] === 0x0a) q++;
          const len = this.intValue(out, 'Length');
          if (!Number.isInteger(len) || len < 0 || q + len > pl.src.length) throw new Error('bad stream length in ' + n);
          const r = skipWhite(pl.src, q + len);
          if (!matchWord(pl.src, r, 'endstream')) throw new Error('stream length of ' + n + ' is wrong');
          end = r + 9;
          out.isStream = true;
        }
        const t = skipWhite(pl.src, end);
        if (!matchWord(pl.src, t, 'endobj')) throw new Error('no endobj for ' + n);
        out.objEnd = t + 6;
      }
    }
    this.scans.set(n, out);
    return out;
  }

  // The raw text of a dictionary entry of object n (or of a scan), or
  // undefined.
  valueText(obj, key) {
    const sc = typeof obj === 'number' ? this.scan(obj) : obj;
    const span = sc && sc.keys && sc.keys.get(key);
    return span ? ascii(sc.src, span[0], span[1]) : undefined;
  }

  // Text of a value with one level of reference followed.
  directText(text) {
    const m = text != null && REF_RE.exec(text);
    if (!m) return text;
    const sc = this.scan(Number(m[1]));
    return sc ? ascii(sc.src, sc.start, sc.end) : undefined;
  }

  intValue(obj, key) {
    const t = this.directText(this.valueText(obj, key));
    return t != null && /^\s*[+-]?\d+\s*$/.test(t) ? Number(t) : undefined;
  }

  // The object numbered n, parsed by pdf-lib (for the few objects that are
  // worth it); undefined when the file has none.
  get(ref) {
    const n = ref instanceof PDFRef ? ref.objectNumber : ref;
    if (this.cache.has(n)) return this.cache.get(n);
    const pl = this.place(n);
    if (!pl) return undefined;
    const obj = PDFObjectParser.forBytes(pl.src.subarray(pl.from, pl.to), this.ctx).parseObject();
    this.cache.set(n, obj);
    return obj;
  }

  resolve(v) {
    return v instanceof PDFRef ? this.get(v) : v;
  }

  // The bytes of object n as one "n g obj … endobj" piece: the file's own
  // bytes for an object stored on its own, its text from an object stream
  // wrapped otherwise.
  pieceOf(n) {
    const sc = this.scan(n);
    if (!sc) return null;
    const e = this.entry(n);
    if (e.type === 1) return [this.bytes.subarray(e.off, sc.objEnd)];
    return [latin1(n + ' 0 obj\n'), sc.src.subarray(sc.from, sc.to), ENDOBJ];
  }

  rootNumber() {
    const r = this.trailer.get(N('Root'));
    if (!(r instanceof PDFRef)) throw new Error('no catalog');
    return r.objectNumber;
  }

  // The page tree's leaves in order: [{n, up}] where up lists the numbers
  // of the Pages nodes above the leaf, nearest first.
  leaves() {
    const out = [];
    const seen = new Set();
    const walk = (n, up, depth) => {
      if (n == null || seen.has(n) || depth > MAX_DEPTH) throw new Error('bad page tree');
      seen.add(n);
      const sc = this.scan(n);
      if (!sc || !sc.keys) throw new Error('bad page tree');
      const type = (this.valueText(sc, 'Type') || '').trim();
      const kids = this.directText(this.valueText(sc, 'Kids'));
      if (type === '/Page' || kids == null) {
        out.push({ n, up });
        return;
      }
      const here = [n].concat(up);
      for (const k of refsIn(kids)) walk(k, here, depth + 1);
    };
    walk(refOf(this.valueText(this.rootNumber(), 'Pages')), [], 0);
    return out;
  }

  // A page attribute's text, inherited from the Pages nodes above when
  // the leaf has none.
  inherited(leaf, key) {
    for (const n of [leaf.n].concat(leaf.up)) {
      const v = this.valueText(n, key);
      if (v !== undefined) return this.directText(v);
    }
    return undefined;
  }

  // Object n's dictionary text with entries replaced, added (text values)
  // or removed (null), as bytes.
  edited(n, changes) {
    const sc = this.scan(n);
    if (!sc || !sc.keys || sc.isStream) throw new Error('not a plain dictionary: ' + n);
    const edits = [];
    const added = [];
    for (const [k, v] of Object.entries(changes)) {
      const span = sc.keys.get(k);
      if (span) edits.push([span[2], span[1], v == null ? '' : '/' + k + ' ' + v]);
      else if (v != null) added.push('/' + k + ' ' + v);
    }
    edits.sort((a, b) => a[0] - b[0]);
    const parts = [];
    let at = sc.start;
    for (const [from, to, text] of edits) {
      parts.push(sc.src.subarray(at, from), latin1(text));
      at = to;
    }
    parts.push(sc.src.subarray(at, sc.end - 2), latin1(added.length ? ' ' + added.join(' ') + ' ' : ''), latin1('>>'));
    return concat(parts);
  }
}

const ENDOBJ = latin1('\nendobj\n');
const REF_RE = /^\s*(\d+)\s+(\d+)\s+R\s*$/;
export const refOf = (text) => { const m = text && REF_RE.exec(text); return m ? Number(m[1]) : null; };
export function refsIn(text) {
  const t = (text || '').trim();
  if (!t.startsWith('[')) throw new Error('array expected');
  return [...t.matchAll(/(\d+)\s+(\d+)\s+R/g)].map((m) => Number(m[1]));
}

