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
    // A double line straddles the middle of the gap.
    const shift = /DOUBLE|SLIM_THICK|THICK_SLIM/.test(s.line.type || '') ? Math.max(38, (s.line.width || 10) / 3) : 0;
    side(out, s.line, s.x - shift, s.y1, s.x - shift, s.y2, 1, 0);
  }
}

function drawsSomething(bf) {
  if (!bf) return false;
  const fill = bf.fill && bf.fill.faceColor;
  if (fill && fill !== 'none') return true;
  const b = bf.borders || {};
  return ['left', 'right', 'top', 'bottom'].some((k) => b[k] && b[k].type && b[k].type !== 'NONE');
}

/**
 * The page border and background a page shows: the entry for its parity
 * (odd/even page number) when that one draws anything, else the one for
 * both. `borderFillOf(id)` resolves border fill ids.
 */
export function pageBorderOf(page, borderFillOf) {
  const list = page.section.pageBorders || [];
  const parity = page.number % 2 === 1 ? 'ODD' : 'EVEN';
  for (const type of [parity, 'BOTH']) {
    const e = list.find((b) => b.type === type);
    const bf = e && borderFillOf(e.borderFill);
    if (drawsSomething(bf)) return { entry: e, bf };
  }
  return null;
}

/**
 * The page's background and border, drawn under everything else. The
 * border sits at its offsets inside the paper, or outside the body (with
 * the header and footer when they are inside); the fill covers the paper,
 * the body or the inside of the border.
 */
export function emitPageBorder(out, page, borderFillOf) {
  const hide = page.hide || {};
  const found = pageBorderOf(page, borderFillOf);
  if (!found) return;
  const { entry: e, bf } = found;
  const o = e.offset || {};
  const m = page.section.page.margin;
  const W = page.width;
  const H = page.height;
  const body = { x: page.body.x, y: page.body.y, w: page.body.width, h: page.body.height };
  let box;
  if (e.textBorder === 'PAPER') {
    box = { x: o.left | 0, y: o.top | 0, w: W - (o.left | 0) - (o.right | 0), h: H - (o.top | 0) - (o.bottom | 0) };
  } else {
    const top = e.headerInside ? (m.top | 0) : body.y;
    const bottom = e.footerInside ? H - (m.bottom | 0) : body.y + body.h;
    box = { x: body.x - (o.left | 0), y: top - (o.top | 0), w: body.w + (o.left | 0) + (o.right | 0), h: bottom - top + (o.top | 0) + (o.bottom | 0) };
  }
  if (box.w <= 0 || box.h <= 0) return;
  const face = bf.fill && bf.fill.faceColor;
  if (face && face !== 'none' && !hide.fill) {
    const area = e.fillArea === 'BORDER' ? box : e.fillArea === 'PAGE' ? body : { x: 0, y: 0, w: W, h: H };
    out.push({ t: 'rect', x: r2(area.x * PX), y: r2(area.y * PX), w: r2(area.w * PX), h: r2(area.h * PX), fill: face, stroke: null, sw: 0 });
  }
  if (hide.border) return;
  const b = bf.borders || {};
  const { x, y, w, h } = box;
  side(out, b.top, x, y, x + w, y, 0, 1);
  side(out, b.bottom, x, y + h, x + w, y + h, 0, -1);
  side(out, b.left, x, y, x, y + h, 1, 0);
  side(out, b.right, x + w, y, x + w, y + h, -1, 0);
}

// One side of a border; the double kinds as two strokes, the outer one on
// the line and the inner one (nx, ny point inwards) a stroke's width in.
function side(out, b, x1, y1, x2, y2, nx, ny) {
  if (!b || !/DOUBLE|SLIM_THICK|THICK_SLIM/.test(b.type || '')) {
    const item = lineItem(b, x1, y1, x2, y2);
    if (item) out.push(item);
    return;
  }
  const third = Math.max(38, (b.width || 10) / 3);
  const one = { ...b, type: 'SOLID', width: third };
  const d = third * 2;
  out.push(lineItem(one, x1, y1, x2, y2), lineItem(one, x1 + nx * d, y1 + ny * d, x2 + nx * d, y2 + ny * d));
}

/**
 * Top left (HWPUNIT) of the header or footer block a page shows: the
 * header in the band between the top margin and the body, the footer in
 * the band above the bottom margin, each aligned in its band as stored.
 */
export function headerFooterOrigin(page, item, which) {
  const m = page.section.page.margin;
  const band = which === 'header' ? (m.header | 0) : (m.footer | 0);
  const top = which === 'header' ? (m.top | 0) : page.height - (m.bottom | 0) - (m.footer | 0);
  const h = item.block.height;
  const a = item.hf.vertAlign;
  const dy = a === 'BOTTOM' ? band - h : a === 'CENTER' ? (band - h) / 2 : 0;
  return { x: (m.left | 0) + (m.gutter | 0), y: top + Math.max(0, Math.round(dy)) };
}
