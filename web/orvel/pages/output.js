// Files made from the document's pages: extract, split into several PDFs,
// pages as pictures. The document itself is not changed (no undo step).
import { PDFDocument } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { state } from '../doc/state.js';
import { hooks } from '../doc/hooks.js';
import { pdfjsOpen } from '../doc/pdfjs.js';
import { toast, failToast } from '../ui/toast.js';
import { baseName } from '../report.js';
import { targetIndices } from '../stage/nav.js';
import { loadScript } from '../pdf/fonts.js';
import { exportBytes, protectOut, download } from '../app/save.js';
import { exclusive } from '../app/busy.js';
import { loadPdf } from '../pdf/load.js';
import { saveKept } from '../pdf/prune.js';
import { copyMeta } from './meta.js';
import { splitName, pictureName, safeBase } from './names.js';

// A new PDF holding `pages` (indices, in that order) of a pdf-lib document.
export async function pagesPdf(src, pages) {
  const out = await PDFDocument.create({ updateMetadata: false });
  copyMeta(src, out);
  const copied = await out.copyPages(src, pages);
  for (const p of copied) out.addPage(p);
  return saveKept(out);
}

// Extract: the target pages, ascending, as base + "-extract.pdf".
export async function extract() {
  if (!state.bytes || !hooks.allowed('assemble')) return false;
  const pages = targetIndices();
  return exclusive('extract', async () => {
    try {
      const src = await loadPdf(await exportBytes(true));
      const bytes = await protectOut(await pagesPdf(src, pages));
      return download(bytes, safeBase(baseName()) + '-extract.pdf', 'application/pdf');
    } catch (e) {
      failToast('Extract', e);
      return false;
    }
  });
}

let zipLib = null;
export function loadZip() {
  if (!zipLib) {
    zipLib = (globalThis.JSZip ? Promise.resolve() : loadScript(new URL('../../vendor/jszip/jszip.min.js', import.meta.url).href))
      .then(() => globalThis.JSZip);
    zipLib.catch(() => { zipLib = null; });
  }
  return zipLib;
}

// entries: [{name, bytes}] → zip bytes.
export async function zipOf(entries) {
  const JSZip = await loadZip();
  const zip = new JSZip();
  for (const e of entries) zip.file(e.name, e.bytes, { binary: true });
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

// The split's files: [{name, bytes}] for parts [{pages, title?}].
export async function splitFiles(parts) {
  const src = await loadPdf(await exportBytes(true));
  const base = baseName();
  const out = [];
  for (let k = 0; k < parts.length; k++) {
    const bytes = await protectOut(await pagesPdf(src, parts[k].pages));
    out.push({ name: splitName(base, k + 1, parts.length, parts[k]), bytes });
  }
  return out;
}

// Writes the parts into one base + "-split.zip".
export async function splitDoc(parts) {
  if (!state.bytes || !hooks.allowed('assemble')) return false;
  return exclusive('split', async () => {
    try {
      toast('Splitting into ' + parts.length + ' files…');
      const zip = await zipOf(await splitFiles(parts));
      return download(zip, safeBase(baseName()) + '-split.zip', 'application/zip');
    } catch (e) {
      failToast('Split', e);
      return false;
    }
  });
}

// Top-level bookmarks of the shown document as [{title, page}].
export async function bookmarkMarks(doc = state.doc) {
  const outline = (doc && (await doc.getOutline())) || [];
  const out = [];
  for (const item of outline) {
    try {
      let dest = item.dest;
      if (typeof dest === 'string') dest = await doc.getDestination(dest);
      if (!Array.isArray(dest)) continue;
      const page = typeof dest[0] === 'number' ? dest[0] : await doc.getPageIndex(dest[0]);
      out.push({ title: item.title, page });
    } catch { /* a bookmark that leads nowhere starts no part */ }
  }
  return out;
}

function canvasBlob(c, type, quality) {
  return new Promise((ok, fail) => c.toBlob((b) => (b ? ok(b) : fail(new Error('the picture could not be encoded'))), type, quality));
}

// Page pictures of the document as it looks now: [{name, bytes}].
// fmt: "png" or "jpg"; dpi: 72, 150 or 300.
export async function pagePictures(pages, fmt, dpi) {
  const doc = await pdfjsOpen((await exportBytes(false)).slice());
  const type = fmt === 'jpg' ? 'image/jpeg' : 'image/png';
  const out = [];
  try {
    for (const i of pages) {
      const page = await doc.getPage(i + 1);
      const vp = page.getViewport({ scale: dpi / 72 });
      const c = document.createElement('canvas');
      c.width = Math.max(1, Math.round(vp.width));
      c.height = Math.max(1, Math.round(vp.height));
      const g = c.getContext('2d', { alpha: false });
      g.fillStyle = '#ffffff';
      g.fillRect(0, 0, c.width, c.height);
      await page.render({ canvasContext: g, viewport: vp }).promise;
      const blob = await canvasBlob(c, type, 0.9);
      c.width = 0;
      c.height = 0;
      out.push({ name: pictureName(baseName(), i, state.numPages, fmt), bytes: new Uint8Array(await blob.arrayBuffer()), type });
    }
  } finally {
    doc.destroy();
  }
  return out;
}

// One page → that picture; several → base + "-pages.zip".
export async function exportPageImages(pages, fmt = 'png', dpi = 150) {
  if (!state.bytes || !hooks.allowed('copy')) return false;
  return exclusive('pictures', async () => {
    try {
      toast('Rendering ' + pages.length + (pages.length === 1 ? ' page' : ' pages') + '…');
      const files = await pagePictures(pages, fmt, dpi);
      if (files.length === 1) return download(files[0].bytes, files[0].name, files[0].type);
      return download(await zipOf(files), safeBase(baseName()) + '-pages.zip', 'application/zip');
    } catch (e) {
      failToast('Export', e);
      return false;
    }
  });
}
