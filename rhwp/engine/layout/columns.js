// Column sets ("zones") of a section. A section starts with the column
// definition of its first paragraph; a later paragraph that holds a column
// definition starts a new set of columns below what the page already holds
// (or at the top of a new page when it also breaks the page). Stored line
// positions inside a set are relative to the set's top, and a line whose
// stored position does not go down starts the set's next column.

/** Most columns a definition may ask for; the authoring program allows far fewer. */
export const MAX_COLUMNS = 16;

/** The column definition a paragraph carries (from its colPr control), else null. */
export function columnDefOf(para) {
  for (const run of para.runs) if (run.type === 'ctrl' && run.name === 'colPr' && run.columns) return run.columns;
  return null;
}

/**
 * Column boxes of a definition in a body `width` wide: [{x, w}] with x
 * from the body's left edge, in reading order. Widths that are not equal
 * are stored as shares of the body (both formats scale them so widths and
 * gaps sum to 32768): they are scaled to the body whatever their sum.
 * layout 'RIGHT' lays the columns out from the right edge.
 */
export function columnBoxes(def, width) {
  const count = Math.max(1, Math.min(MAX_COLUMNS, (def && def.count) | 0 || 1));
  if (count === 1) return [{ x: 0, w: width }];
  const sizes = def.widths && def.widths.length === count ? def.widths : null;
  const boxes = [];
  if (sizes) {
    let sum = 0;
    for (let i = 0; i < count; i++) sum += Math.max(0, sizes[i].width | 0) + (i < count - 1 ? Math.max(0, sizes[i].gap | 0) : 0);
    const k = sum > 0 ? width / sum : 0;
    let x = 0;
    for (let i = 0; i < count; i++) {
      const w = Math.max(1000, Math.round(Math.max(0, sizes[i].width | 0) * k));
      boxes.push({ x: Math.round(x), w });
      x += Math.max(0, sizes[i].width | 0) * k + (i < count - 1 ? Math.max(0, sizes[i].gap | 0) * k : 0);
    }
  } else {
    const gap = Math.max(0, def.gap | 0);
    const w = Math.max(1000, (width - gap * (count - 1)) / count);
    for (let i = 0; i < count; i++) boxes.push({ x: Math.round(i * (w + gap)), w: Math.round(w) });
  }
  if (def.layout === 'RIGHT') for (const b of boxes) b.x = width - b.x - b.w;
  return boxes;
}

/**
 * Does this stored line start a new column (or page) of its set? Its stored
 * position goes back up, or equals the previous line's while both are
 * whole lines (flag bit 17 marks a line's first segment; segments of one
 * line wrapped around an object share a position).
 */
export function storedColumnStart(seg, prevSeg) {
  if (!seg || !prevSeg) return false;
  if (seg.vertpos < prevSeg.vertpos) return true;
  return seg.vertpos === prevSeg.vertpos && (seg.flags & 0x20000) !== 0 && (prevSeg.flags & 0x40000) !== 0;
}

/**
 * A column set placed on a page: its top and extent (HWPUNIT, body
 * coordinates), the origin its lines' positions count from (its top, or
 * the body's top for lines stored from the page's top) and its boxes.
 */
export function createZone(def, body, top) {
  return { def, cols: columnBoxes(def, body.width), top, origin: top, bottom: top, used: false };
}

/**
 * The separator lines of a zone as page items for the page frame: one
 * line in the middle of each gap, from the zone's top to its bottom.
 */
export function zoneSeparators(zone, body) {
  const line = zone.def && zone.def.line;
  if (!line || !line.type || line.type === 'NONE' || zone.cols.length < 2 || zone.bottom <= zone.top) return [];
  const out = [];
  const cols = zone.cols.slice().sort((a, b) => a.x - b.x);
  for (let i = 0; i + 1 < cols.length; i++) {
    const x = body.x + (cols[i].x + cols[i].w + cols[i + 1].x) / 2;
    out.push({ x, y1: body.y + zone.top, y2: body.y + zone.bottom, line });
  }
  return out;
}

/**
 * Evens out the columns of a set that ends on this page with its text laid
 * out afresh (a balanced set at the section's end, or any set a new column
 * definition follows on the same page): the set's lines are dealt out
 * again so each column holds about the same height. Lines keep their
 * distances within a column; each column starts at the set's top. Sets of
 * unequal widths, pages with footnotes and tables split over pages are left
 * as they are.
 * `from` is the index of the set's first line in page.lines on this page.
 */
export function balanceZone(page, zone, from, body) {
  const n = zone.cols.length;
  const entries = page.lines.slice(from);
  if (n < 2 || entries.length < 2 || (page.footnotes && page.footnotes.length) || entries.some((e) => e.slice)) return;
  if (zone.cols.some((c) => Math.abs(c.w - zone.cols[0].w) > 2)) return;
  const pitch = entries.map((e, i) => {
    const line = e.lay.lines[e.li];
    const next = entries[i + 1];
    const own = line.vertsize + line.spacing;
    return next && next.x === e.x && next.y > e.y ? Math.max(own, next.y - e.y) : own;
  });
  const total = pitch.reduce((a, b) => a + b, 0);
  const target = total / n;
  let col = 0;
  let y = 0;
  let bottom = 0;
  entries.forEach((e, i) => {
    if (col < n - 1 && y > 0 && y + pitch[i] / 2 > target) { col++; y = 0; }
    e.x = body.x + zone.cols[col].x;
    e.y = body.y + zone.top + y;
    if (e.vy !== undefined) e.vy = zone.top - zone.origin + y;
    if (e.flowTop != null) e.flowTop = e.y;
    y += pitch[i];
    bottom = Math.max(bottom, y);
  });
  zone.bottom = zone.top + bottom;
}
