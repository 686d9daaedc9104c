// The decoration record of a PDF: one catalog entry, /OrvelDeco, a text
// string holding JSON with the settings last applied for each kind of
// decoration (watermark, page numbers, header and footer), and the tags
// their content streams are marked with. Read both from pdf-lib's
// document (getDecoMeta) and from the raw reader's objects (decoRecordOf:
// the quick page rewrite refuses files whose numbers or headers would
// need redrawing). No DOM.
import { PDFName, PDFHexString, PDFString } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';

export const DECO_TAGS = { wm: 'OrvelWM', num: 'OrvelNum', hf: 'OrvelHF' };
export const DECO_KEY = 'OrvelDeco';

// The record a value of the entry holds: {wm, num, hf} as far as present;
// anything else, or unreadable JSON, is an empty record.
export function decoRecordOf(v) {
  if (!(v instanceof PDFHexString || v instanceof PDFString)) return {};
  try {
    const o = JSON.parse(v.decodeText());
    if (!o || typeof o !== 'object' || Array.isArray(o)) return {};
    const out = {};
    for (const k of Object.keys(DECO_TAGS)) if (o[k] && typeof o[k] === 'object') out[k] = o[k];
    return out;
  } catch {
    return {};
  }
}

// The recorded settings of a pdf-lib document.
export function getDecoMeta(doc) {
  return decoRecordOf(doc.catalog.lookup(PDFName.of(DECO_KEY)));
}

// Writes the record, or removes the entry when no kind remains.
export function setDecoMeta(doc, meta) {
  const keep = {};
  for (const k of Object.keys(DECO_TAGS)) if (meta && meta[k]) keep[k] = meta[k];
  if (!Object.keys(keep).length) doc.catalog.delete(PDFName.of(DECO_KEY));
  else doc.catalog.set(PDFName.of(DECO_KEY), PDFHexString.fromText(JSON.stringify(keep)));
}
