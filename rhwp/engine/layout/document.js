// The whole document as pages: every section paginated, page numbers,
// headers and footers chosen per page (a header applies from the page of
// the paragraph that holds it on, into later sections until one defines
// its own; odd/even ones on their pages).

import { paginateSection, headerFooterBlocks } from './paginate.js';
import { pageControls, placesPageNumbers, stillInEffect } from './page-controls.js';
import { assignHeads } from './numbering.js';
import { endNotesAfter, resetNotes } from './notes.js';
import { masterPagesFor } from './master-pages.js';

export function createLayoutContext(doc, fonts) {
  return { doc, fonts, cache: new WeakMap() };
}

function pickHF(list, page, pageIndexInSection, number) {
  let chosen = null;
  for (const item of list) {
    const anchor = item.hf.anchor;
    if (anchor && item.firstPage != null && item.firstPage > pageIndexInSection) continue;
    const a = item.hf.applyTo || 'BOTH';
    if (a === 'ODD' && number % 2 === 0) continue;
    if (a === 'EVEN' && number % 2 === 1) continue;
    chosen = item; // later definitions replace earlier ones
  }
  return chosen;
}

/** Lays out the document: [{section, sectionIndex, number, lines, header, footer, ...}]. */
export function layoutDocument(ctx) {
  const { doc } = ctx;
  assignHeads(ctx);
  const pages = [];
  let number = 1;
  resetNotes(ctx);
  let carried = { headers: [], footers: [] };
  let carriedPlacement = null;
  doc.sections.forEach((section, si) => {
    if (section.startPageNumber > 0) number = section.startPageNumber;
    const sp = paginateSection(ctx, section, endNotesAfter(ctx, si));
    ctx.maxPageNumber = number + sp.length - 1; // room for page number fields
    const hf = headerFooterBlocks(ctx, section, carried);
    carried = { headers: stillInEffect(hf.headers), footers: stillInEffect(hf.footers) };
    for (const list of [hf.headers, hf.footers]) {
      for (const item of list) {
        const anchor = item.hf.anchor;
        item.firstPage = anchor ? Math.max(0, sp.findIndex((pg) => pg.paras.has(anchor))) : 0;
      }
    }
    // Page numbers show from the page of their control on; a section built
    // without such controls shows its own setting on every page.
    let placement = placesPageNumbers(section) ? carriedPlacement : section.pageNumber || carriedPlacement;
    sp.forEach((page, i) => {
      const ctl = pageControls(section, page, i);
      if (ctl.number != null) number = ctl.number;
      if (ctl.pageNumber) placement = ctl.pageNumber;
      page.pageNumber = placement;
      page.sectionIndex = si;
      page.number = number;
      page.hide = ctl.hide;
      page.header = ctl.hide.header ? null : pickHF(hf.headers, page, i, number);
      page.footer = ctl.hide.footer ? null : pickHF(hf.footers, page, i, number);
      page.hfWidth = hf.width;
      page.masters = masterPagesFor(ctx, section, i, sp.length, number, ctl.hide);
      pages.push(page);
      number++;
    });
    carriedPlacement = placement;
  });
  for (const page of pages) page.pageCount = pages.length;
  return pages;
}
