// A table taller than the room its page has left runs on over the next
// pages, as the table's page-break setting allows: not at all ('NONE'),
// between rows ('CELL'; a row taller than a page is cut all the same), or
// anywhere ('TABLE', where a part ends above the first cell line that
// would be cut). Continued parts start at the top of their page under the
// repeated heading rows.

const MAX_PARTS = 1000;

function lineBottom(pl) {
  const line = pl.lay.lines[pl.li];
  return pl.y + (line ? line.vertsize : 0);
}

// Cell visits one table's breaking may take (a hostile table of many
// thousand cells over many pages then breaks where the page ends).
const MAX_WORK = 2e6;

// The lowest position in (from, limit] where the grid may end a part.
function pickBreak(tl, from, limit, mode, budget) {
  if (limit >= tl.height) return tl.height;
  let row = -1;
  for (let r = 1; r < tl.rowY.length; r++) if (tl.rowY[r] > from + 1 && tl.rowY[r] <= limit) row = tl.rowY[r];
  if (mode === 'CELL' && row > 0) return row;
  let b = limit;
  for (let pass = 0; pass < 16 && budget.left > 0; pass++) {
    let moved = false;
    budget.left -= tl.cells.length;
    for (const c of tl.cells) {
      if (!(c.y < b && c.y + c.h > b)) continue;
      budget.left -= c.block.lines.length;
      for (const pl of c.block.lines) {
        const top = c.inner.y + pl.y;
        const bot = c.inner.y + lineBottom(pl);
        if (top < b && bot > b && top > from + 1) { b = top; moved = true; }
      }
    }
    if (!moved) break;
  }
  if (row > b) b = row;
  return b > from + 1 ? b : Math.min(tl.height, limit);
}

/**
 * True when the line at `lineTop` (HWPUNIT from the body's top) holds a
 * table that may begin on this page and run on: room is left for its first
 * row (between-rows breaking) or a few lines of it.
 */
export function runsOnFrom(lay, li, lineTop, bodyHeight) {
  const line = lay.lines[li];
  for (let i = line.start; i < line.end; i++) {
    const u = lay.units[i];
    if (!splittable(u) || u.table.pageBreak === 'NONE') continue;
    const tl = u.table;
    const need = tl.box.gridY + (tl.pageBreak === 'CELL' ? (tl.rowY[1] || 0) : Math.min(tl.rowY[1] || 0, 3000));
    if (bodyHeight - lineTop >= need) return true;
  }
  return false;
}

function splittable(u) {
  if (!u.table || !u.obj || !u.obj.table) return false;
  if (!u.float) return true;
  const p = u.place || {};
  return p.vertRelTo === 'PARA' && p.textWrap === 'TOP_AND_BOTTOM';
}

/**
 * The parts of a table in a placed line when it does not fit below
 * `pageBottom` (absolute HWPUNIT, like entry.y): [{unit, y0, y1, index,
 * last, end}] in grid coordinates, `end` the height the last part takes from
 * the top of its page; null when the line's tables fit or may not break.
 * `fullHeight` is the height of a page's body.
 */
export function tableParts(entry, pageBottom, fullHeight) {
  const { lay } = entry;
  const line = lay.lines[entry.li];
  for (let i = line.start; i < line.end; i++) {
    const u = lay.units[i];
    if (!splittable(u)) continue;
    const tl = u.table;
    if (tl.pageBreak === 'NONE') continue;
    const om = u.obj.table.outMargin || {};
    let top;
    if (u.float) {
      const p = u.place;
      const full = (om.top | 0) + u.h + (om.bottom | 0);
      const paraTop = entry.y - (line.vertpos - lay.lines[0].vertpos);
      const above = lay.stored && entry.flowTop != null && paraTop - entry.flowTop >= full - 100;
      top = (above ? entry.flowTop : paraTop) + (p.vertOffset | 0) + (om.top | 0);
    } else top = entry.y + Math.max(0, line.baseline - u.h);
    const gridTop = top + tl.box.gridY;
    const room = pageBottom - gridTop;
    if (tl.height <= room + 1) continue;
    const head = tl.headRows > 0 ? tl.rowY[tl.headRows] : 0;
    const later = Math.max(1000, fullHeight - head);
    const parts = [];
    let pos = 0;
    let avail = Math.max(0, room);
    const budget = { left: MAX_WORK };
    while (parts.length < MAX_PARTS) {
      const b = parts.length === 0 && avail < 1 ? 0 : pickBreak(tl, pos, pos + avail, tl.pageBreak, budget);
      parts.push({ unit: u, y0: pos, y1: b, index: parts.length, last: false, end: 0 });
      if (b >= tl.height) break;
      pos = b;
      avail = pos >= head ? later : fullHeight;
    }
    if (parts.length < 2) return null;
    const last = parts[parts.length - 1];
    last.last = true;
    last.y1 = tl.height;
    const capBelow = tl.caption && tl.caption.y >= tl.height ? tl.box.h - tl.height : 0;
    // Below the last part: the outer margin of a floating table, else the
    // line's spacing (a line that holds only the table has percent spacing
    // of the table's whole height; a text line's worth at most follows).
    const after = u.float ? (om.bottom | 0) : Math.min(line.spacing | 0, 1000);
    last.end = (last.y0 >= head && head > 0 ? head : 0) + (last.y1 - last.y0) + capBelow + after;
    return parts;
  }
  return null;
}
