// The security dictionary of a file read through its cross-reference
// chain, without parsing the whole file: opening an AES-256 file needs
// only it (and the trailer) before the password is asked and the first page
// shown; the full parse follows behind, and its reading of the dictionary
// must agree with this one. Anything unexpected gives null, and the opener
// parses the whole file first as before. No DOM.
import { PDFParser, PDFDict, PDFArray, PDFRef, PDFName, PDFNumber, PDFRawStream, decodePDFRawStream } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { lastStartXref } from './view.js';
import { readSecurity } from './security.js';
import { equalBytes } from './bytes.js';

const MAX_SECTIONS = 64;
const MAX_ENTRIES = 1 << 24;
const latin1 = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));
const XREF = latin1('xref');
const TRAILER = latin1('trailer');
const isSpace = (b) => b === 0x20 || b === 0x0a || b === 0x0d || b === 0x09 || b === 0x0c || b === 0x00;
const isDigit = (b) => b >= 0x30 && b <= 0x39;
const startsWith = (bytes, at, pat) => pat.every((c, k) => bytes[at + k] === c);
const name = (s) => PDFName.of(s);

// Whether a dictionary (at any depth) holds a reference: the quick reading
// resolves only the dictionary itself.
function holdsRef(v, depth = 0) {
  if (v instanceof PDFRef) return true;
  if (depth > 8) return true;
  if (v instanceof PDFDict) return [...v.entries()].some(([, x]) => holdsRef(x, depth + 1));
  if (v instanceof PDFArray) return v.asArray().some((x) => holdsRef(x, depth + 1));
  return false;
}

// A classic cross-reference table at `at` ("xref" already matched): the
// offset of object num (null when the table does not list it, false when
// it lists it as free) and where its trailer dictionary starts.
function classicTable(bytes, at, num) {
  let i = at + XREF.length;
  const skip = () => { while (i < bytes.length && isSpace(bytes[i])) i++; };
  const int = () => {
    skip();
    let n = 0;
    let digits = 0;
    while (i < bytes.length && isDigit(bytes[i]) && digits < 12) { n = n * 10 + bytes[i] - 0x30; i++; digits++; }
    if (!digits) throw new Error('xref');
    return n;
  };
  let offset = null;
  let seen = 0;
  for (;;) {
    skip();
    if (startsWith(bytes, i, TRAILER)) return { offset, trailerAt: i + TRAILER.length };
    const first = int();
    const count = int();
    seen += count;
    if (seen > MAX_ENTRIES) throw new Error('xref');
    for (let k = 0; k < count; k++) {
      const off = int();
      int();
      skip();
      const type = bytes[i++];
      if (first + k === num) offset = type === 0x6e ? off : false; // "n", else free
    }
  }
}

const num = (v, dflt) => (v instanceof PDFNumber ? v.asNumber() : dflt);

// The rows of a cross-reference stream with its PNG predictor undone
// (qpdf and most writers use "Up" on rows of the /W widths).
function unpredict(data, parms) {
  const predictor = parms instanceof PDFDict ? num(parms.get(name('Predictor')), 1) : 1;
  if (predictor < 10) return data;
  const columns = num(parms.get(name('Columns')), 1);
  const row = columns + 1;
  const rows = Math.floor(data.length / row);
  const out = new Uint8Array(rows * columns);
  for (let r = 0; r < rows; r++) {
    const type = data[r * row];
    for (let c = 0; c < columns; c++) {
      const x = data[r * row + 1 + c];
      const left = c > 0 ? out[r * columns + c - 1] : 0;
      const up = r > 0 ? out[(r - 1) * columns + c] : 0;
      const upLeft = r > 0 && c > 0 ? out[(r - 1) * columns + c - 1] : 0;
      let v;
      if (type === 0) v = x;
      else if (type === 1) v = x + left;
      else if (type === 2) v = x + up;
      else if (type === 3) v = x + ((left + up) >> 1);
      else if (type === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        v = x + (pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft);
      } else throw new Error('predictor');
      out[r * columns + c] = v & 0xff;
    }
  }
  return out;
}

// The offset of object ref in a cross-reference stream: a number, or
// null when the stream does not list it, or false when it is not an
// object of its own in use there.
function streamOffset(stream, ref) {
  const d = stream.dict;
  const W = d.get(name('W'));
  if (!(W instanceof PDFArray) || W.size() !== 3) throw new Error('W');
  const w = W.asArray().map((x) => num(x, -1));
  if (w.some((x) => x < 0 || x > 8)) throw new Error('W');
  const index = d.get(name('Index'));
  const ranges = index instanceof PDFArray ? index.asArray().map((x) => num(x, -1)) : [0, num(d.get(name('Size')), 0)];
  const data = unpredict(decodePDFRawStream(stream).decode(), d.get(name('DecodeParms')));
  const rowLen = w[0] + w[1] + w[2];
  const field = (at, n, dflt) => {
    if (!n) return dflt;
    let v = 0;
    for (let k = 0; k < n; k++) v = v * 256 + data[at + k];
    return v;
  };
  let row = 0;
  for (let i = 0; i + 1 < ranges.length; i += 2) {
    const [first, count] = [ranges[i], ranges[i + 1]];
    if (first < 0 || count < 0) throw new Error('Index');
    if (ref.objectNumber >= first && ref.objectNumber < first + count) {
      const at = (row + ref.objectNumber - first) * rowLen;
      if (at + rowLen > data.length) throw new Error('short');
      const type = field(at, w[0], 1);
      if (type !== 1 || field(at + w[0] + w[1], w[2], 0) !== ref.generationNumber) return false;
      return field(at + w[0], w[1], 0);
    }
    row += count;
  }
  return null;
}

// → {sec, trailer: {Root, Info, ID, Size}} of an encrypted file, or null.
export function quickSecurity(bytes) {
  try {
    const parser = PDFParser.forBytesWithOptions(bytes, Infinity, false, false);
    const ctx = parser.context;
    const objectAt = (offset) => {
      parser.bytes.moveTo(offset);
      const ref = parser.parseIndirectObjectHeader();
      return { ref, obj: parser.parseObject() };
    };
    let top = null; // the newest trailer
    let encRef = null;
    let encAt = null;
    const visited = new Set();
    const queue = [lastStartXref(bytes)];
    while (queue.length && visited.size < MAX_SECTIONS) {
      const at = queue.shift();
      if (!(at >= 0 && at < bytes.length) || visited.has(at)) continue;
      visited.add(at);
      let i = at;
      while (i < bytes.length && isSpace(bytes[i])) i++;
      let trailer;
      if (startsWith(bytes, i, XREF)) {
        const t = classicTable(bytes, i, encRef ? encRef.objectNumber : -1);
        parser.bytes.moveTo(t.trailerAt);
        trailer = parser.parseObject();
        if (!(trailer instanceof PDFDict)) return null;
        if (encRef && encAt === null && t.offset === false) return null;
        if (encRef && encAt === null && t.offset !== null) encAt = t.offset;
        const stm = trailer.get(name('XRefStm'));
        if (stm instanceof PDFNumber) queue.unshift(stm.asNumber());
      } else {
        const { obj } = objectAt(i);
        if (!(obj instanceof PDFRawStream)) return null;
        trailer = obj.dict;
        if (encRef && encAt === null) {
          const at2 = streamOffset(obj, encRef);
          if (at2 === false) return null;
          if (at2 !== null) encAt = at2;
        }
      }
      if (!top) {
        top = trailer;
        const enc = top.get(name('Encrypt'));
        if (enc instanceof PDFRef) {
          encRef = enc;
          // The newest section is read again now that the number is known.
          visited.delete(at);
          queue.unshift(at);
          continue;
        }
        if (!(enc instanceof PDFDict)) return null;
      }
      if (!encRef || encAt !== null) break;
      const prev = trailer.get(name('Prev'));
      if (prev instanceof PDFNumber) queue.push(prev.asNumber());
    }
    if (!top) return null;
    let dict = top.get(name('Encrypt'));
    if (encRef) {
      if (encAt === null) return null;
      const { ref, obj } = objectAt(encAt);
      if (ref !== encRef || !(obj instanceof PDFDict)) return null;
      dict = obj;
      ctx.assign(encRef, dict);
    }
    if (holdsRef(dict)) return null;
    const ID = top.get(name('ID'));
    const trailer = { Root: top.get(name('Root')), Info: top.get(name('Info')), ID: ID instanceof PDFArray ? ID : undefined };
    const size = top.get(name('Size'));
    ctx.trailerInfo = { ...trailer, Encrypt: encRef || dict };
    const sec = readSecurity(ctx);
    if (!sec || sec.unsupported) return null;
    return { sec, trailer: { ...trailer, Size: size instanceof PDFNumber ? size.asNumber() : 0 } };
  } catch {
    return null;
  }
}

const FIELDS = ['V', 'R', 'len', 'P', 'encMeta', 'stm', 'str'];
const STRINGS = ['O', 'U', 'OE', 'UE', 'Perms', 'id0'];

// Whether two security records read from one file agree.
export function sameSecurity(a, b) {
  return !!a && !!b && FIELDS.every((k) => a[k] === b[k]) && STRINGS.every((k) => equalBytes(a[k], b[k]));
}
