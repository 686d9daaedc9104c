// Table geometry: column and row boundaries from the cells' stored sizes
// (merged cells span several), rows grown where a cell's paragraphs need
// more height than stored, and each cell's paragraphs laid out in its box.

import { placeBlock } from './flow.js';

const MAX_GRID = 4096;

// Boundaries 0..n from spans: each item {from, span, size}. Known boundaries
// propagate along items; the rest are spread evenly between known ones.
function boundaries(n, items) {
  const b = new Array(n + 1).fill(NaN);
  b[0] = 0;
  for (let pass = 0; pass <= n; pass++) {
    let changed = false;
    for (const it of items) {
      const a = it.from; const z = it.from + it.span;
      if (z > n) continue;
      if (!Number.isNaN(b[a]) && Number.isNaN(b[z])) { b[z] = b[a] + it.size; changed = true; }
      else if (Number.isNaN(b[a]) && !Number.isNaN(b[z])) { b[a] = b[z] - it.size; changed = true; }
    }
    if (!changed) break;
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

/**
 * Lays out a table. Returns {width, height, colX, rowY, cells:[{cell, x, y,
 * w, h, inner:{x, y, w}, block}]} in HWPUNIT relative to the table's top
 * left; `block` is the placed paragraph block of the cell (see flow.js).
 */
export function layoutTable(ctx, table) {
  const rows = Math.min(MAX_GRID, Math.max(1, table.rows | 0));
  const cols = Math.min(MAX_GRID, Math.max(1, table.cols | 0));
  const cells = (table.cells || []).filter((c) => c.row < rows && c.col < cols);
  const span = (c, k) => Math.max(1, Math.min(k === 'r' ? rows - c.row : cols - c.col, (k === 'r' ? c.rowSpan : c.colSpan) | 0));
  const colX = boundaries(cols, cells.map((c) => ({ from: c.col, span: span(c, 'c'), size: c.width | 0 })));
  // Cell content first: a row grows to hold its tallest single-row cell.
  const laid = cells.map((cell) => {
    const m = cell.margin || { left: 141, right: 141, top: 141, bottom: 141 };
    const w = colX[cell.col + span(cell, 'c')] - colX[cell.col];
    const innerW = Math.max(1, w - (m.left | 0) - (m.right | 0));
    const block = placeBlock(ctx, cell.paras || [], innerW);
    return { cell, m, w, innerW, block };
  });
  const heights = laid.map((l) => ({ from: l.cell.row, span: span(l.cell, 'r'), size: Math.max(l.cell.height | 0, l.block.height + (l.m.top | 0) + (l.m.bottom | 0)) }));
  // Row heights: the largest need among single-row cells, stored heights for spans.
  const rowH = new Array(rows).fill(0);
  for (const h of heights) if (h.span === 1) rowH[h.from] = Math.max(rowH[h.from], h.size);
  for (const h of heights) {
    if (h.span === 1) continue;
    let sum = 0;
    for (let r = h.from; r < h.from + h.span; r++) sum += rowH[r];
    if (sum < h.size) {
      const add = (h.size - sum) / h.span;
      for (let r = h.from; r < h.from + h.span; r++) rowH[r] += add;
    }
  }
  const rowY = [0];
  for (let r = 0; r < rows; r++) rowY.push(rowY[r] + (rowH[r] || 500));
  const out = laid.map((l) => {
    const { cell, m } = l;
    const x = colX[cell.col];
    const y = rowY[cell.row];
    const h = rowY[cell.row + span(cell, 'r')] - y;
    const free = h - (m.top | 0) - (m.bottom | 0) - l.block.height;
    let dy = 0;
    if (cell.vertAlign === 'CENTER') dy = Math.max(0, free / 2);
    else if (cell.vertAlign === 'BOTTOM') dy = Math.max(0, free);
    return { cell, x, y, w: l.w, h, inner: { x: x + (m.left | 0), y: y + (m.top | 0) + dy, w: l.innerW }, block: l.block };
  });
  return { width: colX[cols], height: rowY[rows], colX, rowY, cells: out };
}
