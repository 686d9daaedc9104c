// Vertical placement of paragraphs. Stored line positions are kept while
// nothing before them was edited (so text sits where its author's program
// put it); after an edited paragraph, lines follow one another with the
// same spacing rules, and the stored positions are used relative to that
// new flow ("drift").

import { layoutPara } from './para.js';

/**
 * Places paragraphs in a box `width` wide without page breaks (table cells,
 * headers, footers). Returns {height, lines:[{para, lay, li, x, y}]}, y of
 * each line's top relative to the box.
 *
 * Stored positions count from the box's first line: a block whose first
 * stored line is not at 0 (files that store cell lines relative to the
 * page) starts at the top all the same, and a stored position above the
 * line before (the author's page break inside a cell) flows on below it.
 */
export function placeBlock(ctx, paras, width) {
  const lines = [];
  let cursor = 0; // end of the last placed line plus its spacing
  let drift = 0;
  let edited = false;
  let lastStored = null;
  let bottom = 0;
  for (let p = 0; p < paras.length; p++) {
    const para = paras[p];
    const lay = layoutPara(ctx, para, width);
    // The first paragraph keeps its space above too: the author's program
    // starts a cell's or box's first line up to that far below the top
    // (a stored first line within that space stays where it is).
    const sv0 = lay.stored && lay.lines.length ? lay.lines[0].storedVert : null;
    const first = sv0 == null ? lay.prev : sv0 >= 0 && sv0 <= lay.prev ? sv0 : 0;
    const expected = cursor + (p > 0 ? lay.prev : first);
    for (let li = 0; li < lay.lines.length; li++) {
      const line = lay.lines[li];
      const want = li === 0 ? expected : cursor;
      let y;
      if (lay.stored && line.storedVert != null) {
        const sv = line.storedVert;
        if (edited || lastStored == null || sv < lastStored) { drift = want - sv; edited = false; }
        y = sv + drift;
        lastStored = sv;
      } else {
        y = want;
        edited = true;
      }
      const pl = { para, lay, li, x: 0, y };
      // Where the text before the paragraph ended (see paginate.js).
      if (li === 0) pl.flowTop = p > 0 ? Math.min(cursor, y) : 0;
      lines.push(pl);
      bottom = Math.max(bottom, y + line.vertsize);
      cursor = y + line.vertsize + line.spacing;
    }
    cursor += lay.next;
  }
  return { height: Math.max(bottom, 0), lines };
}
