// What pdf.js is given for a file's bytes. Most files go as they are. A
// file with streams that unpack past the limit (see stream-guard.js), or
// whose cross-reference table points beside an object found elsewhere in
// the file (pdf.js then gives up on every page that needs it, where
// poppler and mutool repair the table), gets an update appended: the
// streams replaced by empty ones, the objects' entries pointing where they
// are; a table that cannot be followed at all is rebuilt whole from the
// objects the bytes hold (see xref-repair.js). The bytes themselves are never changed: the
// update goes to pdf.js only, and what a save writes is the file as it
// came. No DOM.
import { PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { RawPdf } from './rawpdf.js';
import { updateTail, scanObjects } from './xref-repair.js';
import { objectHeader } from './pdfscan.js';
import { findBombs, MAX_UNPACKED } from './stream-guard.js';
import { indexOfBytes } from './comment-scan.js';

const ENCRYPT = [...'/Encrypt'].map((c) => c.charCodeAt(0));
const EMPTY = '<< /Length 0 >>\nstream\n\nendstream';

// The in-use entries of the table that point at anything but their own
// object's header, with where the object is found instead: [{n, off,
// gen}]. Entries of objects found nowhere stay as they are (real files
// have such entries for objects nothing refers to).
function moved(raw) {
  const wrong = [];
  for (const [n, e] of raw.xref) {
    if (e.type !== 1) continue;
    let ok = false;
    try { ok = objectHeader(raw.bytes, e.off)[0] === n; } catch { ok = false; }
    if (!ok) wrong.push(n);
  }
  if (!wrong.length) return [];
  const found = scanObjects(raw.bytes);
  return wrong.filter((n) => found.has(n)).map((n) => ({ n, ...found.get(n) }));
}

function readRaw(bytes, opts = {}) {
  try {
    return new RawPdf(bytes, { maxInflated: MAX_UNPACKED, ...opts });
  } catch {
    return null;
  }
}

// bytes → {tail, leftOut, repaired, bombs}: tail (or null) is what to
// append for pdf.js; leftOut counts the streams emptied and the pictures
// pdf.js will leave out for their size; repaired: the table was rebuilt.
export async function pdfjsInput(bytes) {
  const raw = readRaw(bytes);
  const encrypted = raw ? raw.trailer.get(PDFName.of('Encrypt')) !== undefined : indexOfBytes(bytes, ENCRYPT, 0) >= 0;
  const length = (text) => {
    if (!raw) return undefined;
    try {
      const t = raw.directText(text);
      return /^\s*\d+\s*$/.test(t || '') ? Number(t) : undefined;
    } catch {
      return undefined;
    }
  };
  const { bombs, images } = await findBombs(bytes, { length, encrypted });
  const fixes = raw ? moved(raw) : [];
  const out = { tail: null, leftOut: bombs.length + images, repaired: fixes.length > 0, bombs };
  if (!bombs.length && !fixes.length) return out;
  // A table that cannot be followed is replaced as a whole; a readable one
  // is only added to.
  const base = raw || readRaw(bytes, { rebuild: true });
  if (!base) return out;
  out.tail = tailFor(base, bombs, fixes);
  out.repaired = out.repaired || base.repaired;
  return out;
}

// The tail that hands pdf.js a table rebuilt from the objects of the bytes
// (with the streams of `bombs` emptied), for a file pdf.js could not open;
// null when no catalog is found in them either.
export function repairedInput(bytes, bombs = []) {
  const raw = readRaw(bytes, { rebuild: true });
  return raw ? tailFor(raw, bombs) : null;
}

function tailFor(raw, bombs, moved = []) {
  return updateTail(raw, {
    replace: bombs.map((b) => ({ n: b.n, gen: b.gen, body: EMPTY })),
    moved,
    full: raw.repaired,
  });
}
