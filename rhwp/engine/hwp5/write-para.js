// Model paragraphs back to BodyText records.
//
// A paragraph that was read and not changed is written from its stored
// records; only its "last in list" bit and, when it moved into a list of
// another depth, the levels are patched. A changed or new paragraph gets a
// new header, text, char-shape runs and line segments; its controls are
// written from their stored subtrees (with their own paragraph lists
// written the same way, recursively).

import { TAG, Writer, encodeRecord } from './records.js';
import { MAX_DEPTH } from './section.js';
import { noteControl } from './notes.js';
import { concatBytes } from '../shared/bytes.js';

const TEXT_CODES = { '\u00A0': 30, '\u2007': 31, '\u00AD': 24 };
const LAST_BIT = 0x80000000;

/** Sink for records: collects byte chunks, re-levelling by `shift` when needed. */
export class RecordSink {
  constructor() { this.parts = []; }

  raw(bytes, shift = 0) {
    this.parts.push(shift ? relevel(bytes, shift) : bytes);
  }

  rec(tag, level, body) { this.raw(encodeRecord(tag, level, body)); }

  bytes() { return concatBytes(this.parts); }
}

function relevel(raw, shift) {
  const out = raw.slice();
  const dv = new DataView(out.buffer);
  const h = dv.getUint32(0, true);
  const level = ((h >>> 10) & 0x3ff) + shift;
  dv.setUint32(0, ((h & ~(0x3ff << 10)) | ((level & 0x3ff) << 10)) >>> 0, true);
  return out;
}

/**
 * Writes a list of paragraphs at `level`.
 * @param {RecordSink} sink
 * @param {object[]} paras
 * @param {number} level
 * @param {{warnings: string[], build?: object}} ctx  `build` makes records for controls read from another format
 */
export function writeParaList(sink, paras, level, ctx, depth = 0) {
  if (depth > MAX_DEPTH) throw new Error('paragraphs nested too deep to save');
  paras.forEach((para, i) => writePara(sink, para, level, i === paras.length - 1, ctx, depth));
}

function writePara(sink, para, level, last, ctx, depth) {
  const src = para.src && para.src.headRec ? para.src : null;
  if (src && !para.changed) {
    const shift = level - src.level;
    let head = src.headRec.raw;
    if (src.header.last !== last) {
      head = head.slice();
      const off = bodyOffset(head);
      const dv = new DataView(head.buffer);
      const n = dv.getUint32(off, true);
      dv.setUint32(off, last ? (n | LAST_BIT) >>> 0 : (n & ~LAST_BIT) >>> 0, true);
    }
    sink.raw(head, shift);
    // A paragraph an edit moved stores where it now stands.
    const moved = para._laidSegs && para._laidSegs.length === para.lineSegs.length ? para._laidSegs : null;
    for (const item of src.order) {
      if (item.tag === TAG.PARA_LINE_SEG && moved && item.level === src.level + 1 && item.body.length === moved.length * 36) {
        sink.rec(TAG.PARA_LINE_SEG, level + 1, segBytes(moved));
      } else if (item.tag !== undefined) sink.raw(item.raw, shift);
      else writeCtrl(sink, item, level + 1, ctx, depth, null);
    }
    return;
  }
  writeChangedPara(sink, para, level, last, ctx, depth);
}

const bodyOffset = (raw) => ((raw[3] << 4) | (raw[2] >>> 4)) === 0xfff ? 8 : 4;

/** Text code units, char-shape runs and control runs of a paragraph from its model runs. */
export function encodeText(para, ctx) {
  const w = new Writer(64);
  const shapes = [];
  const ctrlRuns = [];
  let mask = 0;
  let n = 0;
  const shape = (cs) => {
    if (!shapes.length || shapes[shapes.length - 1].id !== cs) {
      if (shapes.length && shapes[shapes.length - 1].pos === n) shapes[shapes.length - 1].id = cs;
      else shapes.push({ pos: n, id: cs });
    }
  };
  const slot = (code, bytes12) => {
    w.u16(code);
    if (bytes12) w.bytes(bytes12); else w.zeros(12);
    w.u16(code);
    n += 8;
    mask |= 1 << code;
  };
  for (const run of para.runs) {
    // A conversion applies tracked deletions (the other format has no way to keep them here).
    if (run.deleted && ctx.build) continue;
    const cs = run.charShape | 0;
    if (run.type === 'text') {
      for (const ch of run.text) {
        shape(cs);
        if (ch === '\t') { slot(9, null); continue; }
        if (ch === '\n' || ch === '\r') { w.u16(10); n++; mask |= 1 << 10; continue; }
        const code = TEXT_CODES[ch];
        if (code) { w.u16(code); n++; mask |= 1 << code; continue; }
        for (let k = 0; k < ch.length; k++) { w.u16(ch.charCodeAt(k)); n++; }
      }
    } else if (run.type === 'tab') {
      shape(cs);
      slot(9, run.src && run.src.slot && run.src.slot.length === 16 ? run.src.slot.subarray(2, 14) : null);
    } else if (run.type === 'lineBreak') {
      shape(cs);
      w.u16(10); n++; mask |= 1 << 10;
    } else {
      const s = run.src || (run.table && run.table.src) || (run.pic && run.pic.src) || null;
      let stored = s && s.slot && s.slot.length === 16 ? s.slot : null;
      let node = s && s.node;
      if (!node && ctx.build) {
        const made = ctx.build.control(run);
        if (made) { node = made.node; stored = made.slot; }
      } else if (!node && !s && (run.note || run.autoNum)) {
        // A note (or its number) added while editing.
        const made = noteControl(run);
        if (made) { node = made.node; stored = made.slot; }
      }
      if (!stored) { ctx.warnings.push('a ' + (run.name || run.type) + ' could not be saved and was left out'); continue; }
      shape(cs);
      const code = new DataView(stored.buffer, stored.byteOffset, 16).getUint16(0, true);
      slot(code, stored.subarray(2, 14));
      if (node) ctrlRuns.push({ run, node });
    }
  }
  // The paragraph mark keeps the shape it had; a new paragraph's takes its last run's.
  const src = para.src && para.src.charRuns;
  const endShape = src && src.length && para.src.textLength
    ? shapeAtPos(src, para.src.textLength - 1)
    : (para.runs.length ? para.runs[para.runs.length - 1].charShape | 0 : 0);
  shape(endShape);
  w.u16(13); n++;
  return { text: w.done(), count: n, shapes, ctrlRuns, mask };
}

function shapeAtPos(runs, pos) {
  let id = runs[0].id;
  for (const r of runs) if (r.pos <= pos) id = r.id;
  return id;
}

function writeChangedPara(sink, para, level, last, ctx, depth) {
  const src = para.src && para.src.headRec ? para.src : null;
  const { text, count, shapes, ctrlRuns, mask } = encodeText(para, ctx);
  const segs = lineSegsFor(para, src);
  const keepRanges = src && src.textLength === count;
  const rangeRec = keepRanges ? src.own.find((r) => r.tag === TAG.PARA_RANGE_TAG) : null;
  const rangeCount = rangeRec ? Math.floor(rangeRec.body.length / 12) : 0;

  const h = new Writer(24);
  h.u32(((count & 0x7fffffff) | (last ? LAST_BIT : 0)) >>> 0);
  h.u32(mask);
  h.u16(para.paraShape | 0);
  h.u8(para.style | 0);
  const oldBreaks = src ? src.header.breaks & 3 : 0;
  h.u8(oldBreaks | (para.pageBreak ? 4 : 0) | (para.columnBreak ? 8 : 0));
  h.u16(shapes.length);
  h.u16(rangeCount);
  h.u16(segs.length);
  h.u32(src ? src.header.instanceId : 0);
  if (src) { if (src.headRec.body.length > 22) h.bytes(src.headRec.body.subarray(22)); } else if ((ctx.paraHeaderSize || 24) > 22) h.u16(0);
  sink.rec(TAG.PARA_HEADER, level, h.done());

  // One code unit (the paragraph end) is the shortest text; HWP omits the
  // text record for such paragraphs.
  if (count > 1) sink.rec(TAG.PARA_TEXT, level + 1, text);
  const cs = new Writer(shapes.length * 8);
  for (const s of shapes) cs.u32(s.pos).u32(s.id);
  sink.rec(TAG.PARA_CHAR_SHAPE, level + 1, cs.done());
  if (segs.length) sink.rec(TAG.PARA_LINE_SEG, level + 1, segBytes(segs));
  if (rangeRec) sink.raw(rangeRec.raw, level - src.level);
  // Records of unknown purpose stay with the paragraph.
  if (src) {
    for (const r of src.own) {
      if (r.level === src.level + 1 && [TAG.PARA_TEXT, TAG.PARA_CHAR_SHAPE, TAG.PARA_LINE_SEG, TAG.PARA_RANGE_TAG].includes(r.tag)) continue;
      sink.raw(r.raw, level - src.level);
    }
  }
  for (const { run, node } of ctrlRuns) writeCtrl(sink, node, level + 1, ctx, depth, run);
}

function segBytes(segs) {
  const ls = new Writer(segs.length * 36);
  for (const s of segs) {
    ls.u32(s.textpos).i32(s.vertpos).i32(s.vertsize).i32(s.textheight).i32(s.baseline).i32(s.spacing)
      .i32(s.horzpos).i32(s.horzsize).u32(s.flags >>> 0);
  }
  return ls.done();
}

// The lines the editor laid the paragraph out in (set for the save, see
// layout/segments.js); else stored line segments when the layout left some;
// else one line from the paragraph's first stored line.
function lineSegsFor(para, src) {
  if (para._laidSegs && para._laidSegs.length) return para._laidSegs;
  if (para.lineSegs && para.lineSegs.length) return para.lineSegs;
  const old = src && src.own.find((r) => r.tag === TAG.PARA_LINE_SEG);
  if (old && old.body.length >= 36) {
    const dv = new DataView(old.body.buffer, old.body.byteOffset, 36);
    return [{ textpos: 0, vertpos: dv.getInt32(4, true), vertsize: dv.getInt32(8, true), textheight: dv.getInt32(12, true),
      baseline: dv.getInt32(16, true), spacing: dv.getInt32(20, true), horzpos: dv.getInt32(24, true),
      horzsize: dv.getInt32(28, true), flags: dv.getUint32(32, true) }];
  }
  return [{ textpos: 0, vertpos: 0, vertsize: 1000, textheight: 1000, baseline: 850, spacing: 600, horzpos: 0, horzsize: 0, flags: 0x60000 }];
}

/**
 * Writes a control subtree at `level` (its CTRL_HEADER's level).
 * A table whose rows or columns changed is rebuilt from the model.
 */
export function writeCtrl(sink, node, level, ctx, depth, run) {
  const shift = level - node.rec.level;
  const owner = run || node.run;
  const table = owner && owner.type === 'table' ? owner.table : null;
  // A table is rebuilt from the model when its rows or columns changed, or
  // when its cells are no longer the objects read (undo restores copies).
  if (table && ctx.rebuildTable && (table.changed || !cellsAsRead(node, table))) { ctx.rebuildTable(sink, node, table, level, depth); return; }
  sink.raw(node.rec.raw, shift);
  const items = node.items;
  for (let i = 0; i < items.length; i++) {
    const it = items[i];
    if (it.tag !== undefined) {
      const next = items[i + 1];
      if (it.tag === TAG.LIST_HEADER && next && next.owner) {
        sink.raw(withCount(it.raw, next.owner[next.key].length), shift);
      } else sink.raw(it.raw, shift);
      continue;
    }
    writeParaList(sink, it.owner[it.key], it.owner.level + shift, ctx, depth + 1);
  }
}

function cellsAsRead(node, table) {
  const owners = node.lists.filter((o) => o.row !== undefined);
  return owners.length === table.cells.length && owners.every((o) => table.cells.includes(o));
}

// A LIST_HEADER with its paragraph count set (unchanged bytes when equal).
function withCount(raw, count) {
  const off = bodyOffset(raw);
  const dv = new DataView(raw.buffer, raw.byteOffset, raw.byteLength);
  if (dv.getUint16(off, true) === count) return raw;
  const out = raw.slice();
  new DataView(out.buffer).setUint16(off, count, true);
  return out;
}
