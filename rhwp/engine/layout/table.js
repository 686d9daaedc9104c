// Table geometry: column and row boundaries from the cells' stored sizes
// (merged cells span several), rows grown where a cell's paragraphs need
// more height than stored, each cell's paragraphs laid out in its box, the
// spacing between cells, and the caption beside the grid.

import { placeBlock } from './flow.js';

const MAX_GRID = 4096;
export const MAX_NESTING = 32;
const DEFAULT_MARGIN = { left: 141, right: 141, top: 141, bottom: 141 };
// The narrowest text box a cell keeps whatever its margins say: margins
// wider than the cell (files written by other programs store such cells)
// are scaled down so the text keeps at least half the cell's width instead
// of breaking into one character per line.
const MIN_INNER_SHARE = 0.5;

// Boundaries 0..n from spans: each item {from, span, size}; sizes of 0 are
// unknown. Known boundaries propagate along items; the rest are spread
// evenly between known ones, and the last over `total` when it is known.
function boundaries(n, items, total) {
  const b = new Array(n + 1).fill(NaN);
  b[0] = 0;
  const known = items.filter((it) => it.size > 0);
  // Sorted cells settle in a pass or two; a hostile order stops after a
  // bounded amount of work and the rest is spread evenly.
  const passes = Math.min(n + 1, Math.max(2, Math.floor(4e6 / Math.max(1, known.length))));
  for (let pass = 0; pass < passes; pass++) {
    let changed = false;
    for (const it of known) {
      const a = it.from; const z = it.from + it.span;
      if (z > n) continue;
      if (!Number.isNaN(b[a]) && Number.isNaN(b[z])) { b[z] = b[a] + it.size; changed = true; }
      else if (Number.isNaN(b[a]) && !Number.isNaN(b[z]) && b[z] - it.size >= 0) { b[a] = b[z] - it.size; changed = true; }
    }
    if (!changed) break;
  }
  if (Number.isNaN(b[n]) && total > 0) {
    let lastKnown = 0;
    for (let i = 0; i <= n; i++) if (!Number.isNaN(b[i])) lastKnown = i;
    if (b[lastKnown] < total) b[n] = total;
  }
  // Fill the gaps linearly.
  let last = 0;
  for (let i = 1; i <= n; i++) {
    if (Number.isNaN(b[i])) continue;
    for (let k = last + 1; k < i; k++) b[k] = b[last] + ((b[i] - b[last]) * (k - last)) / (i - last);
    last = i;
  }
  for (let k = last + 1; k <= n; k++) b[k] = b[k - 1] + 1000;
  for (let i = 1; i <= n; i++) if (b[i] < b[i - 1]) b[i] = b[i - 1];
  return b;
}

/** A cell's margins with left + right scaled down when they leave the text less than half the cell. */
function cellMargin(cell, w) {
  const m = cell.margin || DEFAULT_MARGIN;
  const out = { left: Math.max(0, m.left | 0), right: Math.max(0, m.right | 0), top: Math.max(0, m.top | 0), bottom: Math.max(0, m.bottom | 0) };
  const side = out.left + out.right;
  const most = w * (1 - MIN_INNER_SHARE);
  if (side > most && side > 0) {
    const k = Math.max(0, most) / side;
    out.left = Math.floor(out.left * k);
    out.right = Math.floor(out.right * k);
  }
  return out;
}

/** Rows the table repeats at the top of each page it continues on (0 when none). */
function headerRows(table, cells, rows) {
  if (!table.repeatHeader) return 0;
  // The rows from the top whose cells are marked as heading cells (the
  // setting is on by default; a table without such cells repeats nothing).
  let n = 0;
  while (n < rows - 1 && cells.some((c) => c.row === n && c.header)) n++;
  return n;
}

/**
 * Lays out a table. Returns {width, height, colX, rowY, cells:[{cell, x, y,
 * w, h, inner:{x, y, w}, block}], headRows, pageBreak, caption, box} in
 * HWPUNIT relative to the grid's top left; `block` is the placed paragraph
 * block of the cell (see flow.js). `box` is the whole object (grid and
 * caption): {w, h, gridX, gridY}; `caption` {block, x, y, w} relative to
 * the box, or null. `availW` is the width the table sits in, used only when
 * neither the cells nor the table store one.
 */
export function layoutTable(ctx, table, availW = 0) {
  // Tables in cells in tables: past the readers' own bound a table is an
  // empty frame rather than a recursion without end.
  if ((ctx.tableDepth | 0) >= MAX_NESTING) return emptyLayout(table);
  ctx.tableDepth = (ctx.tableDepth | 0) + 1;
  try {
    return layoutGrid(ctx, table, availW);
  } finally {
    ctx.tableDepth -= 1;
  }
}

function emptyLayout(table) {
  const w = Math.max(0, table.width | 0); const h = Math.max(0, table.height | 0);
  return { width: w, height: h, colX: [0, w], rowY: [0, h], cells: [], headRows: 0, pageBreak: 'NONE', caption: null, box: { w, h, gridX: 0, gridY: 0 } };
}

function layoutGrid(ctx, table, availW) {
  const rows = Math.min(MAX_GRID, Math.max(1, table.rows | 0));
  const cols = Math.min(MAX_GRID, Math.max(1, table.cols | 0));
  const cells = (table.cells || []).filter((c) => c.row < rows && c.col < cols);
  const span = (c, k) => Math.max(1, Math.min(k === 'r' ? rows - c.row : cols - c.col, (k === 'r' ? c.rowSpan : c.colSpan) | 0));
  const gap = Math.max(0, table.cellSpacing | 0);
  const total = (table.width | 0) > 0 ? (table.width | 0) - gap * (cols + 1) : (availW > 0 ? availW : 0);
  const colX = boundaries(cols, cells.map((c) => ({ from: c.col, span: span(c, 'c'), size: c.width | 0 })), total);
  // Cell spacing puts a gap before every column and row and after the last.
  const cx = (c) => colX[c] + gap * (c + 1);
  // Cell content first: a row grows to hold its tallest single-row cell.
  const laid = cells.map((cell) => {
    const w = colX[cell.col + span(cell, 'c')] - colX[cell.col] + gap * (span(cell, 'c') - 1);
    const m = cellMargin(cell, w);
    const innerW = Math.max(1, w - m.left - m.right);
    const block = placeBlock(ctx, cell.paras || [], innerW);
    return { cell, m, w, innerW, block };
  });
  const heights = laid.map((l) => ({ from: l.cell.row, span: span(l.cell, 'r'), size: Math.max(l.cell.height | 0, l.block.height + l.m.top + l.m.bottom) }));
  // Row heights: the largest need among single-row cells, stored heights for spans.
  const rowH = new Array(rows).fill(0);
  for (const h of heights) if (h.span === 1) rowH[h.from] = Math.max(rowH[h.from], h.size);
  for (const h of heights) {
    if (h.span === 1) continue;
    let sum = gap * (h.span - 1);
    for (let r = h.from; r < h.from + h.span; r++) sum += rowH[r];
    if (sum < h.size) {
      const add = (h.size - sum) / h.span;
      for (let r = h.from; r < h.from + h.span; r++) rowH[r] += add;
    }
  }
  const rowY = [gap];
  for (let r = 0; r < rows; r++) rowY.push(rowY[r] + (rowH[r] || 500) + gap);
  const out = laid.map((l) => {
    const { cell, m } = l;
    const x = cx(cell.col);
    const y = rowY[cell.row];
    const h = rowY[cell.row + span(cell, 'r')] - gap - y;
    const free = h - m.top - m.bottom - l.block.height;
    let dy = 0;
    if (cell.vertAlign === 'CENTER') dy = Math.max(0, free / 2);
    else if (cell.vertAlign === 'BOTTOM') dy = Math.max(0, free);
    return { cell, x, y, w: l.w, h, inner: { x: x + m.left, y: y + m.top + dy, w: l.innerW }, block: l.block };
  });
  const width = colX[cols] + gap * (cols + 1);
  const height = rowY[rows];
  const tl = { width, height, colX, rowY, cells: out, headRows: headerRows(table, cells, rows),
    pageBreak: table.pageBreak || 'CELL', caption: null, box: { w: width, h: height, gridX: 0, gridY: 0 } };
  placeCaption(ctx, table.caption, tl);
  return tl;
}

// The caption beside the grid: above or below it across the grid's width
// (or its own stored width when wider), or at its side in its stored
// width, `gap` away from the grid.
function placeCaption(ctx, cap, tl) {
  if (!cap || !cap.paras || !cap.paras.length) return;
  const side = cap.side || 'BOTTOM';
  const gap = Math.max(0, cap.gap | 0);
  const across = side === 'TOP' || side === 'BOTTOM';
  const w = across ? Math.max(tl.width, cap.fullSize ? (cap.width | 0) : 0) : Math.max(1000, cap.width | 0);
  const block = placeBlock(ctx, cap.paras, w);
  const box = tl.box;
  if (side === 'TOP') {
    box.gridY = block.height + gap;
    tl.caption = { block, x: 0, y: 0, w };
    box.h = box.gridY + tl.height;
    box.w = Math.max(tl.width, w);
  } else if (side === 'BOTTOM') {
    tl.caption = { block, x: 0, y: tl.height + gap, w };
    box.h = tl.height + gap + block.height;
    box.w = Math.max(tl.width, w);
  } else if (side === 'LEFT') {
    box.gridX = w + gap;
    tl.caption = { block, x: 0, y: 0, w };
    box.w = box.gridX + tl.width;
    box.h = Math.max(tl.height, block.height);
  } else {
    tl.caption = { block, x: tl.width + gap, y: 0, w };
    box.w = tl.width + gap + w;
    box.h = Math.max(tl.height, block.height);
  }
}

/**
 * Height the first line of a paragraph laid out afresh leaves above its
 * text for the paragraph's floating tables placed from it with text above
 * and below: the lowest such table's bottom and outer margins. With
 * `square` tables the text would flow beside count too: without stored
 * line boxes to narrow the lines, the text goes below them rather than
 * under them.
 */
export function tablesAbove(units, square = false) {
  let room = 0;
  for (const u of units) {
    if (u.k !== 'obj' || !u.float || !u.table) continue;
    const p = u.place || {};
    const wrap = p.textWrap === 'TOP_AND_BOTTOM' || (square && p.textWrap === 'SQUARE');
    if (!wrap || (p.vertRelTo && p.vertRelTo !== 'PARA')) continue;
    const om = u.obj.table.outMargin || {};
    room = Math.max(room, (p.vertOffset | 0) + (om.top | 0) + u.h + (om.bottom | 0));
  }
  return Math.max(0, room);
}
