// The cross-reference writer: every file or update the page writes byte by
// byte itself (not through pdf-lib's save) is written through here, its
// objects, the section that indexes them and the trailer.
//
//   XrefWriter.update(bytes, prev): an incremental update, appended to a
//     file's bytes: every byte before it stays where it was (the earlier
//     revisions, a signature's byte ranges), and its section continues the
//     file's newest one at prev (/Prev). The first-page copy, the view of
//     an AES-256 file and pdf.js's repaired input are such updates.
//   XrefWriter.file(bytes): a whole new file made from the file `bytes`,
//     whose section is its only one (the quick page rewrite, encryption).
//
// Write with text(), bytes() and object(); starts() marks an object the
// caller copies whole, entry() one that lies elsewhere (a rebuilt table
// points at the file's own objects); end() writes the section (a classic
// table, or a cross-reference stream where objects sit in object streams
// or with {stream: true}), the trailer and startxref. `offset` is where the
// next byte lands in the finished file. Object 0 is always the head of the
// free list. No DOM.
import { latin1, concat } from './pdfscan.js';

const pad = (v, w) => String(v).padStart(w, '0');
// Widths of a written cross-reference stream's fields: type, offset (or
// object stream), generation (or index).
const W = [1, 4, 2];

export class XrefWriter {
  // base: the offset of the first byte written; prev: the newest section
  // of the file an update follows, or null.
  constructor(base = 0, prev = null) {
    this.parts = [];
    this.offset = base;
    this.prev = prev;
    this.rows = new Map(); // n → [type, field 2, field 3], as a stream row
  }

  // An update to append to bytes, whose newest section starts at prev;
  // prev null: the update's section stands alone, for a table rebuilt
  // whole.
  static update(bytes, prev) {
    if (prev !== null && !(Number.isInteger(prev) && prev > 0 && prev < bytes.length)) throw new Error('no section to follow');
    return new XrefWriter(bytes.length, prev).text('\n');
  }

  // A whole new file, headed with the PDF version of `bytes` (the file it
  // is made from; 1.7 when its first line is no header).
  static file(bytes) {
    let eol = 0;
    while (eol < bytes.length && eol < 64 && bytes[eol] !== 0x0a && bytes[eol] !== 0x0d) eol++;
    const header = String.fromCharCode(...bytes.subarray(0, eol));
    return new XrefWriter().text((/^%PDF-\d\.\d$/.test(header) ? header : '%PDF-1.7') + '\n%\xe2\xe3\xcf\xd3\n');
  }

  bytes(b) {
    this.parts.push(b);
    this.offset += b.length;
    return this;
  }

  text(s) {
    return this.bytes(latin1(s));
  }

  // Object n written here: body (PDF syntax as text or bytes) between
  // "n gen obj" and "endobj".
  object(n, gen, body) {
    this.starts(n, gen);
    this.text(n + ' ' + gen + ' obj\n');
    this.bytes(typeof body === 'string' ? latin1(body) : body);
    return this.text('\nendobj\n');
  }

  // Object n starts with the next byte written (the caller writes it whole).
  starts(n, gen) {
    return this.entry(n, 1, this.offset, gen);
  }

  // An entry for an object that is not written here: type 1 (at byte f2 of
  // the file, generation f3), 2 (object f3 of object stream f2) or 0 (free).
  entry(n, type, f2, f3) {
    if (!Number.isInteger(n) || n < 0 || (n === 0 && type !== 0)) throw new Error('object number ' + n + ' cannot be in use');
    if (![0, 1, 2].includes(type) || !(f2 >= 0 && f2 < 2 ** (8 * W[1])) || !(f3 >= 0 && f3 < 2 ** (8 * W[2]))) throw new Error('entry of ' + n + ' cannot be written');
    this.rows.set(n, [type, f2, f3]);
    return this;
  }

  // Ends the file or update → all its bytes. trailer: entries (key → PDF
  // syntax, as text or a pdf-lib object) besides /Size and /Prev, which the
  // writer makes; size: the least /Size (an update's file's own).
  end({ trailer = {}, size = 0, stream = false } = {}) {
    if (!this.rows.has(0)) this.rows.set(0, [0, 0, 65535]);
    let top = Number.isInteger(size) && size > 0 ? size : 0;
    for (const n of this.rows.keys()) top = Math.max(top, n + 1);
    const entries = Object.entries(trailer).filter(([, v]) => v != null).map(([k, v]) => ' /' + k + ' ' + (typeof v === 'string' ? v : v.toString())).join('');
    const prev = this.prev != null ? ' /Prev ' + this.prev : '';
    const at = this.offset;
    if (stream || [...this.rows.values()].some((r) => r[0] === 2)) {
      // The stream lists itself, as the next number.
      this.entry(top, 1, at, 0);
      const nums = [...this.rows.keys()].sort((x, y) => x - y);
      const data = new Uint8Array(nums.length * (W[0] + W[1] + W[2]));
      let q = 0;
      for (const n of nums) {
        const row = this.rows.get(n);
        for (let f = 0; f < 3; f++) for (let k = W[f] - 1; k >= 0; k--) data[q++] = Math.floor(row[f] / 2 ** (8 * k)) & 255;
      }
      const index = runsOf(nums).flatMap(([first, run]) => [first, run.length]);
      this.text(top + ' 0 obj\n<< /Type /XRef /Size ' + (top + 1) + ' /W [' + W.join(' ') + '] /Index [' + index.join(' ') + '] /Length ' + data.length
        + entries + prev + ' >>\nstream\n');
      this.bytes(data);
      this.text('\nendstream\nendobj\n');
    } else {
      let t = 'xref\n';
      for (const [first, run] of runsOf(this.rows.keys())) {
        t += first + ' ' + run.length + '\n';
        for (const n of run) {
          const [type, f2, f3] = this.rows.get(n);
          t += pad(f2, 10) + ' ' + pad(f3, 5) + (type ? ' n \n' : ' f \n');
        }
      }
      this.text(t + 'trailer\n<< /Size ' + top + entries + prev + ' >>\n');
    }
    this.text('startxref\n' + at + '\n%%EOF\n');
    return concat(this.parts);
  }
}

// Runs of consecutive numbers: [[first, [n…]], …].
function runsOf(nums) {
  const sorted = [...nums].sort((a, b) => a - b);
  const runs = [];
  for (const n of sorted) {
    const last = runs[runs.length - 1];
    if (last && last[0] + last[1].length === n) last[1].push(n);
    else runs.push([n, [n]]);
  }
  return runs;
}
