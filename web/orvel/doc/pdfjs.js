// pdf.js behind one door: the library is loaded and its worker started as
// soon as the page starts, so the first file does not wait for either.
import { pdfjsInput, repairedInput } from '../pdf/pdfjs-input.js';
import { MAX_IMAGE_PIXELS } from '../pdf/stream-guard.js';
import { concatBytes as concat } from '../core/bytes.js';

const BASE = new URL('../../vendor/pdfjs/', import.meta.url).href;

let libPromise = null;
let workerPromise = null;

export function loadPdfjs() {
  if (!libPromise) {
    libPromise = new Promise((resolve, reject) => {
      if (window.pdfjsLib) { resolve(window.pdfjsLib); return; }
      const s = document.createElement('script');
      s.src = BASE + 'pdf.min.js';
      s.onload = () => (window.pdfjsLib ? resolve(window.pdfjsLib) : reject(new Error('pdf.js did not load')));
      s.onerror = () => reject(new Error('pdf.js did not load'));
      document.head.appendChild(s);
    }).then((lib) => {
      lib.GlobalWorkerOptions.workerSrc = new URL('./pdf-worker.js', import.meta.url).href;
      return lib;
    });
    libPromise.catch(() => { libPromise = null; });
  }
  return libPromise;
}

// One worker for the page's whole life; documents come and go on it.
export function startWorker() {
  if (!workerPromise) {
    workerPromise = loadPdfjs().then((lib) => {
      const w = new lib.PDFWorker({ name: 'orvel-pdf' });
      return w.promise.then(() => {
        if (w.port) w.port.addEventListener('message', (e) => passedOver(e.data && e.data.orvelPassedOver));
        return w;
      });
    });
    workerPromise.catch(() => { workerPromise = null; });
  }
  return workerPromise;
}

// The errors pdf.js drew past, by page index, as its worker reported them
// (see pdf-worker.js): [{reason, at}], the latest few.
const drawnPast = new Map();
const PASSED_RE = /GetOperatorList: page (\d+)" task: "([\s\S]*)"\.$/;
function passedOver(text) {
  const m = typeof text === 'string' && PASSED_RE.exec(text);
  if (!m) return;
  const i = Number(m[1]);
  const list = (drawnPast.get(i) || []).slice(-3);
  list.push({ reason: m[2], at: performance.now() });
  drawnPast.set(i, list);
}

// The error pdf.js drew past in page index i since `since` (a
// performance.now() time), or null. The worker serves every document, so
// callers ask only about a page they have just had drawn.
export function errorDrawnPast(i, since) {
  const list = drawnPast.get(i) || [];
  for (let k = list.length - 1; k >= 0; k--) if (list[k].at >= since) return list[k].reason;
  return null;
}

// Largest bitmap of one page or picture, in device pixels (64 MB at 4
// bytes a pixel): the stage renders a page beyond it at a lower pixel
// ratio, and pdf.js scales a picture beyond it down in its worker before
// handing it over.
export const MAX_CANVAS_PIXELS = 16777216;

// The getDocument call. Character maps and standard font data always come
// along, so Korean text with predefined CMaps and files without embedded
// base fonts show right. Pictures past MAX_IMAGE_PIXELS are left out of
// their page (pdf.js would unpack them whole first).
async function openDoc(data, extra) {
  const lib = await loadPdfjs();
  let worker;
  try { worker = await startWorker(); } catch { worker = undefined; }
  const task = lib.getDocument({
    data,
    cMapUrl: BASE + 'cmaps/',
    cMapPacked: true,
    standardFontDataUrl: BASE + 'standard_fonts/',
    isEvalSupported: false,
    enableXfa: false,
    maxImageSize: MAX_IMAGE_PIXELS,
    canvasMaxAreaInBytes: MAX_CANVAS_PIXELS * 4,
    worker,
    ...extra,
  });
  return task.promise;
}

// What each document was opened with: its pdfjsInput record (streams left
// out, table repaired).
const inputs = new WeakMap();

// → {leftOut, repaired} for a document opened here, or null.
export function openNotes(doc) {
  const r = inputs.get(doc);
  return r ? { leftOut: r.leftOut, repaired: r.repaired } : null;
}

// Opens PDF bytes (transferred to the worker: pass a copy you can spare;
// pdfjsOpenKept opens bytes that stay yours), with what pdfjsInput says
// pdf.js needs appended to them.
// extra: more getDocument options (a password, for example).
export async function pdfjsOpen(data, extra = {}) {
  const input = data ? await pdfjsInput(data) : null;
  const doc = await openDoc(input && input.tail ? concat([data, input.tail]) : data, extra);
  if (input) inputs.set(doc, input);
  return doc;
}

// Files from this size on are read by pdf.js in ranges straight from the
// caller's bytes instead of being copied whole to the worker: copying a
// 110 MB file costs more than opening it, and pdf.js reads only what it
// needs (the cross-reference table, the page tree, the pages drawn).
export const RANGE_FROM = 16 * 1024 * 1024;
// Small ranges: pdf.js asks for one page object at a time while it checks
// the page tree, and every range answered is a fresh copy (a 200-page
// photo file opened in 220-340 ms with 32 KiB ranges, against 1-2 s with
// 256 KiB-1 MiB ranges or 550 ms copied whole).
const RANGE_CHUNK = 32 * 1024;

// What pdf.js is given for bytes a caller keeps, looked at once per bytes.
const keptInputs = new WeakMap();
function keptInput(bytes) {
  let r = keptInputs.get(bytes);
  if (!r) {
    r = pdfjsInput(bytes);
    keptInputs.set(bytes, r);
  }
  return r;
}

// Opens PDF bytes the caller keeps and never changes while the document
// is open: small files as a copy, large ones by range, with what
// pdfjsInput says pdf.js needs appended (not to the caller's bytes). When
// pdf.js cannot open them at all, once more with the table rebuilt from
// the objects in the bytes. Bytes of their own in extra.data (a decrypted
// view, say) are opened instead, as they are.
export async function pdfjsOpenKept(bytes, extra = {}) {
  if (extra.data) return pdfjsOpen(extra.data, { ...extra, range: undefined });
  let input = await keptInput(bytes);
  const open = () => openKept(bytes, input.tail, extra);
  let doc;
  try {
    doc = await open();
  } catch (e) {
    if ((e && e.name === 'PasswordException') || input.repaired) throw e;
    const tail = repairedInput(bytes, input.bombs);
    if (!tail) throw e;
    input = { ...input, tail, repaired: true };
    doc = await open();
    keptInputs.set(bytes, Promise.resolve(input));
  }
  inputs.set(doc, input);
  return doc;
}

function openKept(bytes, tail, extra) {
  if (tail) {
    if (bytes.length + tail.length < RANGE_FROM) return openDoc(concat([bytes, tail]), extra);
    return openByRange(bytes.length + tail.length, joined(bytes, tail), extra);
  }
  if (bytes.length < RANGE_FROM) return openDoc(bytes.slice(), extra);
  return openByRange(bytes.length, (begin, end) => bytes.slice(begin, end), extra);
}

// read(begin, end) for the bytes followed by tail, without joining them
// into one copy.
function joined(bytes, tail) {
  const n = bytes.length;
  return (begin, end) => {
    if (end <= n) return bytes.slice(begin, end);
    if (begin >= n) return tail.slice(begin - n, end - n);
    const out = new Uint8Array(end - begin);
    out.set(bytes.subarray(begin), 0);
    out.set(tail.subarray(0, end - n), n - begin);
    return out;
  };
}

// Opens bytes the caller keeps followed by tail (a file with an update of
// the caller's own appended): a small file as one copy, a large one by
// range without joining the two. The bytes are looked at as pdfjsOpenKept
// looks at them, once for both; bytes that pdf.js needs more appended to
// (see pdfjsInput) are not opened this way: the promise rejects.
export async function pdfjsOpenJoined(bytes, tail) {
  if ((await keptInput(bytes)).tail) throw new Error('the file needs more than this update');
  const n = bytes.length + tail.length;
  return n < RANGE_FROM ? openDoc(concat([bytes, tail]), {}) : openByRange(n, joined(bytes, tail), {});
}

// A document of `length` bytes that pdf.js reads by range; read(begin, end)
// gives a copy of the bytes in [begin, end).
async function openByRange(length, read, extra) {
  const lib = await loadPdfjs();
  const range = new lib.PDFDataRangeTransport(length, read(0, Math.min(RANGE_CHUNK, length)));
  // Answered after the call returns: pdf.js files a request just after
  // making it.
  range.requestDataRange = (begin, end) => {
    Promise.resolve().then(() => range.onDataRange(begin, read(begin, Math.min(end, length))));
  };
  return openDoc(undefined, { range, rangeChunkSize: RANGE_CHUNK, disableAutoFetch: true, disableStream: true, ...extra });
}

export function annotationModes() {
  const lib = window.pdfjsLib;
  return lib ? lib.AnnotationMode : { DISABLE: 0, ENABLE: 1, ENABLE_FORMS: 2 };
}
