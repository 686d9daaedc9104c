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
 */
export function placeBlock(ctx, paras, width) {
  const lines = [];
  let cursor = 0; // end of the last placed line plus its spacing
  let drift = 0;
  let edited = false;
  let bottom = 0;
  for (let p = 0; p < paras.length; p++) {
    const para = paras[p];
    const lay = layoutPara(ctx, para, width);
    const expected = cursor + (p > 0 ? lay.prev : 0);
    const first = lay.lines[0];
    let top;
    if (lay.stored && first.storedVert != null) {
      if (edited) { drift = expected - first.storedVert; edited = false; }
      top = first.storedVert + drift;
    } else {
      top = expected;
      edited = true;
    }
    for (let li = 0; li < lay.lines.length; li++) {
      const line = lay.lines[li];
      const y = top + line.vertpos;
      lines.push({ para, lay, li, x: 0, y });
      bottom = Math.max(bottom, y + line.vertsize);
      cursor = y + line.vertsize + line.spacing;
    }
    cursor += lay.next;
  }
  return { height: Math.max(bottom, 0), lines };
}
