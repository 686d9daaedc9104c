// A section's body paragraphs cut into pages (and newspaper columns).
//
// Stored layout: a line whose stored vertical position is smaller than the
// one before it starts a new page (or column) in the author's layout; a
// paragraph flagged pageBreak starts a new page. While nothing before a
// line was edited ("drift" 0) those breaks are kept exactly. After an edit
// changed the heights, lines flow on and break where they overflow the body.

import { layoutPara } from './para.js';
import { placeBlock } from './flow.js';
import { tableParts, runsOnFrom } from './table-split.js';
import { balanceZone, columnDefOf, createZone, storedColumnStart, zoneSeparators } from './columns.js';
import { paraShapeOf } from '../model.js';
import { footnoteTracker, noteShape } from './notes.js';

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
 * [{para, lay, li, x, y, vy}] with absolute HWPUNIT positions (vy: from
 * the column area's origin, as line segments store it), separators:
 * [{x, y1, y2, line}] the lines between its columns, footnotes (see
 * footnoteTracker), endNoteLine: {x, y, width} above the first endnote}.
 * `ctx` is {doc, fonts, cache}; `endNotes` the notes whose paragraphs
 * follow the body.
 */
export function paginateSection(ctx, section, endNotes = [], noteRooms = null) {
  const body = bodyBox(section);
  const pages = [];
  let page = null;
  let zone = createZone(section.columns, body, 0);
  let col = 0;
  // A zone's extent on its page, for the separator lines between its
  // columns: to the foot of the body, or (when another set follows on the
  // page, or the set is balanced) to its last line.
  const closeZone = (full, balance = false) => {
    if (!zone.used) return;
    if (full) zone.bottom = body.height;
    else if (balance && zone.flowed && !zone.broken) balanceZone(page, zone, zone.from, body);
    if (page) for (const s of zoneSeparators(zone, body)) page.separators.push(s);
  };
  const feet = footnoteTracker(ctx, section);
  const newPage = () => {
    if (page) closeZone(true);
    page = { section, width: section.page.width, height: section.page.height, body, lines: [], paras: new Set(), separators: [], footnotes: [], noteRoom: (noteRooms && noteRooms[pages.length]) | 0 };
    pages.push(page);
    col = 0;
    zone = createZone(zone.def, body, 0);
    zone.from = 0;
    feet.carry(page, zone, body);
  };
  newPage();
  let y = 0; // next line's top inside the column, from the zone's origin
  let drift = 0; // actual minus stored position on this page
  let lastSeg = null; // stored segment of the last stored line placed
  let edited = false; // a paragraph laid out afresh came since the last stored line
  let carried = false; // the line before held a table carried over pages
  const advance = () => {
    if (col < zone.cols.length - 1) col++;
    else newPage();
    y = zone.top - zone.origin;
  };
  // Endnotes flow on after the body, each from a fresh start of its own.
  const endShape = noteShape(section, 'endNote');
  const noteStart = new Map();
  for (const note of endNotes) if (note.paras.length) noteStart.set(note.paras[0], noteStart.size);
  const paras = noteStart.size ? section.paras.concat(...endNotes.map((n) => n.paras)) : section.paras;
  for (let p = 0; p < paras.length; p++) {
    const para = paras[p];
    const def = columnDefOf(para);
    const endIndex = noteStart.get(para);
    if (endIndex !== undefined) {
      edited = true;
      y += endIndex === 0 ? endShape.spacing.above + endShape.spacing.below : endShape.spacing.between;
    }
    if ((para.pageBreak || (paraShapeOf(ctx.doc, para.paraShape) || {}).pageBreakBefore) && page.lines.length) {
      newPage(); y = 0; drift = 0; lastSeg = null; edited = false;
    } else if (para.columnBreak && (page.lines.length) && !def) {
      zone.broken = true; // the author's column breaks stand: no balancing
      advance(); drift = 0; lastSeg = null; edited = false;
    }
    if (def && p > 0) {
      // A new set of columns below everything the page holds so far.
      closeZone(false, true);
      const top = page.lines.length ? zone.bottom : 0;
      zone = createZone(def, body, top);
      zone.from = page.lines.length;
      col = 0; y = 0; drift = 0; lastSeg = null; edited = false;
    }
    const lay = layoutPara(ctx, para, zone.cols[col].w);
    const flowEnd = y;
    const startPage = page;
    const startCol = col;
    const first = p > 0 ? lay.prev : 0;
    let top = y + (page.lines.length ? first : 0);
    for (let li = 0; li < lay.lines.length; li++) {
      const line = lay.lines[li];
      const seg = lay.stored ? para.lineSegs[li] : null;
      let ly;
      if (line.storedVert != null) {
        const sv = line.storedVert;
        // Some writers store a later column set's lines from the page's top.
        if (!zone.used && zone.top > 0 && lastSeg === null && sv >= zone.top) zone.origin = 0;
        const back = storedColumnStart(seg, lastSeg);
        if (carried) {
          // After a table carried over pages here: on from its end (the
          // stored page break it held is behind us).
          ly = back ? Math.max(sv, y) : y;
          drift = ly - sv;
          edited = false;
        } else if (back && !edited && drift === 0) {
          // The author's column (or page) break.
          advance();
          ly = sv;
        } else {
          if (edited || back) {
            // Flow on from the edited text: keep the stored gaps from here.
            const want = li === 0 ? top : y;
            drift = want - sv;
            edited = false;
          }
          ly = sv + drift;
        }
        lastSeg = seg;
      } else {
        ly = li === 0 ? (carried ? y : top) : y;
        edited = true;
      }
      carried = false;
      // Lines at their stored place keep the author's breaks, which left
      // room for the page's footnotes already.
      let fresh = feet.ofLine(lay, line, para, zone, col, body);
      const room = line.storedVert == null || drift !== 0 ? feet.room(page, zone, col, body, fresh) : 0;
      if (zone.origin + ly + line.vertsize > body.height - room && (page.lines.length || col > 0) && zone.origin + ly > 0
        && !runsOnFrom(lay, li, zone.origin + ly, body.height - room)) {
        // A column set begun low on the page whose first line does not fit
        // moves to the next page whole (its other columns are no taller).
        if (zone.top > 0 && zone.origin + ly <= zone.top) { newPage(); y = 0; } else advance();
        ly = zone.top - zone.origin;
        if (line.storedVert != null) drift = ly - line.storedVert;
        if (fresh.length) fresh = feet.ofLine(lay, line, para, zone, col, body);
      }
      if (ly < 0) ly = 0;
      const x = body.x + zone.cols[col].x;
      // `vy`: the line's position as the format stores it (from the zone's origin).
      const entry = { para, lay, li, x, y: body.y + zone.origin + ly, vy: ly };
      feet.add(page, fresh, col, zone.origin + ly + line.vertsize, body);
      if (endIndex === 0 && li === 0) page.endNoteLine = { x, y: entry.y - endShape.spacing.below, width: zone.cols[col].w };
      // Where the text before this paragraph ended: a table placed from the
      // paragraph may stand between the two.
      if (li === 0) entry.flowTop = page !== startPage || col !== startCol || !page.lines.length ? body.y + zone.top : body.y + zone.origin + Math.min(ly, flowEnd);
      page.lines.push(entry);
      if (line.storedVert == null || drift !== 0) zone.flowed = true;
      page.paras.add(para);
      zone.used = true;
      y = ly + line.vertsize + line.spacing;
      zone.bottom = Math.max(zone.bottom, zone.origin + y);
      // A table taller than the room left runs on over the next pages.
      const parts = tableParts(entry, body.y + body.height - room, body.height);
      if (parts) {
        entry.slice = parts[0];
        for (let k = 1; k < parts.length; k++) {
          advance();
          page.lines.push({ para, lay, li, x: body.x + zone.cols[col].x, y: body.y + zone.top, slice: parts[k] });
          page.paras.add(para);
          zone.used = true;
        }
        y = zone.top - zone.origin + parts[parts.length - 1].end;
        zone.bottom = Math.max(zone.bottom, zone.origin + y);
        carried = true;
      }
    }
    y += lay.next;
    zone.bottom = Math.max(zone.bottom, zone.origin + y);
  }
  // The last set fills the rest of its page unless it is balanced.
  const balanced = !!zone.def && zone.def.type === 'BALANCED_NEWSPAPER';
  closeZone(!balanced, balanced);
  // Footnote parts that did not fit the last page get pages of their own.
  if (feet.carrying) zone.used = false; // closed above
  for (let n = 0; feet.carrying && n < 1000; n++) newPage();
  // Footnotes set across the body under several columns grow as later
  // columns reference more: lay the section out once more with each page's
  // final room kept free from its first column on.
  const rooms = !noteRooms && feet.merged ? pages.map((pg) => feet.finalRoom(pg)) : null;
  if (rooms && rooms.some((r, i) => r > 0 && pages[i].notesGrew)) return paginateSection(ctx, section, endNotes, rooms);
  return pages;
}

/**
 * Header and footer blocks of a section, each with the paragraph that
 * anchors it; `carried` ({headers, footers}) are those earlier sections
 * leave in effect, shown until the section's own replace them.
 */
export function headerFooterBlocks(ctx, section, carried = null) {
  const m = section.page.margin;
  const width = Math.max(1000, section.page.width - (m.left | 0) - (m.right | 0) - (m.gutter | 0));
  const make = (list) => (list || []).map((hf) => ({ hf, block: placeBlock(ctx, hf.paras || [], width) }));
  return {
    headers: make([...(carried ? carried.headers : []), ...(section.headers || [])]),
    footers: make([...(carried ? carried.footers : []), ...(section.footers || [])]),
    width,
  };
}
