// Inserting and deleting table rows and columns. Merged cells that span the
// place grow or shrink; new cells copy the size, border and margins of the
// neighbouring cell and get one empty paragraph in its first paragraph's
// shapes. The table is marked changed so the writer rebuilds it.

import { createPara, textRun } from '../model.js';

const MAX_CELLS = 100000;

function emptyCellLike(ref, row, col) {
  const p0 = ref.paras && ref.paras[0];
  const cs = p0 ? ((p0.runs.find((r) => r.type === 'text') || {}).charShape | 0) : 0;
  const para = createPara({ paraShape: p0 ? p0.paraShape : 0, style: p0 ? p0.style : 0, runs: [textRun(cs, '')], changed: true });
  return {
    row, col, rowSpan: 1, colSpan: 1, width: ref.width, height: ref.height,
    margin: ref.margin ? { ...ref.margin } : { left: 141, right: 141, top: 141, bottom: 141 },
    borderFill: ref.borderFill, vertAlign: ref.vertAlign || 'CENTER', header: false, paras: [para], src: null,
  };
}

function sortCells(t) {
  t.cells.sort((a, b) => a.row - b.row || a.col - b.col);
}

/** The cell covering (row, col), or null. */
export function cellAt(t, row, col) {
  return t.cells.find((c) => row >= c.row && row < c.row + (c.rowSpan || 1) && col >= c.col && col < c.col + (c.colSpan || 1)) || null;
}

/**
 * Inserts a row before row index `at` (0..rows), modelled on row `like`.
 * Returns the new cells.
 */
export function insertRow(t, at, like) {
  if (t.cells.length + t.cols > MAX_CELLS) throw new Error('The table is too large.');
  const added = [];
  for (const c of t.cells) {
    if (c.row >= at) c.row += 1;
    else if (c.row + (c.rowSpan || 1) > at) c.rowSpan = (c.rowSpan || 1) + 1;
  }
  for (let col = 0; col < t.cols;) {
    const spanning = t.cells.find((c) => c.row < at && c.row + (c.rowSpan || 1) > at && col >= c.col && col < c.col + (c.colSpan || 1));
    if (spanning) { col = spanning.col + (spanning.colSpan || 1); continue; }
    const ref = cellAt(t, like >= at ? like + 1 : like, col) || t.cells[0];
    const cell = emptyCellLike(ref, at, col);
    const span = ref && ref.col === col ? ref.colSpan || 1 : 1;
    cell.colSpan = Math.min(span, t.cols - col);
    cell.width = ref.width;
    cell.height = Math.min(ref.height, 2000) || 1000;
    added.push(cell);
    col += cell.colSpan;
  }
  t.cells.push(...added);
  t.rows += 1;
  if (t.height) t.height += added.length ? added[0].height : 0;
  sortCells(t);
  t.changed = true;
  return added;
}

/** Deletes row `at`; false when it is the table's only row. */
export function deleteRow(t, at) {
  if (t.rows <= 1) return false;
  const removed = [];
  t.cells = t.cells.filter((c) => {
    const span = c.rowSpan || 1;
    if (c.row === at && span === 1) { removed.push(c); return false; }
    return true;
  });
  for (const c of t.cells) {
    const span = c.rowSpan || 1;
    if (c.row > at) c.row -= 1;
    else if (c.row <= at && c.row + span > at) c.rowSpan = span - 1;
  }
  t.rows -= 1;
  if (t.height && removed.length) t.height = Math.max(0, t.height - removed[0].height);
  sortCells(t);
  t.changed = true;
  return true;
}

/** Inserts a column before column index `at`, modelled on column `like`. */
export function insertCol(t, at, like) {
  if (t.cells.length + t.rows > MAX_CELLS) throw new Error('The table is too large.');
  const added = [];
  for (const c of t.cells) {
    if (c.col >= at) c.col += 1;
    else if (c.col + (c.colSpan || 1) > at) c.colSpan = (c.colSpan || 1) + 1;
  }
  let width = 0;
  for (let row = 0; row < t.rows;) {
    const spanning = t.cells.find((c) => c.col < at && c.col + (c.colSpan || 1) > at && row >= c.row && row < c.row + (c.rowSpan || 1));
    if (spanning) {
      spanning.width += width || 0;
      row = spanning.row + (spanning.rowSpan || 1);
      continue;
    }
    const ref = cellAt(t, row, like >= at ? like + 1 : like) || t.cells[0];
    const cell = emptyCellLike(ref, row, at);
    cell.rowSpan = ref && ref.row === row ? Math.min(ref.rowSpan || 1, t.rows - row) : 1;
    cell.width = (ref.colSpan || 1) > 1 ? Math.round(ref.width / ref.colSpan) : ref.width;
    cell.height = ref.height;
    width = cell.width;
    added.push(cell);
    row += cell.rowSpan;
  }
  t.cells.push(...added);
  t.cols += 1;
  if (t.width) t.width += width;
  sortCells(t);
  t.changed = true;
  return added;
}

/** Deletes column `at`; false when it is the table's only column. */
export function deleteCol(t, at) {
  if (t.cols <= 1) return false;
  let width = 0;
  t.cells = t.cells.filter((c) => {
    if (c.col === at && (c.colSpan || 1) === 1) { width = c.width; return false; }
    return true;
  });
  for (const c of t.cells) {
    const span = c.colSpan || 1;
    if (c.col > at) c.col -= 1;
    else if (c.col <= at && c.col + span > at) { c.colSpan = span - 1; c.width = Math.max(100, c.width - width); }
  }
  t.cols -= 1;
  if (t.width) t.width = Math.max(0, t.width - width);
  sortCells(t);
  t.changed = true;
  return true;
}
