// Master pages: page-wide paragraphs a section draws behind the body of its
// pages. A section holds up to one for both pages, one for even and one for
// odd pages, and one for its last page or a chosen page; each lies in the
// body area of the page (where the format places its text box).
//
// Which show on a page: none on a page that hides them (a page hiding
// control, or the first page when the section hides its master page there);
// else the one for both pages, then the one for the page's parity and the
// last-page or chosen-page one on top of it (a last-page or chosen-page one
// stored as not overlapping, pageDuplicate="0", replaces those below it).

import { placeBlock } from './flow.js';

const blocksOf = new WeakMap();

/** The section's master pages laid out once: [{mp, block}]. */
function masterBlocks(ctx, section) {
  let list = blocksOf.get(section);
  if (list && list.ctxDoc === ctx.doc && list.fonts === ctx.fonts) return list;
  const m = section.page.margin;
  const bodyW = Math.max(1000, section.page.width - (m.left | 0) - (m.right | 0) - (m.gutter | 0));
  list = (section.masterPages || []).slice(0, 8).map((mp) => ({
    mp, block: placeBlock(ctx, mp.paras || [], mp.textWidth > 0 ? Math.min(mp.textWidth, section.page.width) : bodyW),
  }));
  list.ctxDoc = ctx.doc;
  list.fonts = ctx.fonts;
  blocksOf.set(section, list);
  return list;
}

/**
 * The master pages page `i` of `count` pages of `section` shows, in drawing
 * order: [{mp, block}]. `number` is the page's shown number.
 */
export function masterPagesFor(ctx, section, i, count, number, hide) {
  if (!section.masterPages || !section.masterPages.length) return [];
  if (hide && hide.masterPage) return [];
  if (i === 0 && section.hideFirst && section.hideFirst.masterPage) return [];
  let out = [];
  const add = (item, own) => { if (own && item.mp.duplicate === false) out = []; out.push(item); };
  const all = masterBlocks(ctx, section);
  const parity = number % 2 === 0 ? 'EVEN' : 'ODD';
  for (const item of all) if (item.mp.type === 'BOTH') add(item);
  for (const item of all) if (item.mp.type === parity) add(item);
  for (const item of all) {
    if (item.mp.type === 'LAST_PAGE' && i === count - 1) add(item, true);
    else if (item.mp.type === 'OPTIONAL_PAGE' && item.mp.pageNumber === number) add(item, true);
  }
  return out;
}
