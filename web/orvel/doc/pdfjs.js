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

// Opens PDF bytes (transferred to the worker: pass a copy you can spare).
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

export function annotationModes() {
  const lib = window.pdfjsLib;
  return lib ? lib.AnnotationMode : { ENABLE: 1, ENABLE_FORMS: 2 };
}
