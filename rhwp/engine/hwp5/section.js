// BodyText/SectionN records into model paragraphs.
//
// A paragraph is a PARA_HEADER at level L with its text, char-shape runs,
// line segments and range tags at L+1, and one CTRL_HEADER subtree per
// extended control character in its text. A control's subtree may hold
// paragraph lists (table cells, headers, footers, notes, text boxes): a
// LIST_HEADER at level M followed by PARA_HEADERs at level M.
//
// Every paragraph keeps `src` = {header, own: records at L+1 that are not
// controls, ctrls: [node]}; a control node is {rec, items: [rec | {owner, key}]}
// where {owner, key} names the array of paragraphs the writer reads at save
// time (a table cell's, a header's, or a list only this node knows).

import { createPara, textRun } from '../model.js';
import { Reader, TAG, ctrlName } from './records.js';

// Characters taking one code unit; the others take eight (the control
// code, twelve bytes of data or a control id, the code again).
const CHAR_CONTROLS = new Set([0, 10, 13, 24, 25, 26, 27, 28, 29, 30, 31]);
const INLINE_CONTROLS = new Set([4, 5, 6, 7, 8, 9, 19, 20]);
const SPECIAL_TEXT = { 24: '\u00AD', 30: '\u00A0', 31: '\u2007' };
// Paragraph lists and controls inside one another: a table in a cell takes
// two levels, so 32 nested tables (the bound the layout keeps) fit.
export const MAX_DEPTH = 72;
// Tables deeper than this keep their records as stored, not shown.
const MAX_TABLE_NESTING = 32;

export class SectionError extends Error {
  constructor(message) { super(message); this.name = 'SectionError'; }
}

/** Reads a paragraph header body. */
export function parseParaHeader(body) {
  const r = new Reader(body);
  const nChars = r.u32();
  return {
    nChars: nChars & 0x7fffffff, last: !!(nChars & 0x80000000), ctrlMask: r.u32(), paraShape: r.u16(),
    style: r.u8(), breaks: r.u8(), charShapeCount: r.u16(), rangeTagCount: r.u16(), lineSegCount: r.u16(),
    instanceId: r.u32(),
  };
}

export function parseLineSegs(body) {
  const segs = [];
  const r = new Reader(body);
  for (let i = 0; i + 36 <= body.length; i += 36) {
    segs.push({ textpos: r.u32(), vertpos: r.i32(), vertsize: r.i32(), textheight: r.i32(), baseline: r.i32(),
      spacing: r.i32(), horzpos: r.i32(), horzsize: r.i32(), flags: r.u32() });
  }
  return segs;
}

function parseCharRuns(body) {
  const out = [];
  const r = new Reader(body);
  for (let i = 0; i + 8 <= body.length; i += 8) out.push({ pos: r.u32(), id: r.u32() });
  return out;
}

/**
 * Parses the paragraph list starting at recs[i] (a PARA_HEADER at `level`).
 * @returns {{paras: object[], next: number}}
 */
export function parseParaList(recs, i, level, ctx, depth) {
  if (depth > MAX_DEPTH) throw new SectionError('controls nested too deep');
  const paras = [];
  while (i < recs.length && recs[i].tag === TAG.PARA_HEADER && recs[i].level === level) {
    const { para, next } = parsePara(recs, i, ctx, depth);
    paras.push(para);
    i = next;
  }
  return { paras, next: i };
}

function parsePara(recs, i, ctx, depth) {
  const headRec = recs[i];
  const L = headRec.level;
  const header = parseParaHeader(headRec.body);
  const own = [];
  const ctrls = [];
  const order = []; // own records and control nodes as stored
  let text = null;
  let charRuns = [];
  let lineSegs = [];
  let j = i + 1;
  while (j < recs.length && recs[j].level > L) {
    const rec = recs[j];
    if (rec.level === L + 1 && rec.tag === TAG.CTRL_HEADER) {
      const { node, next } = parseCtrl(recs, j, ctx, depth + 1);
      ctrls.push(node);
      order.push(node);
      j = next;
      continue;
    }
    if (rec.level === L + 1) {
      if (rec.tag === TAG.PARA_TEXT) text = rec.body;
      else if (rec.tag === TAG.PARA_CHAR_SHAPE) charRuns = parseCharRuns(rec.body);
      else if (rec.tag === TAG.PARA_LINE_SEG) lineSegs = parseLineSegs(rec.body);
    }
    own.push(rec);
    order.push(rec);
    j++;
  }
  const para = createPara({
    paraShape: header.paraShape, style: header.style,
    pageBreak: !!(header.breaks & 4), columnBreak: !!(header.breaks & 8),
    lineSegs,
    src: { header, headRec, own, ctrls, order, charRuns, level: L, textLength: text ? text.length >> 1 : 0 },
  });
  if (header.instanceId) para.id = String(header.instanceId);
  para.runs = buildRuns(text, charRuns, ctrls, ctx, para);
  return { para, next: j };
}

function parseCtrl(recs, i, ctx, depth) {
  if (depth > MAX_DEPTH) throw new SectionError('controls nested too deep');
  const rec = recs[i];
  const L = rec.level;
  const id = ctrlName(new Reader(rec.body).u32());
  const items = [];
  const lists = [];
  const table = id === 'tbl ';
  const flat = table && (ctx.tableDepth | 0) >= MAX_TABLE_NESTING;
  if (flat && !ctx.deepTables) {
    ctx.deepTables = true;
    ctx.warnings.push('tables nested too deep: the innermost are kept but not shown');
  }
  if (table) ctx.tableDepth = (ctx.tableDepth | 0) + 1;
  let j = i + 1;
  while (j < recs.length && recs[j].level > L) {
    const r = recs[j];
    if (r.tag === TAG.PARA_HEADER && !flat) {
      const { paras, next } = parseParaList(recs, j, r.level, ctx, depth + 1);
      const owner = { paras, listHeader: findListHeader(items), level: r.level };
      items.push({ owner, key: 'paras' });
      lists.push(owner);
      j = next;
      continue;
    }
    items.push(r);
    j++;
  }
  if (table) ctx.tableDepth -= 1;
  return { node: { id, rec, items, lists, flat }, next: j };
}

// The LIST_HEADER just before a paragraph list, if any.
function findListHeader(items) {
  const last = items[items.length - 1];
  return last && last.tag === TAG.LIST_HEADER ? last : null;
}

function buildRuns(text, charRuns, ctrls, ctx, para) {
  const runs = [];
  let runIdx = 0;
  const shapeAt = (pos) => {
    while (runIdx + 1 < charRuns.length && charRuns[runIdx + 1].pos <= pos) runIdx++;
    return charRuns.length ? charRuns[runIdx].id : 0;
  };
  let cur = null;
  const addText = (s, cs) => {
    if (cur && cur.charShape === cs) cur.text += s;
    else { cur = textRun(cs, s); runs.push(cur); }
  };
  let ctrlIdx = 0;
  if (text) {
    const n = text.length >> 1;
    const dv = new DataView(text.buffer, text.byteOffset, text.byteLength);
    for (let p = 0; p < n;) {
      const c = dv.getUint16(p * 2, true);
      const cs = shapeAt(p);
      if (c >= 32) {
        addText(String.fromCharCode(c), cs);
        p++;
        continue;
      }
      if (CHAR_CONTROLS.has(c)) {
        if (c === 10) { runs.push({ type: 'lineBreak', charShape: cs }); cur = null; } else if (SPECIAL_TEXT[c]) addText(SPECIAL_TEXT[c], cs);
        p++;
        continue;
      }
      const slot = text.subarray(p * 2, Math.min(text.length, p * 2 + 16));
      if (INLINE_CONTROLS.has(c)) {
        const name = c === 4 ? 'fieldEnd' : c === 8 ? 'titleMark' : 'inline' + c;
        runs.push(c === 9 ? { type: 'tab', charShape: cs, src: { slot } } : { type: 'ctrl', charShape: cs, name, src: { slot } });
      } else {
        const node = ctrls[ctrlIdx++];
        runs.push(ctrlRun(node, slot, cs, ctx, para));
      }
      cur = null;
      p += 8;
    }
  }
  if (!runs.length || !runs.some((r) => r.type === 'text')) {
    if (!runs.length || runs[runs.length - 1].type !== 'text') runs.push(textRun(charRuns.length ? charRuns[charRuns.length - 1].id : 0, ''));
  }
  // Controls the text did not place (damaged counts) stay with the paragraph.
  for (; ctrlIdx < ctrls.length; ctrlIdx++) runs.push(ctrlRun(ctrls[ctrlIdx], null, 0, ctx, para));
  return runs;
}

function ctrlRun(node, slot, cs, ctx, para) {
  if (!node) {
    ctx.warnings.push('a control character without its control record');
    return { type: 'ctrl', charShape: cs, name: 'missing', src: { slot, node: null } };
  }
  const src = { slot, node };
  if (node.id === 'tbl ' && !node.flat) {
    const table = ctx.table(node);
    if (table) return (node.run = { type: 'table', charShape: cs, table: Object.assign(table, { src }) });
  }
  if (node.id === 'gso ') {
    const pic = ctx.picture(node);
    if (pic) return { type: 'picture', charShape: cs, pic: Object.assign(pic, { src }) };
  }
  const run = { type: 'ctrl', charShape: cs, name: ctrlRunName(node), src };
  const object = ctx.embedded ? ctx.embedded(node) : null;
  if (object) run.object = object;
  ctx.control(node, run, para);
  return run;
}

// Control runs are named as the XML format names the same element, so the
// rest of the engine sees one vocabulary whatever the document's format.
const CTRL_NAMES = { secd: 'secPr', cold: 'colPr', head: 'header', foot: 'footer', pgnp: 'pageNum', fn: 'footNote',
  en: 'endNote', eqed: 'equation', atno: 'autoNum', nwno: 'newNum', pghd: 'pageHiding', pgct: 'pageNumCtrl', bokm: 'bookmark',
  tcmt: 'hiddenComment', idxm: 'indexmark', tdut: 'dutmal', tcps: 'compose', form: 'formObject' };
const SHAPE_NAMES = { $rec: 'rect', $lin: 'line', $ell: 'ellipse', $arc: 'arc', $pol: 'polygon', $cur: 'curve', $con: 'container',
  $ole: 'ole', $pic: 'pic' };

function ctrlRunName(node) {
  const id = node.id.trim();
  if (id.startsWith('%')) return 'fieldBegin';
  if (id === 'gso') {
    const comp = node.items.find((it) => it.tag === TAG.SHAPE_COMPONENT);
    const kind = comp && comp.body.length >= 4 ? ctrlName(new Reader(comp.body).u32()) : '';
    return SHAPE_NAMES[kind] || 'gso';
  }
  return CTRL_NAMES[id] || id;
}
