// Drawing footnotes and endnotes: a reference's number in the text, the
// separator lines, and each page's footnotes at the foot of their column
// (or right below its text when the section says so).

import { PX } from './build.js';
import { noteShape, separatorLength } from '../layout/notes.js';
import { styleOf } from '../layout/units.js';

const r2 = (v) => Math.round(v * 100) / 100;
const DASH = { DASH: '4 2', DOT: '1 2', DASH_DOT: '4 2 1 2', DASH_DOT_DOT: '4 2 1 2 1 2', LONG_DASH: '8 3' };

/**
 * The text item of a unit that shows a note number (u.label) at x on the
 * line's baseline, after the unit's lead-in gap (u.gap).
 */
export function noteLabelItem(doc, u, x, baseline) {
  const st = styleOf(doc, u.cs);
  return {
    t: 'text', x: r2((x + u.gap) * PX), y: r2((baseline - u.raise) * PX), text: u.label, face: u.lf.face, key: u.lf.key,
    size: r2(u.lf.size * PX), color: st.color, bold: st.bold, italic: st.italic, width: r2((u.w - u.gap) * PX),
  };
}

function separator(out, line, x, y, colW) {
  const len = separatorLength(line, colW);
  if (!(len > 0) || line.type === 'NONE') return;
  const sw = r2(Math.max(0.3, (line.width || 34) * PX));
  out.push({ t: 'line', x1: r2(x * PX), y1: r2(y * PX), x2: r2((x + len) * PX), y2: r2(y * PX), stroke: line.color || '#000000', sw, dash: DASH[line.type] || null });
}

/**
 * Draws a page's footnotes and its endnote separator. `emitBlock(block, x, y,
 * where)` draws placed paragraphs and records them for hit tests.
 */
export function emitPageNotes(page, out, emitBlock) {
  if (page.endNoteLine) {
    const e = page.endNoteLine;
    separator(out, noteShape(page.section, 'endNote').line, e.x, e.y, e.width);
  }
  if (!page.footnotes || !page.footnotes.length) return;
  const sh = noteShape(page.section, 'footNote');
  const cols = new Map();
  for (const f of page.footnotes) {
    if (!cols.has(f.col)) cols.set(f.col, []);
    cols.get(f.col).push(f);
  }
  const bottom = page.body.y + page.body.height;
  for (const [col, list] of cols) {
    let total = 0;
    list.forEach((f, i) => { total += f.block.height + (i ? sh.spacing.between : 0); });
    // Notes taller than the body start at its top and run on past its foot
    // rather than over the header.
    let y = Math.max(page.body.y + sh.spacing.above + sh.spacing.below, bottom - total);
    if (sh.beneathText) {
      let textEnd = page.body.y;
      for (const pl of page.lines) {
        if (col !== -1 && pl.x !== list[0].x) continue;
        const ln = pl.lay.lines[pl.li];
        textEnd = Math.max(textEnd, pl.y + ln.vertsize);
      }
      y = Math.min(y, textEnd + sh.spacing.above + sh.spacing.below);
    }
    separator(out, sh.line, list[0].x, y - sh.spacing.below, list[0].width);
    for (const f of list) {
      emitBlock(f.block, f.x, y, { note: f.note, col });
      y += f.block.height + sh.spacing.between;
    }
  }
}
