// HWP documents to PDF through the editor's page pictures, and the stored
// choice of embedding this computer's fonts.
import { svgPagesPdf } from './build.js';

export const HWP_PRODUCER = 'Orvel (rhwp)';
export const PDF_FONTS_KEY = 'orvel-pdffonts';

// The document name without a final ".hwp" or ".hwpx" (any case).
export function hwpBaseName(name) {
  return String(name || '').replace(/\.hwpx?$/i, '') || 'document';
}

// PDF bytes of an HWP document. editor: {pageCount(), getPageSvg(index)},
// either answering directly or with a promise; name: the document's name;
// opts as svgPagesPdf takes them (useLocal, printing, progress). The report
// of the conversion is hwpPdfBytes.last afterwards.
export async function hwpPdfBytes(editor, name, opts = {}) {
  const count = Number(await editor.pageCount());
  if (!(count > 0)) throw new Error('the editor returned no pages');
  const bytes = await svgPagesPdf({ count, page: (i) => editor.getPageSvg(i) },
    { ...opts, title: hwpBaseName(name), producer: HWP_PRODUCER });
  hwpPdfBytes.last = svgPagesPdf.last;
  return bytes;
}
hwpPdfBytes.last = null;

// Whether PDFs made from HWP and Office documents embed this computer's
// fonts: on unless the stored value is "0".
export function pdfFontsWanted() {
  try { return localStorage.getItem(PDF_FONTS_KEY) !== '0'; } catch { return true; }
}

export function storePdfFontsWanted(on) {
  try { localStorage.setItem(PDF_FONTS_KEY, on ? '1' : '0'); } catch { /* storage off: the default stays */ }
}
