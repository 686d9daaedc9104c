// Up and down across newspaper columns. The text runs from the foot of one
// column to the top of the next, so the caret does too: down from a
// column's last line goes to the next column's first line (or the next
// page's first), up from a column's first line to the previous column's
// last. Everything else moves by geometry (session.js).

import { PX } from '../display/build.js';
import { findLine, hitTest } from './caret.js';

const columnsOn = (page) => new Set(page.lines.map((l) => l.x)).size > 1;

/** The position the caret goes to, or null when this is no column step. */
export function columnStep(ed, caret, dir, goalPx, hint) {
  const f = findLine(ed, caret, hint);
  if (!f || f.hit.where) return null;
  const page = ed.pages[f.page];
  if (!page || !columnsOn(page)) return null;
  const lines = page.lines;
  const k = lines.findIndex((pl) => pl.para === f.hit.para && pl.li === f.hit.li);
  if (k < 0) return null;
  const cur = lines[k];
  const down = dir === 'down';
  let at = f.page;
  let next = lines[k + (down ? 1 : -1)];
  if (!next) {
    at = f.page + (down ? 1 : -1);
    const other = ed.pages[at];
    if (!other || !other.lines.length) return null;
    next = down ? other.lines[0] : other.lines[other.lines.length - 1];
  } else if (next.x === cur.x) return null; // the same column goes on: a geometric step
  const line = f.hit.lay.lines[f.hit.li];
  const rel = (goalPx != null ? goalPx / PX : f.hit.x + line.x[Math.max(0, Math.min(caret.off - line.start, line.x.length - 1))]) - cur.x;
  return hitTest(ed, at, (next.x + rel) * PX, next.y * PX + 1);
}
