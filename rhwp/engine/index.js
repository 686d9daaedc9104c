// The engine's entry: open HWPX or HWP 5.0 bytes into an Editor (model,
// pages, display lists, export). Runs in Node and in the frame; fonts and
// fontkit are found where each environment keeps them unless injected.

import { Editor } from './editor.js';
import { loadFontSet, keysOfDoc } from './layout/fonts.js';
import { walkParas } from './model.js';
import { pictureWarnings } from './display/pictures.js';

export { readerNotes, NOTE_KEYS } from './notes.js';

const ZIP = [0x50, 0x4b, 0x03, 0x04];
const CFB = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const HWP3 = 'HWP Document File V3';

const startsWith = (b, sig) => sig.every((v, i) => b[i] === v);

/** 'hwpx' | 'hwp' | 'hwp3' | null from a file's first bytes. */
export function sniffFormat(bytes) {
  if (!bytes || bytes.length < 8) return null;
  if (startsWith(bytes, ZIP)) return 'hwpx';
  if (startsWith(bytes, CFB)) return 'hwp';
  let s = '';
  for (let i = 0; i < HWP3.length && i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
  if (s === HWP3) return 'hwp3';
  return null;
}

const inBrowser = typeof window !== 'undefined' && typeof document !== 'undefined';

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = () => resolve();
    s.onerror = () => { s.remove(); reject(new Error('The editor\'s font parser could not be loaded.')); };
    document.head.appendChild(s);
  });
}

let fontSetPromise = null;
let fontkitPromise = null;

function defaultFontkit() {
  if (!fontkitPromise) {
    // In the frame, fontkit's self-contained build (its module build imports
    // a bare package name) as a classic script that sets a global.
    fontkitPromise = (inBrowser
      ? (globalThis.fontkit ? Promise.resolve(globalThis.fontkit) : loadScript(new URL('../../vendor/fontkit/fontkit.umd.min.js', import.meta.url).href).then(() => globalThis.fontkit))
      : import('node:module').then((m) => m.createRequire(import.meta.url)('@pdf-lib/fontkit')));
    fontkitPromise.catch(() => { fontkitPromise = null; });
  }
  return fontkitPromise;
}

// The WOFF2 decoder in a worker: fontkit's own WOFF2 reading takes a second
// or more per face on the frame's thread, the decoder a few milliseconds.
// Without the worker (it failed to start in time) fontkit reads WOFF2 itself.
let decoderReady = null;
const pendingDecodes = new Map();
let decodeSeq = 0;
function woff2Worker() {
  if (!decoderReady) {
    decoderReady = new Promise((resolve) => {
      let w;
      try { w = new Worker(new URL('./woff2-worker.js', import.meta.url)); } catch { resolve(null); return; }
      const timer = setTimeout(() => resolve(null), 8000);
      w.onmessage = (e) => {
        const d = e.data || {};
        if (d.ready) { clearTimeout(timer); resolve(w); return; }
        const p = pendingDecodes.get(d.id);
        if (!p) return;
        pendingDecodes.delete(d.id);
        p(d.error ? null : d.bytes);
      };
      w.onerror = () => { clearTimeout(timer); resolve(null); };
    });
  }
  return decoderReady;
}

async function woff2ToTtf(bytes) {
  const w = await woff2Worker();
  if (!w) return null;
  return new Promise((resolve) => {
    const id = ++decodeSeq;
    pendingDecodes.set(id, resolve);
    w.postMessage({ id, bytes });
  });
}

async function defaultLoader() {
  if (inBrowser) {
    const base = new URL('../fonts/', import.meta.url);
    woff2Worker();
    return async (file) => {
      const r = await fetch(new URL(file + '.woff2', base));
      if (!r.ok) return null;
      const bytes = new Uint8Array(await r.arrayBuffer());
      const ttf = await woff2ToTtf(bytes);
      return ttf && ttf.length ? ttf : bytes;
    };
  }
  const m = await import('./node-fonts.js');
  return m.nodeFontLoader;
}

/**
 * The shared font set (one per frame or process), with at least the faces
 * of `keys` loaded. opts.fontkit / opts.loadFont replace the defaults.
 */
export async function fontsFor(keys, opts = {}) {
  if (opts.fonts) { await opts.fonts.ensure(keys); return opts.fonts; }
  if (!fontSetPromise) {
    fontSetPromise = (async () => loadFontSet(opts.fontkit || await defaultFontkit(), opts.loadFont || await defaultLoader(), keys))();
    fontSetPromise.catch(() => { fontSetPromise = null; });
  }
  const set = await fontSetPromise;
  await set.ensure(keys);
  return set;
}

// Each format's reader answers {value: the document, warnings: texts on
// what it read round}; its writer answers the file's bytes.
async function readers(format) {
  if (format === 'hwpx') {
    const m = await import('./hwpx/index.js');
    if (!inBrowser && !globalThis.JSZip) {
      const { createRequire } = await import('node:module');
      m.setZip(createRequire(import.meta.url)('jszip'));
    }
    return { read: (bytes, opts) => m.readHwpx(bytes, opts), write: (doc) => m.exportHwpx(doc) };
  }
  const m = await import('./hwp5/index.js');
  return { read: m.readHwp, write: m.writeHwp };
}

// Either format can be written from a document read from either: the same
// format keeps what was not edited as stored, the other one converts.
async function exportersFor() {
  const out = {};
  try {
    await readers('hwpx');  // the zip library in place
    const m = await import('./hwp5/index.js');
    out.hwpx = (doc) => m.exportDocument(doc, 'hwpx');
    out.hwp = (doc) => m.exportDocument(doc, 'hwp');
    out.losses = (doc, target) => m.conversionLosses(doc, target);
  } catch { /* not available */ }
  return out;
}

/**
 * Opens a document. Throws an Error whose message is for the user when the
 * bytes are no HWP/HWPX document or cannot be read. The editor's `warnings`
 * are the reader's (readerNotes words them for the user).
 */
export async function openDocument(bytes, name = '', opts = {}) {
  const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  const format = sniffFormat(data);
  if (format === 'hwp3') throw new Error('This is an HWP 3.0 document, which the editor cannot open.');
  if (!format) throw new Error('This file is not an HWP or HWPX document.');
  let io;
  try {
    io = await readers(format);
  } catch {
    io = null;
  }
  if (!io || typeof io.read !== 'function') throw new Error(format === 'hwp' ? 'HWP documents cannot be opened yet.' : 'HWPX documents cannot be opened.');
  let doc;
  let warnings;
  try {
    ({ value: doc, warnings } = (await io.read(data, opts.readOptions || {})) || {});
  } catch (e) {
    throw new Error(`The document could not be read: ${(e && e.message) || e}`);
  }
  if (!doc || !Array.isArray(doc.sections)) throw new Error('The document could not be read.');
  warnings = [...(warnings || []), ...pictureWarnings(doc, documentPictures(doc))];
  const fonts = await fontsFor(keysOfDoc(doc), opts);
  const exporters = opts.exporters || await exportersFor(format);
  return new Editor(doc, fonts, { name, exporters, warnings });
}

// Every picture of the body, headers, footers and table cells (text boxes'
// pictures are drawn by their own containers and not listed).
function documentPictures(doc) {
  const out = [];
  walkParas(doc, (p) => {
    for (const r of p.runs) if (r.type === 'picture' && r.pic && out.length < 10000) out.push(r.pic);
    return false;
  });
  return out;
}
