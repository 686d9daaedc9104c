// Page numbers and headers/footers follow the pages: after pages were
// deleted, moved, added or turned they are drawn again from the record.
// Watermarks stay with the pages that carry them. No DOM.
import { StandardFonts } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { docFonts } from '../pdf/fonts.js';
import { getDecoMeta, stripDeco } from './marks.js';
import { drawNumbers, drawHF, hfTexts } from './draw.js';

// Draws page numbers (s: their settings) on every page.
export async function applyNumbers(doc, s) {
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const pages = doc.getPages();
  pages.forEach((p, i) => drawNumbers(doc, p, i, pages.length, s, font));
}

// Draws the header/footer (s: its settings) on every page.
export async function applyHF(doc, s) {
  const pages = doc.getPages();
  const { reg } = await docFonts(doc, hfTexts(s, pages.length), []);
  pages.forEach((p, i) => drawHF(doc, p, i, pages.length, s, reg));
}

// The record's page numbers and header/footer stripped and drawn again on
// a freshly loaded document. → true when there was anything to redraw.
export async function refreshNumbers(doc) {
  const meta = getDecoMeta(doc);
  if (!meta.num && !meta.hf) return false;
  if (meta.num) { stripDeco(doc, 'num'); await applyNumbers(doc, meta.num); }
  if (meta.hf) { stripDeco(doc, 'hf'); await applyHF(doc, meta.hf); }
  return true;
}

// The record has something refreshNumbers would redraw.
export function needsRefresh(doc) {
  const meta = getDecoMeta(doc);
  return !!(meta.num || meta.hf);
}
