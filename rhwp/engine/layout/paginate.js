// A section's body paragraphs cut into pages (and newspaper columns).
//
// Stored layout: a line whose stored vertical position is smaller than the
// one before it starts a new page (or column) in the author's layout; a
// paragraph flagged pageBreak starts a new page. While nothing before a
// line was edited ("drift" 0) those breaks are kept exactly. After an edit
// changed the heights, lines flow on and break where they overflow the body.

import { layoutPara } from './para.js';
import { placeBlock } from './flow.js';

/** The body box of a section's page, HWPUNIT from the paper's top left. */
export function bodyBox(section) {
  const pg = section.page;
  const m = pg.margin;
  const x = (m.left | 0) + (m.gutter | 0);
  const y = (m.top | 0) + (m.header | 0);
  return {
    x, y,
    width: Math.max(1000, pg.width - x - (m.right | 0)),
    height: Math.max(1000, pg.height - y - (m.bottom | 0) - (m.footer | 0)),
  };
}

/**
 * Pages of one section. Each page: {section, width, height, body, lines:
 * [{para, lay, li, x, y}] with absolute HWPUNIT positions, headerAnchor}.
 * `ctx` is {doc, fonts, cache}.
 */
export function paginateSection(ctx, section) {
  const body = bodyBox(section);
  const colCount = Math.max(1, Math.min(16, (section.columns && section.columns.count) | 0 || 1));
  const gap = (section.columns && section.columns.gap) | 0;
  const colW = colCount > 1 ? Math.max(1000, (body.width - gap * (colCount - 1)) / colCount) : body.width;
  const pages = [];
  let page = null;
  let col = 0;
  const newPage = () => {
    page = { section, width: section.page.width, height: section.page.height, body, lines: [], paras: new Set() };
    pages.push(page);
    col = 0;
  };
  newPage();
  let y = 0; // next line's top inside the column
  let drift = 0; // actual minus stored position on this page
  let lastStored = null; // stored vertpos of the last stored line placed
  let edited = false; // a paragraph laid out afresh came since the last stored line
  const advance = () => {
    if (col < colCount - 1) col++;
    else newPage();
    y = 0;
  };
  const paras = section.paras;
  for (let p = 0; p < paras.length; p++) {
    const para = paras[p];
    const lay = layoutPara(ctx, para, colW);
    if ((para.pageBreak || (lay.ps && lay.ps.pageBreakBefore)) && page.lines.length) {
      newPage(); y = 0; drift = 0; lastStored = null; edited = false;
    } else if (para.columnBreak && (page.lines.length)) {
      advance(); drift = 0; lastStored = null; edited = false;
    }
    const first = p > 0 ? lay.prev : 0;
    let top = y + (page.lines.length ? first : 0);
    for (let li = 0; li < lay.lines.length; li++) {
      const line = lay.lines[li];
      let ly;
      if (line.storedVert != null) {
        const sv = line.storedVert;
        if (lastStored != null && sv < lastStored && !edited && drift === 0) {
          // The author's page (or column) break.
          advance();
          ly = sv;
        } else {
          if (edited || (lastStored != null && sv < lastStored)) {
            // Flow on from the edited text: keep the stored gaps from here.
            const want = li === 0 ? top : y;
            drift = want - sv;
            edited = false;
          }
          ly = sv + drift;
        }
        lastStored = sv;
      } else {
        ly = li === 0 ? top : y;
        edited = true;
      }
      if (ly + line.vertsize > body.height && (page.lines.length || col > 0) && ly > 0) {
        advance();
        if (line.storedVert != null) drift = -line.storedVert;
        ly = 0;
      }
      if (ly < 0) ly = 0;
      const x = body.x + col * (colW + gap);
      page.lines.push({ para, lay, li, x, y: body.y + ly });
      page.paras.add(para);
      y = ly + line.vertsize + line.spacing;
    }
    y += lay.next;
  }
  return pages;
}

/** Header and footer blocks of a section, each with the paragraph that anchors it. */
export function headerFooterBlocks(ctx, section) {
  const m = section.page.margin;
  const width = Math.max(1000, section.page.width - (m.left | 0) - (m.right | 0) - (m.gutter | 0));
  const make = (list) => (list || []).map((hf) => ({ hf, block: placeBlock(ctx, hf.paras || [], width) }));
  return { headers: make(section.headers), footers: make(section.footers), width };
}
