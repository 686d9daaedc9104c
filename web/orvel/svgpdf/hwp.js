// HWP documents to PDF through the editor's page pictures, and the stored
// choice of embedding this computer's fonts. No DOM: Node tests use it
// directly.
import { pagesToPdf } from '../app/svg-pdf.js';
import { hwpBase } from '../hwp/names.js';

export const HWP_PRODUCER = 'Orvel (rhwp)';
export const PDF_FONTS_KEY = 'orvel-pdffonts';

// The PDF of an HWP document, {bytes, report} (see svgPagesPdf). editor:
// {pageCount(), getPageSvg(index)}, either answering directly or with a
// promise; name: the document's name; opts as pagesToPdf takes them
// (useLocal, printing, progress).
export async function hwpPdf(editor, name, opts = {}) {
  const count = Number(await editor.pageCount());
  if (!(count > 0)) throw new Error('the editor returned no pages');
  return pagesToPdf({ count, page: (i) => editor.getPageSvg(i) },
    { ...opts, title: hwpBase(name), producer: HWP_PRODUCER });
}

// Whether PDFs made from HWP and Office documents embed this computer's
// fonts: on unless the stored value is "0".
export function pdfFontsWanted() {
  try { return localStorage.getItem(PDF_FONTS_KEY) !== '0'; } catch { return true; }
}

export function storePdfFontsWanted(on) {
  try { localStorage.setItem(PDF_FONTS_KEY, on ? '1' : '0'); } catch { /* storage off: the default stays */ }
}
