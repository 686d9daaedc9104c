// The cross-reference reader: where every object of a PDF is, read from
// the file's own sections (classic tables, cross-reference streams and
// hybrids of the two, newest first through /Prev), without parsing any
// object but the sections' own. Every reader of the page that needs a
// file's table reads it here: the raw object reader (rawpdf.js) and, on it,
// the quick page rewrite, the first-page copy, pdf.js's input and the
// quick reading of a security dictionary. Its answer also lists the
// sections one by one, newest first: the file's revisions, as a signature
// or a check of one counts them. Within LIMITS (limits.js); anything it
// does not understand throws. No DOM.
import { PDFObjectParser, PDFDict, PDFArray, PDFName, PDFNumber, PDFRawStream, decodePDFRawStream } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { isWhite, skipWhite, readInt, matchWord, objectHeader, latin1 } from './pdfscan.js';
import { LIMITS } from './limits.js';
import './decode-limit.js';

const N = (k) => PDFName.of(k);
const num = (v) => (v instanceof PDFNumber ? v.asNumber() : undefined);
const isDigit = (b) => b >= 0x30 && b <= 0x39;
const STARTXREF = latin1('startxref');

// The offset the last "startxref" of the file names (within its last 4 KB,
// where readers look), or -1.
export function lastStartXref(bytes) {
  const from = Math.max(0, bytes.length - 4096);
  for (let i = bytes.length - STARTXREF.length; i >= from; i--) {
    let k = 0;
    while (k < STARTXREF.length && bytes[i + k] === STARTXREF[k]) k++;
    if (k < STARTXREF.length) continue;
    let j = i + k;
    while (j < bytes.length && isWhite(bytes[j])) j++;
    let n = 0;
    let digits = 0;
    while (j < bytes.length && isDigit(bytes[j]) && digits < 15) { n = n * 10 + bytes[j] - 0x30; j++; digits++; }
    return digits ? n : -1;
  }
  return -1;
}

// Whether a cross-reference section may start at the offset: "xref", or
// an indirect object header (a cross-reference stream). A look, not a
// reading: readXref decides.
export function sectionAt(bytes, at) {
  if (!(at >= 0 && at + 4 <= bytes.length)) return false;
  let i = at;
  while (i < bytes.length && isWhite(bytes[i]) && i < at + 64) i++;
  return matchWord(bytes, i, 'xref') || isDigit(bytes[i]);
}

// A stream's filters undone by pdf-lib, block by block, refused past
// `limit` bytes of output.
function inflated(stream, limit) {
  const s = decodePDFRawStream(stream);
  if (typeof s.readBlock !== 'function') {
    const out = s.decode();
    if (out.length > limit) throw Object.assign(new Error('stream too large'), { tooLarge: true });
    return out;
  }
  while (!s.eof && s.bufferLength <= limit) s.readBlock();
  if (!s.eof) throw Object.assign(new Error('stream too large'), { tooLarge: true });
  return s.buffer.subarray(0, s.bufferLength);
}

// Rows of decoded data with their PNG predictors undone (parms: the
// stream's /DecodeParms). Cross-reference streams usually carry
// /Predictor 12 ("Up") on rows of their /W widths; every PNG row filter
// is read, the TIFF predictor (2) is refused.
export function unpredict(data, parms) {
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

// A stream's decoded bytes: filters and predictor undone, at most `limit`
// bytes (LIMITS.inflated by default).
export function decodeStream(stream, limit = LIMITS.inflated) {
  return unpredict(inflated(stream, Math.min(limit, LIMITS.inflated)), stream.dict.get(N('DecodeParms')));
}

// bytes of a whole PDF → {xref, trailer, startxref, xrefIsStream,
// sections}:
//   xref: object number → its entry, what the newest section that lists
//     it says: {type: 1, off, gen} (stored on its own at byte off),
//     {type: 2, stm, idx, gen: 0} (the idx-th object of object stream stm)
//     or {type: 0} (free). A cross-reference stream is itself an object in
//     use at its place, listed or not.
//   trailer: the newest trailer (a classic trailer or the newest
//     cross-reference stream's dictionary), as pdf-lib objects of ctx.
//   startxref: where the newest section starts; xrefIsStream: whether it
//     is a stream.
//   sections: [{at, stream, trailer}] newest first, one per revision (a
//     hybrid table's /XRefStm counts with its table).
// ctx: the pdf-lib context the trailers are parsed into. opts.maxInflated:
// the most one cross-reference stream may inflate to. Throws on anything
// it does not read for sure.
export function readXref(bytes, ctx, opts = {}) {
  const r = new Reader(bytes, ctx, opts.maxInflated);
  const at0 = lastStartXref(bytes);
  if (at0 < 0) throw new Error('no startxref');
  const seen = new Set();
  let at = at0;
  for (let k = 0; at != null; k++) {
    if (k >= LIMITS.sections || seen.has(at) || at <= 0 || at >= bytes.length) throw new Error('bad xref chain');
    seen.add(at);
    const p = skipWhite(bytes, at);
    const stream = !matchWord(bytes, p, 'xref');
    const trailer = stream ? r.stream(p) : r.table(p + 4, seen);
    r.sections.push({ at, stream, trailer });
    const prev = num(trailer.get(N('Prev')));
    at = prev == null ? null : prev;
  }
  const newest = r.sections[0];
  return { xref: r.xref, trailer: newest.trailer, startxref: at0, xrefIsStream: newest.stream, sections: r.sections };
}

class Reader {
  constructor(bytes, ctx, maxInflated) {
    this.bytes = bytes;
    this.ctx = ctx;
    this.maxInflated = Math.min(maxInflated || LIMITS.inflated, LIMITS.inflated);
    this.budget = LIMITS.inflated; // for all cross-reference streams together
    this.xref = new Map();
    this.sections = [];
  }

  // Older sections never override what a newer one said.
  set(n, e) {
    if (this.xref.size > LIMITS.objects) throw new Error('too many objects');
    if (!this.xref.has(n)) this.xref.set(n, e);
  }

  // A table section ("xref" read up to p); the entries of a hybrid file's
  // cross-reference stream (/XRefStm) come before the table's own, whose
  // free entries stand for the objects only the stream lists.
  table(p, seen) {
    const b = this.bytes;
    const entries = [];
    for (;;) {
      p = skipWhite(b, p);
      if (matchWord(b, p, 'trailer')) break;
      let first; let count;
      [first, p] = readInt(b, p);
      p = skipWhite(b, p);
      [count, p] = readInt(b, p);
      if (count > LIMITS.objects) throw new Error('xref too large');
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
        if (entries.length > LIMITS.objects) throw new Error('xref too large');
      }
    }
    const trailer = PDFObjectParser.forBytes(b.subarray(p + 7), this.ctx).parseObject();
    if (!(trailer instanceof PDFDict)) throw new Error('bad trailer');
    const stm = num(trailer.get(N('XRefStm')));
    if (stm != null && !seen.has(stm) && stm > 0 && stm < b.length) {
      seen.add(stm);
      this.stream(skipWhite(b, stm));
    }
    for (const [n, e] of entries) this.set(n, e);
    return trailer;
  }

  // A cross-reference stream object at p → its dictionary.
  stream(p) {
    const [n, gen, body] = objectHeader(this.bytes, p);
    const s = PDFObjectParser.forBytes(this.bytes.subarray(body), this.ctx).parseObject();
    if (!(s instanceof PDFRawStream) || s.dict.get(N('Type')) !== N('XRef')) throw new Error('bad xref stream');
    const d = s.dict;
    const data = decodeStream(s, Math.min(this.maxInflated, this.budget));
    this.budget -= data.length;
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
      if (!Number.isInteger(first) || !Number.isInteger(count) || first < 0 || count < 0 || count > LIMITS.objects) throw new Error('bad /Index');
      for (let i = 0; i < count; i++) {
        if (q + width > data.length) throw new Error('xref stream too short');
        const type = field(W[0], 1);
        const f2 = field(W[1], 0);
        const f3 = field(W[2], 0);
        if (type === 1) this.set(first + i, { type: 1, off: f2, gen: f3 });
        else if (type === 2) this.set(first + i, { type: 2, stm: f2, idx: f3, gen: 0 });
        else this.set(first + i, { type: 0 });
      }
    }
    // The stream is an object of the file where it stands, whether or not
    // its own rows list it.
    this.set(n, { type: 1, off: p, gen });
    return d;
  }
}
