// Tables in the display list: cell fills, the cells' paragraphs, borders
// (double lines as two thin ones), diagonal lines, the caption, and the part
// of a table a page shows when the table runs over several pages (its
// heading rows repeated on top of each continued part).

import { borderFillOf } from '../model.js';

const PX = 1 / 75;
const r2 = (v) => Math.round(v * 100) / 100;

const DASH = { DASH: '4 2', DOT: '1 2', DASH_DOT: '4 2 1 2', DASH_DOT_DOT: '4 2 1 2 1 2', LONG_DASH: '8 3', CIRCLE: '1 1.5' };
// Line kinds drawn as two strokes (the thicker one first in the name's order).
const DOUBLE = { DOUBLE_SLIM: [1, 1], SLIM_THICK: [1, 2], THICK_SLIM: [2, 1], SLIM_THICK_SLIM: [1, 2], DOUBLE_WAVE: [1, 1] };

function borderLine(out, b, x1, y1, x2, y2) {
  if (!b || !b.type || b.type === 'NONE') return;
  const w = Math.max(0.5, (b.width || 10) * PX);
  const color = b.color || '#000000';
  const pair = DOUBLE[b.type];
  if (pair) {
    // Two strokes either side of the edge, their widths in the kind's
    // proportions, the whole as wide as the stored width (at least 1.5 px
    // so the two stay apart on screen).
    const total = Math.max(1.5, w);
    const unit = total / (pair[0] + pair[1] + 1);
    const horiz = Math.abs(y2 - y1) < Math.abs(x2 - x1);
    const off = [-(total - pair[0] * unit) / 2, (total - pair[1] * unit) / 2];
    for (let k = 0; k < 2; k++) {
      const d = off[k] / PX;
      const sw = r2(Math.max(0.3, pair[k] * unit));
      if (horiz) out.push({ t: 'line', x1: r2(x1 * PX), y1: r2((y1 + d) * PX), x2: r2(x2 * PX), y2: r2((y2 + d) * PX), stroke: color, sw, dash: null });
      else out.push({ t: 'line', x1: r2((x1 + d) * PX), y1: r2(y1 * PX), x2: r2((x2 + d) * PX), y2: r2(y2 * PX), stroke: color, sw, dash: null });
    }
    return;
  }
  out.push({ t: 'line', x1: r2(x1 * PX), y1: r2(y1 * PX), x2: r2(x2 * PX), y2: r2(y2 * PX), stroke: color, sw: r2(w), dash: DASH[b.type] || null });
}

function diagonalLines(out, bf, x, y, w, h) {
  const d = bf.borders && bf.borders.diagonal;
  const line = d && d.type && d.type !== 'NONE' ? d : { type: 'SOLID', width: 10, color: (d && d.color) || '#000000' };
  if (bf.slash && bf.slash !== 'NONE') borderLine(out, line, x, y + h, x + w, y);
  if (bf.backSlash && bf.backSlash !== 'NONE') borderLine(out, line, x, y, x + w, y + h);
}

function fillOf(bf) {
  const f = bf && bf.fill && bf.fill.faceColor;
  return f && f !== 'none' ? f : null;
}

// The grid rows [y0, y1) drawn `dy` lower than the grid's own coordinates,
// the grid's top left at (gx, gy).
function emitRegion(ctx, out, hits, tl, gx, gy, y0, y1, dy, depth, emitBlock) {
  const { doc } = ctx;
  const parts = [];
  for (const c of tl.cells) {
    const top = Math.max(c.y, y0);
    const bot = Math.min(c.y + c.h, y1);
    if (bot <= top && !(c.h === 0 && c.y >= y0 && c.y < y1)) continue;
    parts.push({ c, top, bot, bf: borderFillOf(doc, c.cell.borderFill) });
  }
  for (const { c, top, bot, bf } of parts) {
    const fill = fillOf(bf);
    if (fill) out.push({ t: 'rect', x: r2((gx + c.x) * PX), y: r2((gy + top + dy) * PX), w: r2(c.w * PX), h: r2((bot - top) * PX), fill, stroke: null, sw: 0 });
  }
  for (const { c, bf } of parts) {
    if (bf && (bf.slash || bf.backSlash) && c.y >= y0 && c.y + c.h <= y1) diagonalLines(out, bf, gx + c.x, gy + c.y + dy, c.w, c.h);
  }
  for (const { c } of parts) {
    // A line belongs to the part of the page its top is on.
    const lines = c.block.lines.filter((pl) => {
      const t = c.inner.y + pl.y;
      return (t >= y0 - 1 || c.y >= y0) && (t < y1 - 1 || c.y + c.h <= y1);
    });
    if (lines.length) emitBlock(ctx, out, hits, { lines }, gx + c.inner.x, gy + c.inner.y + dy, depth + 1, { table: tl, cell: c.cell });
  }
  for (const { c, top, bot, bf } of parts) {
    if (!bf || !bf.borders) continue;
    const x = gx + c.x;
    const b = bf.borders;
    borderLine(out, b.top, x, gy + top + dy, x + c.w, gy + top + dy);
    borderLine(out, b.bottom, x, gy + bot + dy, x + c.w, gy + bot + dy);
    borderLine(out, b.left, x, gy + top + dy, x, gy + bot + dy);
    borderLine(out, b.right, x + c.w, gy + top + dy, x + c.w, gy + bot + dy);
  }
}

/**
 * Draws a laid-out table whose box (grid and caption) has its top left at
 * (ox, oy) HWPUNIT. `slice` ({y0, y1, index, last}, grid coordinates) draws
 * only the rows of one page: the first part with the caption above, later
 * ones under the repeated heading rows, the last with the caption below.
 * `emitBlock(ctx, out, hits, block, x, y, depth, where)` draws paragraphs.
 */
export function emitTable(ctx, out, hits, tl, ox, oy, depth, emitBlock, slice = null, table = null) {
  const box = tl.box || { gridX: 0, gridY: 0 };
  const first = !slice || slice.index === 0;
  const last = !slice || slice.last;
  const gx = ox + box.gridX;
  const gy = oy + (first ? box.gridY : 0);
  const y0 = slice ? slice.y0 : 0;
  const y1 = slice ? slice.y1 : tl.height;
  let shown;
  if (!first && tl.headRows > 0 && y0 >= tl.rowY[tl.headRows]) {
    const head = tl.rowY[tl.headRows];
    emitRegion(ctx, out, hits, tl, gx, gy, 0, head, 0, depth, emitBlock);
    emitRegion(ctx, out, hits, tl, gx, gy, y0, y1, head - y0, depth, emitBlock);
    shown = head + y1 - y0;
  } else {
    emitRegion(ctx, out, hits, tl, gx, gy, y0, y1, -y0, depth, emitBlock);
    shown = y1 - y0;
  }
  // The table's own border fill frames the grid where cells stand apart.
  const tbf = table && (table.cellSpacing | 0) > 0 ? borderFillOf(ctx.doc, table.borderFill) : null;
  if (tbf && tbf.borders) {
    const b = tbf.borders;
    borderLine(out, b.top, gx, gy, gx + tl.width, gy);
    borderLine(out, b.bottom, gx, gy + shown, gx + tl.width, gy + shown);
    borderLine(out, b.left, gx, gy, gx, gy + shown);
    borderLine(out, b.right, gx + tl.width, gy, gx + tl.width, gy + shown);
  }
  const cap = tl.caption;
  if (cap) {
    const below = cap.y >= tl.height && box.gridY === 0 && box.gridX === 0 && cap.x === 0;
    if ((below && last) || (!below && first)) {
      const cy = below ? gy + shown + (cap.y - tl.height) : oy + cap.y;
      // Caption text is shown, not edited: it records no hit.
      emitBlock(ctx, out, [], cap.block, ox + cap.x, cy, depth + 1, { table: tl, caption: true });
    }
  }
}

/**
 * Where a table not set like a character has its box: vertically from its
 * paragraph (a table the text flows below starts that far above the
 * paragraph's first line), the body or the paper; horizontally from the
 * column/paragraph, the body or the paper, with its alignment. The outer
 * margins lie around the box (the stored lines below a table leave room for
 * both).
 */
export function floatTablePlace(u, pl, line, ox, oy, box) {
  const p = u.place;
  const om = (u.obj.table && u.obj.table.outMargin) || { left: 0, right: 0, top: 0, bottom: 0 };
  const mt = om.top | 0; const mb = om.bottom | 0; const ml = om.left | 0; const mr = om.right | 0;
  const first = pl.lay.lines[0];
  const paraTop = oy + pl.y - (line.vertpos - first.vertpos);
  const full = mt + u.h + mb;
  let y;
  if (p.vertRelTo === 'PAPER' || p.vertRelTo === 'PAGE') {
    // Aligned in the paper or the body: from its top, centred, or from its bottom.
    const y0 = p.vertRelTo === 'PAPER' ? 0 : box.y;
    const h = p.vertRelTo === 'PAPER' ? box.paperH : box.h;
    if (p.vertAlign === 'CENTER' && h) y = y0 + (h - u.h) / 2 + (p.vertOffset | 0);
    else if (p.vertAlign === 'BOTTOM' && h) y = y0 + h - u.h - mb - (p.vertOffset | 0);
    else y = y0 + (p.vertOffset | 0) + mt;
  } else {
    // The paragraph's first line goes below a table the text flows around
    // top and bottom when the stored layout left the table's room above it
    // (the line lies that far below where the text before it ended);
    // otherwise the table hangs from the line. Without the flow's end (in
    // cells) a line with text is taken to be pushed down.
    let above = false;
    if (p.textWrap === 'TOP_AND_BOTTOM' && pl.lay.stored) {
      if (pl.flowTop != null) above = paraTop - (oy + pl.flowTop) >= full - 100;
      else {
        for (let i = first.start; i < first.end && !above; i++) {
          const v = pl.lay.units[i];
          above = v.k === 'c' && !/\s/.test(v.ch);
        }
        above = above && first.storedVert >= full;
      }
    }
    const from = above ? (pl.flowTop != null ? oy + pl.flowTop : paraTop - full) : paraTop;
    y = from + (p.vertOffset | 0) + mt;
    if (p.vertAlign === 'BOTTOM' && !above) y = paraTop + (p.vertOffset | 0) - mb - u.h;
  }
  let x0;
  let w;
  if (p.horzRelTo === 'PAPER') { x0 = 0; w = box.paperW; } else if (p.horzRelTo === 'PAGE') { x0 = box.x; w = box.w; } else { x0 = ox + pl.x; w = box.colW || box.w; }
  let x = x0 + (p.horzOffset | 0) + ml;
  if (p.horzAlign === 'CENTER') x = x0 + (w - u.ow) / 2 + (p.horzOffset | 0);
  else if (p.horzAlign === 'RIGHT') x = x0 + w - u.ow - mr - (p.horzOffset | 0);
  return { x, y };
}
