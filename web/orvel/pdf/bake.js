// Writing every page's records into PDF bytes: as comments that other
// viewers show and editors can change, or flattened into the pages.
// Pictures and edit patches are always painted; redaction marks never
// (redaction applies them on its own).
import { PDFDocument } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';
import { pageMap } from './geometry.js';
import { docFonts } from './fonts.js';
import { writeAnnot, flattenRecord } from './write.js';

const HIDDEN = 2;

function pageLists(annos) {
  const entries = annos instanceof Map ? [...annos.entries()] : Object.entries(annos || {});
  const out = [];
  for (const [k, list] of entries) {
    const i = Number(k);
    if (!Number.isInteger(i) || i < 0 || !Array.isArray(list)) continue;
    const recs = list.filter((r) => r && r.type !== 'redact');
    if (recs.length) out.push([i, recs]);
  }
  return out.sort((a, b) => a[0] - b[0]);
}

// bytes: the PDF; annos: page index → records (a Map or an object).
// opts: flatten (default true), author, embedAll, now.
// With nothing to write, the bytes come back as they are (same object).
export async function bakeRecords(bytes, annos, opts = {}) {
  const flatten = opts.flatten !== false;
  const lists = pageLists(annos);
  if (!lists.length) return bytes;
  const doc = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
  const pages = doc.getPages();
  const reg = [];
  const bold = [];
  for (const [i, recs] of lists) {
    if (!pages[i]) continue;
    for (const r of recs) {
      if (r.type === 'text' || r.type === 'edit') reg.push(String(r.text || ''));
      else if (r.type === 'stamp') bold.push(String(r.label || ''));
    }
  }
  const fonts = await docFonts(doc, reg, bold, { embedAll: !!opts.embedAll });
  const now = opts.now || new Date();
  for (const [i, recs] of lists) {
    const page = pages[i];
    if (!page) continue;
    const m = pageMap(page);
    for (const r of recs) {
      if (!flatten && r.type !== 'image' && r.type !== 'edit'
        && await writeAnnot(doc, page, m, r, fonts, { author: opts.author, now })) continue;
      // A comment hidden by its author stays hidden when flattened.
      if (r.meta && Number.isInteger(r.meta.F) && (r.meta.F & HIDDEN)) continue;
      await flattenRecord(doc, page, m, r, fonts);
    }
  }
  return doc.save();
}
