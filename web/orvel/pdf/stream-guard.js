// Streams that would unpack to far more than a page can hold, found in a
// file's bytes before pdf.js gets them. pdf.js unpacks a content stream,
// a font or an object stream into one buffer that grows until the stream
// ends, in its worker, where nothing of the page can stop it: a one-page
// file whose 4 MB of zeros unpack to 1 GB took the renderer past 2 GB. Its
// pictures are bounded by their size in pixels (maxImageSize, see
// doc/pdfjs.js), since it unpacks no more of a picture than its pixels
// need; every other stream is looked at here.
//
// One pass over the bytes finds each "stream" keyword, its object's header
// and dictionary; a stream whose filters could not unpack it past the
// limit is let be (deflate unpacks at most 1032 bytes from one), the few
// others are unpacked, counting and keeping nothing, until the limit. A
// stream past it is one pdf.js is given emptied (see doc/pdfjs.js), so
// the rest of its page still shows. Anything this cannot read (a damaged
// or encrypted stream, an unknown filter) is left to pdf.js. No DOM.
import './decode-limit.js';
import { PDFContext, PDFName, PDFRawStream, decodePDFRawStream } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { ascii, isWhite, readInt, scanObject } from './pdfscan.js';
import { inflate, TooLarge } from './inflate.js';

// A stream may unpack to this much, or to MAX_RATIO times its packed size
// when that is more (a large file attached, a font: they shrink little).
export const MAX_UNPACKED = 64 * 1024 * 1024;
export const MAX_RATIO = 20;
// Pictures pdf.js draws: up to 8192 × 8192 pixels (a 600 dpi A4 scan is
// 4960 × 7016). pdf.js unpacks a picture whole before scaling it down: one
// of 8000 × 8000 RGB pixels took the renderer to 0.96 GB in the shell.
export const MAX_IMAGE_PIXELS = 2 ** 26;

// How far before its "stream" keyword an object's header may be.
const MAX_DICT = 4096;
const MAX_STREAMS = 1e6;

// The most bytes one packed byte unpacks to, per filter (and the short
// names inline pictures use). Filters not listed are picture codecs or
// unknown: they end the chain as far as this look goes.
const GROWTH = new Map([
  ['FlateDecode', 1032], ['Fl', 1032],
  // A 12-bit code stands for at most 4096 bytes.
  ['LZWDecode', 3641], ['LZW', 3641],
  ['RunLengthDecode', 64], ['RL', 64],
  ['ASCIIHexDecode', 0.5], ['AHx', 0.5],
  ['ASCII85Decode', 0.8], ['A85', 0.8],
]);
const isFlate = (f) => f === 'FlateDecode' || f === 'Fl';

const enc = (s) => [...s].map((c) => c.charCodeAt(0));
const STREAM = enc('stream');
const ENDSTREAM = enc('endstream');

function wordAt(bytes, i, w) {
  for (let k = 0; k < w.length; k++) if (bytes[i + k] !== w[k]) return false;
  return true;
}

// The next "stream" keyword from i (the one inside "endstream" too).
function nextStream(bytes, i) {
  for (let s = bytes.indexOf(0x73, i); s >= 0; s = bytes.indexOf(0x73, s + 1)) {
    if (wordAt(bytes, s, STREAM)) return s;
  }
  return -1;
}

function nextEndstream(bytes, i) {
  for (let s = bytes.indexOf(0x65, i); s >= 0; s = bytes.indexOf(0x65, s + 1)) {
    if (wordAt(bytes, s, ENDSTREAM)) return s;
  }
  return -1;
}

const isDigit = (c) => c >= 0x30 && c <= 0x39;

// The "n g obj" header that ends at or before `before`, within MAX_DICT:
// → [n, g, offset after "obj"] or null.
function headerBefore(bytes, before) {
  const from = Math.max(0, before - MAX_DICT);
  for (let i = before - 3; i >= from; i--) {
    if (bytes[i] !== 0x6f || bytes[i + 1] !== 0x62 || bytes[i + 2] !== 0x6a) continue; // obj
    let k = i - 1;
    if (!isWhite(bytes[k])) continue;
    while (k >= from && isWhite(bytes[k])) k--;
    let e = k;
    while (k >= from && isDigit(bytes[k])) k--;
    if (k === e || !isWhite(bytes[k])) continue;
    const [g] = readInt(bytes, k + 1);
    while (k >= from && isWhite(bytes[k])) k--;
    e = k;
    while (k >= from && isDigit(bytes[k])) k--;
    if (k === e || (k >= 0 && !isWhite(bytes[k]) && bytes[k] !== 0x3e && bytes[k] !== 0x5d && bytes[k] !== 0x29)) continue;
    const [n] = readInt(bytes, k + 1);
    return [n, g, i + 3];
  }
  return null;
}

// Every stream of the bytes with its object's number, its dictionary's
// entries (as scanObject gives them) and where its data lies: from the
// end of line after "stream" for its /Length when "endstream" follows
// there, else to the next "endstream" (as pdf.js takes it). The data
// itself is not looked through then: a 100 MB file of pictures is read in
// a few milliseconds. length(text) resolves an indirect /Length.
export function listStreams(bytes, length = () => undefined) {
  const out = [];
  for (let s = nextStream(bytes, 0); s >= 0 && out.length < MAX_STREAMS; s = nextStream(bytes, s + 1)) {
    if (s >= 3 && bytes[s - 3] === 0x65 && bytes[s - 2] === 0x6e && bytes[s - 1] === 0x64) continue; // endstream
    let k = s - 1;
    while (k > 0 && isWhite(bytes[k])) k--;
    if (bytes[k] !== 0x3e || bytes[k - 1] !== 0x3e) continue; // not after ">>"
    let from = s + 6;
    if (bytes[from] === 0x0d) from++;
    if (bytes[from] === 0x0a) from++;
    const head = headerBefore(bytes, k);
    if (!head) continue;
    let keys;
    try {
      keys = scanObject(bytes, head[2], k + 1).keys;
    } catch {
      continue;
    }
    if (!keys) continue;
    const text = (key) => {
      const span = keys.get(key);
      return span ? ascii(bytes, span[0], span[1]).trim() : undefined;
    };
    const lenText = text('Length');
    const len = /^\d+$/.test(lenText || '') ? Number(lenText) : length(lenText);
    let to = -1;
    if (Number.isInteger(len) && len >= 0 && from + len <= bytes.length) {
      let q = from + len;
      while (q < bytes.length && q < from + len + 4 && isWhite(bytes[q])) q++;
      if (wordAt(bytes, q, ENDSTREAM)) to = from + len;
    }
    if (to < 0) {
      const e = nextEndstream(bytes, from);
      to = e < 0 ? bytes.length : e;
    }
    out.push({ n: head[0], gen: head[1], text, from, to });
    s = Math.max(s, to - 1);
  }
  return out;
}

// The filter names of a stream's /Filter entry (a name or an array of
// names); null when it is something else (a reference).
function filtersOf(text) {
  if (text === undefined) return [];
  if (!/^\s*(\/|\[)/.test(text)) return null;
  return [...text.matchAll(/\/([^\s/[\]<>()]+)/g)].map((m) => m[1]);
}

const allowed = (packed) => Math.max(MAX_UNPACKED, MAX_RATIO * packed);

// Bytes undone by pdf-lib's decoder for one filter, a block at a time,
// refused past `limit` (its Flate decoder is never used here: it unpacks a
// deflate block in one step).
function pdflibStage(data, filter, limit) {
  const ctx = PDFContext.create();
  const s = decodePDFRawStream(PDFRawStream.of(ctx.obj({ Filter: PDFName.of(filter) }), data));
  while (!s.eof) {
    s.readBlock();
    if (s.bufferLength > limit) throw new TooLarge(limit);
  }
  return s.buffer.subarray(0, s.bufferLength);
}

// What the filters unpack data to, in bytes, counting up to `limit`
// (TooLarge past it). A stream that turns out damaged counts what came
// out of it before.
export async function unpackedSize(data, filters, limit) {
  let cur = data;
  for (let k = 0; k < filters.length; k++) {
    const f = filters[k];
    const last = k === filters.length - 1;
    try {
      if (isFlate(f)) {
        if (last) return await inflate(cur, limit, { count: true });
        cur = await inflate(cur, limit);
      } else if (GROWTH.has(f)) {
        cur = pdflibStage(cur, f, limit);
      } else {
        break;
      }
    } catch (e) {
      if (e.tooLarge) throw e;
      return e.unpacked || 0;
    }
  }
  return cur.length;
}

// What to do about the streams of a file. → {bombs: [{n, gen, packed}],
// images: count of pictures past MAX_IMAGE_PIXELS (pdf.js leaves them
// out)}. opts.length resolves an indirect /Length (see listStreams);
// opts.encrypted: stream data is ciphertext here, so only picture sizes
// are looked at.
export async function findBombs(bytes, opts = {}) {
  const bombs = [];
  let images = 0;
  for (const st of listStreams(bytes, opts.length)) {
    if (st.text('Subtype') === '/Image') {
      const w = Number(st.text('Width'));
      const h = Number(st.text('Height'));
      if (w * h > MAX_IMAGE_PIXELS) images++;
      continue;
    }
    if (opts.encrypted) continue;
    const filters = filtersOf(st.text('Filter')) || ['FlateDecode'];
    const packed = st.to - st.from;
    let growth = 1;
    for (const f of filters) {
      if (!GROWTH.has(f)) break;
      growth *= GROWTH.get(f);
    }
    const limit = allowed(packed);
    if (packed * growth <= limit) continue;
    try {
      await unpackedSize(bytes.subarray(st.from, st.to), filters, limit);
    } catch (e) {
      if (!e.tooLarge) throw e;
      bombs.push({ n: st.n, gen: st.gen, packed });
    }
  }
  return { bombs, images };
}

