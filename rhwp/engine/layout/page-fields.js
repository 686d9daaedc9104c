// Page number fields (automatic numbers of the kinds PAGE and TOTAL_PAGE,
// mostly in headers and footers). A paragraph is laid out once for every
// page that shows it, so the field takes the room of the widest number it
// may show (`ctx.maxPageNumber`, set by the document layout); each page
// draws its own number in that room.

import { styleOf, charWidth } from './units.js';

const KINDS = new Set(['PAGE', 'TOTAL_PAGE']);

/** Gives page number field units their room ({pageField, label, lf, raise, gap} as note labels have). */
export function labelPageFields(ctx, para, units) {
  for (const u of units) {
    if (u.k !== 'ctrl') continue;
    const run = para.runs[u.run];
    const a = run && run.autoNum;
    if (!a || !KINDS.has(a.kind)) continue;
    const digits = String(Math.max(1, ctx.maxPageNumber | 0)).length;
    const sample = (a.prefix || '') + '0'.repeat(digits) + (a.suffix || '');
    const lf = styleOf(ctx.doc, u.cs).slot('latin');
    let w = 0;
    for (const ch of sample) w += charWidth(ctx.fonts, lf, ch.codePointAt(0));
    Object.assign(u, { pageField: a, label: sample, lf, raise: 0, gap: 0, w });
  }
}

/** The text a page number field shows on `page` (number as the field's format says). */
export function pageFieldText(a, page, format) {
  const n = a.kind === 'TOTAL_PAGE' ? page.pageCount | 0 : page.number | 0;
  return (a.prefix || '') + format(n, a.format) + (a.suffix || '');
}
