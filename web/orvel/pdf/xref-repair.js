// The cross-reference of a damaged file rebuilt from its bytes, as other
// readers repair one: every "n g obj" header found in the file, the later
// of two for the same number winning (an update comes after what it
// replaces), the objects inside object streams, and the last trailer that
// names a catalog found (else a cross-reference stream's dictionary, else
// an object of /Type /Catalog). And the update that hands a table to
// another reader: appended objects plus one cross-reference stream, so
// every object of the file keeps its place. No DOM.
import { PDFObjectParser, PDFDict, PDFRef, PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { isWhite, skipWhite, scanObject, ascii } from './pdfscan.js';
import { XrefWriter } from './xref-write.js';
import { LIMITS } from './limits.js';

const isDigit = (c) => c >= 0x30 && c <= 0x39;
const isDelimiter = (c) => c === 0x3e || c === 0x5d || c === 0x29 || c === 0x7d;

// Every object header of the bytes: n → {off, gen}, the last one found
// for each number.
export function scanObjects(bytes) {
  const found = new Map();
  for (let i = bytes.indexOf(0x6f, 1); i >= 0; i = bytes.indexOf(0x6f, i + 1)) {
    if (bytes[i + 1] !== 0x62 || bytes[i + 2] !== 0x6a) continue; // "obj"
    const after = bytes[i + 3];
    if (after !== undefined && !isWhite(after) && after !== 0x3c && after !== 0x5b && after !== 0x2f && after !== 0x28 && after !== 0x25) continue;
    let k = i - 1;
    if (!isWhite(bytes[k])) continue;
    while (k > 0 && isWhite(bytes[k])) k--;
    let e = k;
    while (k >= 0 && isDigit(bytes[k]) && e - k < 6) k--;
    if (k === e || k < 0 || !isWhite(bytes[k])) continue;
    let gen = 0;
    for (let j = k + 1; j <= e; j++) gen = gen * 10 + bytes[j] - 0x30;
    while (k > 0 && isWhite(bytes[k])) k--;
    e = k;
    while (k >= 0 && isDigit(bytes[k]) && e - k < 11) k--;
    if (k === e || (k >= 0 && !isWhite(bytes[k]) && !isDelimiter(bytes[k]))) continue;
    let n = 0;
    for (let j = k + 1; j <= e; j++) n = n * 10 + bytes[j] - 0x30;
    found.set(n, { off: k + 1, gen });
    if (found.size > LIMITS.objects) throw new Error('too many objects');
  }
  return found;
}

// The /Type of the dictionary an object at `off` opens with ('' when it
// has none or is no dictionary), or null when the object cannot be read
// (cut off, say).
function typeAt(bytes, off) {
  try {
    let p = skipWhite(bytes, off);
    while (isDigit(bytes[p])) p++;
    p = skipWhite(bytes, p);
    while (isDigit(bytes[p])) p++;
    p = skipWhite(bytes, p) + 3;
    const { keys } = scanObject(bytes, p, bytes.length);
    const span = keys && keys.get('Type');
    return span ? ascii(bytes, span[0], span[1]).trim() : '';
  } catch {
    return null;
  }
}

const N = (k) => PDFName.of(k);

// Fills the raw reader's table (raw: a RawPdf) from the bytes themselves;
// throws when no catalog is found.
export function rebuildXref(raw) {
  const b = raw.bytes;
  const found = scanObjects(b);
  raw.xref = new Map();
  const at = new Map();
  for (const [n, o] of found) {
    raw.xref.set(n, { type: 1, off: o.off, gen: o.gen });
    at.set(n, o.off);
  }
  const types = new Map();
  for (const [n, o] of found) types.set(n, typeAt(b, o.off));
  // Cross-reference streams are the old table, never an object to reach;
  // an object that cannot be read is no object.
  for (const [n, t] of types) if (t === '/XRef' || t === null) raw.xref.set(n, { type: 0 });
  for (const [n, o] of found) {
    if (types.get(n) !== '/ObjStm') continue;
    let s;
    try { s = raw.objectStream(n); } catch { continue; }
    for (const [idx, { n: m }] of s.byIdx) {
      if (at.has(m) && at.get(m) > o.off) continue;
      raw.xref.set(m, { type: 2, stm: n, idx, gen: 0 });
      at.set(m, o.off);
    }
  }
  raw.trailer = trailerFound(raw, found, types);
  raw.startxref = 0;
  raw.xrefIsStream = true;
  raw.repaired = true;
}

const TRAILER = [...'trailer'].map((c) => c.charCodeAt(0));
const names = (raw, d) => {
  const r = d.get(N('Root'));
  return r instanceof PDFRef && raw.xref.has(r.objectNumber);
};

function trailerFound(raw, found, types) {
  const b = raw.bytes;
  let best = null;
  for (let i = b.indexOf(0x74); i >= 0; i = b.indexOf(0x74, i + 1)) {
    let k = 1;
    while (k < TRAILER.length && b[i + k] === TRAILER[k]) k++;
    if (k < TRAILER.length) continue;
    try {
      const d = PDFObjectParser.forBytes(b.subarray(skipWhite(b, i + 7)), raw.ctx).parseObject();
      if (d instanceof PDFDict && names(raw, d)) best = d;
    } catch { /* not a trailer after all */ }
  }
  if (best) return best;
  for (const [n, t] of types) {
    if (t !== '/XRef') continue;
    try {
      const d = raw.get(n).dict;
      if (names(raw, d)) best = d;
    } catch { /* damaged */ }
  }
  if (best) return best;
  for (const [n, t] of types) {
    if (t === '/Catalog') return raw.ctx.obj({ Root: PDFRef.of(n, found.get(n).gen) });
  }
  for (const [n, e] of raw.xref) {
    if (e.type !== 2) continue;
    try {
      if ((raw.valueText(n, 'Type') || '').trim() === '/Catalog') return raw.ctx.obj({ Root: PDFRef.of(n, 0) });
    } catch { /* not readable */ }
  }
  throw new Error('no catalog');
}

// Bytes to append to raw.bytes so that a reader reading them through their
// newest cross-reference section sees: the objects of `replace` ({n, gen,
// body text}) in place of theirs, the objects of `moved` ({n, off, gen})
// where they are, and, with `full`, the raw reader's whole table (a
// rebuilt one) instead of the file's own; otherwise the file's own
// sections stay behind this one (/Prev). Written as a cross-reference
// stream, which can point into object streams.
export function updateTail(raw, { replace = [], moved = [], full = false } = {}) {
  const prev = !full && raw.startxref > 0 ? raw.startxref : null;
  const w = XrefWriter.update(raw.bytes, prev);
  for (const m of moved) w.entry(m.n, 1, m.off, m.gen);
  if (full) {
    for (const [n, e] of raw.xref) {
      if (e.type === 1) w.entry(n, 1, e.off, e.gen);
      else if (e.type === 2) w.entry(n, 2, e.stm, e.idx);
    }
  }
  for (const r of replace) w.object(r.n, r.gen, r.body);
  const trailer = {};
  for (const k of ['Root', 'Info', 'ID', 'Encrypt']) trailer[k] = raw.trailer.get(N(k));
  return w.end({ trailer, size: raw.size, stream: true });
}
