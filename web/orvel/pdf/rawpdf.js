// The raw object reader: a PDF read through its cross-reference sections
// (xref.js) instead of parsed whole. Objects are parsed when asked for,
// and each one's place in the file is known, so a rewrite can copy objects
// as the bytes they are and an update can edit a dictionary as text.
// pdf-lib's loader parses every object of the file (about 0.3–0.5 s for
// 2,000 text pages); page operations need a few hundred of them or only
// their places. Within LIMITS (limits.js). Anything this reader does not
// understand throws: callers then take the full pdf-lib road. No DOM.
import { PDFObjectParser, PDFContext, PDFArray, PDFRef, PDFName, PDFNumber, PDFRawStream } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { ascii, skipWhite, readInt, matchWord, objectHeader, latin1, concat, scanObject } from './pdfscan.js';
import { readXref, decodeStream } from './xref.js';
import { rebuildXref } from './xref-repair.js';
import { inflate } from './inflate.js';
import { LIMITS } from './limits.js';

const N = (k) => PDFName.of(k);
const num = (v) => (v instanceof PDFNumber ? v.asNumber() : undefined);

function indexObjectStream(raw, data, n) {
  const count = num(raw.dict.get(N('N')));
  const first = num(raw.dict.get(N('First')));
  if (!Number.isInteger(count) || !Number.isInteger(first) || count < 0 || count > LIMITS.objects) throw new Error('bad object stream ' + n);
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
    this.maxInflated = Math.min(opts.maxInflated || LIMITS.inflated, LIMITS.inflated);
    this.ctx = PDFContext.create();
    this.xref = new Map(); // n → {type: 0|1|2, off, gen, stm, idx} (see readXref)
    this.cache = new Map(); // n → object parsed by pdf-lib
    this.scans = new Map(); // n → scanObject result and place
    this.streams = new Map(); // object stream n → {data, at: Map n → [from, to]}
    this.trailer = null; // the newest trailer
    this.startxref = 0;
    this.xrefIsStream = false;
    this.sections = []; // the file's cross-reference sections, newest first
    this.repaired = false;
    if (opts.rebuild) rebuildXref(this);
    else Object.assign(this, readXref(bytes, this.ctx, { maxInflated: this.maxInflated }));
    if (!(this.trailer.get(N('Root')) instanceof PDFRef)) throw new Error('no catalog');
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
    s = indexObjectStream(raw, decodeStream(raw, this.maxInflated), n);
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
      if (n == null || seen.has(n) || depth > LIMITS.depth) throw new Error('bad page tree');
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

