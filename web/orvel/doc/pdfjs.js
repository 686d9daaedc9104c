// pdf.js behind one door: the library is loaded and its worker started as
// soon as the page starts, so the first file does not wait for either.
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
      lib.GlobalWorkerOptions.workerSrc = BASE + 'pdf.worker.min.js';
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
      return w.promise.then(() => w);
    });
    workerPromise.catch(() => { workerPromise = null; });
  }
  return workerPromise;
}

// Opens PDF bytes (transferred to the worker: pass a copy you can spare;
// pdfjsOpenKept opens bytes that stay yours).
// Character maps and standard font data always come along, so Korean text
// with predefined CMaps and files without embedded base fonts show right.
// extra: more getDocument options (a password, for example).
export async function pdfjsOpen(data, extra = {}) {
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
    worker,
    ...extra,
  });
  return task.promise;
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

// Opens PDF bytes the caller keeps and never changes while the document
// is open: small files as a copy, large ones by range. Bytes of their own
// in extra.data (a decrypted view, say) are opened instead, as they are.
export async function pdfjsOpenKept(bytes, extra = {}) {
  if (extra.data) return pdfjsOpen(extra.data, { ...extra, range: undefined });
  if (bytes.length < RANGE_FROM) return pdfjsOpen(bytes.slice(), extra);
  return openByRange(bytes.length, (begin, end) => bytes.slice(begin, end), extra);
}

// Opens by range the bytes followed by tail (a large file with an update
// appended), without joining them into one copy.
export function pdfjsOpenJoined(bytes, tail) {
  const n = bytes.length;
  const read = (begin, end) => {
    if (end <= n) return bytes.slice(begin, end);
    if (begin >= n) return tail.slice(begin - n, end - n);
    const out = new Uint8Array(end - begin);
    out.set(bytes.subarray(begin), 0);
    out.set(tail.subarray(0, end - n), n - begin);
    return out;
  };
  return openByRange(n + tail.length, read, {});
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
  return pdfjsOpen(undefined, { range, rangeChunkSize: RANGE_CHUNK, disableAutoFetch: true, disableStream: true, ...extra });
}

export function annotationModes() {
  const lib = window.pdfjsLib;
  return lib ? lib.AnnotationMode : { DISABLE: 0, ENABLE: 1, ENABLE_FORMS: 2 };
}
