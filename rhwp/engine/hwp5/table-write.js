// A table whose rows or columns were added or removed, rebuilt from the
// model: the TABLE record gets the new counts and cells per row, every cell
// gets its LIST_HEADER (patched from a stored cell's) and its paragraphs.
// The control header keeps its stored bytes except the size; captions and
// other records of the control stay as they were.

import { TAG, encodeRecord } from './records.js';
import { writeParaList } from './write-para.js';

export function rebuildTable(sink, node, table, level, depth) {
  const shift = level - node.rec.level;
  const head = node.rec.body.slice();
  const hv = new DataView(head.buffer);
  if (head.length >= 24) { hv.setUint32(16, table.width >>> 0, true); hv.setUint32(20, table.height >>> 0, true); }
  sink.raw(encodeRecord(TAG.CTRL_HEADER, level, head));
  const cells = table.cells.slice().sort((a, b) => a.row - b.row || a.col - b.col);
  const template = (cells.find((c) => c.src && c.src.listHeader) || {}).src?.listHeader?.body || defaultCellHeader();
  const cellOwners = new Set(node.lists.filter((o) => o.row !== undefined));
  let tableDone = false;
  for (let i = 0; i < node.items.length; i++) {
    const it = node.items[i];
    if (it.owner) {
      if (cellOwners.has(it.owner)) continue;
      writeParaList(sink, it.owner[it.key], it.owner.level + shift, { warnings: [] }, depth + 1);
      continue;
    }
    const next = node.items[i + 1];
    if (it.tag === TAG.LIST_HEADER && next && next.owner && cellOwners.has(next.owner)) continue;
    if (it.tag === TAG.TABLE && !tableDone) {
      tableDone = true;
      sink.raw(encodeRecord(TAG.TABLE, it.level + shift, tableBody(it.body, table, cells)));
      const cellLevel = it.level + shift;
      for (const cell of cells) {
        sink.raw(encodeRecord(TAG.LIST_HEADER, cellLevel, cellHeader((cell.src && cell.src.listHeader && cell.src.listHeader.body) || template, cell)));
        writeParaList(sink, cell.paras, cellLevel, { warnings: [] }, depth + 1);
      }
      continue;
    }
    sink.raw(it.raw, shift);
  }
}

function tableBody(old, table, cells) {
  const oldRows = new DataView(old.buffer, old.byteOffset, old.byteLength).getUint16(4, true);
  const tailStart = 18 + oldRows * 2;
  const tail = old.subarray(Math.min(old.length, tailStart));
  const out = new Uint8Array(18 + table.rows * 2 + tail.length);
  out.set(old.subarray(0, 18));
  const dv = new DataView(out.buffer);
  dv.setUint16(4, table.rows, true);
  dv.setUint16(6, table.cols, true);
  for (let r = 0; r < table.rows; r++) dv.setUint16(18 + r * 2, cells.filter((c) => c.row === r).length, true);
  out.set(tail, 18 + table.rows * 2);
  if (tail.length >= 2) dv.setUint16(18 + table.rows * 2, table.borderFill | 0, true);
  return out;
}

function defaultCellHeader() {
  const b = new Uint8Array(34);
  new DataView(b.buffer).setUint32(2, 1 << 21, true); // vertically centred
  return b;
}

function cellHeader(base, cell) {
  const b = base.slice();
  const dv = new DataView(b.buffer);
  dv.setUint16(0, cell.paras.length, true);
  dv.setUint16(8, cell.col, true);
  dv.setUint16(10, cell.row, true);
  dv.setUint16(12, cell.colSpan || 1, true);
  dv.setUint16(14, cell.rowSpan || 1, true);
  dv.setUint32(16, cell.width >>> 0, true);
  dv.setUint32(20, cell.height >>> 0, true);
  const m = cell.margin || { left: 141, right: 141, top: 141, bottom: 141 };
  dv.setUint16(24, m.left, true); dv.setUint16(26, m.right, true); dv.setUint16(28, m.top, true); dv.setUint16(30, m.bottom, true);
  dv.setUint16(32, cell.borderFill | 0, true);
  return b;
}
