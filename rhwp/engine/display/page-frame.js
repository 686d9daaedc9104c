// What a page draws around its text: the page's background and border
// (under everything else) and the separator lines between newspaper
// columns. Positions come in HWPUNIT from the layout; items go out in the
// display list's pixels.

const PX = 1 / 75;
const r2 = (v) => Math.round(v * 100) / 100;
const DASH = { DASH: '4 2', DOT: '1 2', DASH_DOT: '4 2 1 2', DASH_DOT_DOT: '4 2 1 2 1 2', LONG_DASH: '8 3' };

/** A border line as a display item, or null for none. */
export function lineItem(b, x1, y1, x2, y2) {
  if (!b || !b.type || b.type === 'NONE') return null;
  return {
    t: 'line', x1: r2(x1 * PX), y1: r2(y1 * PX), x2: r2(x2 * PX), y2: r2(y2 * PX),
    stroke: b.color || '#000000', sw: r2(Math.max(0.5, (b.width || 10) * PX)), dash: DASH[b.type] || null,
  };
}

/** Separator lines between the columns of the page's column sets. */
export function emitColumnSeparators(out, page) {
  for (const s of page.separators || []) {
    const item = lineItem(s.line, s.x, s.y1, s.x, s.y2);
    if (item) out.push(item);
  }
}
