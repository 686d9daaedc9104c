// A new .hwp file from a model read from another format (HWPX): text,
// character and paragraph shapes, fonts, tables, pictures, page setup,
// headers and footers, page numbers, footnotes and endnotes, automatic
// numbers and drawing objects with their text boxes. Controls outside that
// set are left out (conversionLosses lists them before the user agrees).

import { paraText, walkParas } from '../model.js';
import { writeCfb } from '../shared/cfb.js';
import { deflateRaw } from './deflate.js';
import { TAG, Writer, encodeRecord, ctrlId, colorRef } from './records.js';
import { LINE_TYPES, LINE_WIDTHS_MM } from './docinfo.js';
import { buildDocInfo } from './build-docinfo.js';
import { RecordSink, writeParaList } from './write-para.js';
import { TEXT_WRAP, VERT_REL, HORZ_REL, VERT_ALIGN, HORZ_ALIGN, APPLY_TO, PAGE_NUM_POS, NUM_FORMATS, COLUMN_TYPES, CAPTION_SIDES } from './objects.js';
import { SIGNATURE } from './header.js';
import { noteShapeBody, noteControl } from './notes.js';
import { noteShape } from '../note-shapes.js';
import { shapeNode, buildable } from './shapes-build.js';

const VERSION = 0x05000304;

const mk = (tag, level, body) => ({ tag, level, body, raw: encodeRecord(tag, level, body) });
const idx = (list, v, d = 0) => { const i = list.indexOf(v); return i < 0 ? d : i; };

function slotFor(code, name) {
  const w = new Writer(16);
  w.u16(code).u32(ctrlId(name)).zeros(8).u16(code);
  return w.done();
}

function objectProps(pos, kind) {
  const p = pos || {};
  return ((p.treatAsChar ? 1 : 0) | (idx(VERT_REL, p.vertRelTo, 2) << 3) | (idx(VERT_ALIGN, p.vertAlign) << 5)
    | (idx(HORZ_REL, p.horzRelTo, 2) << 8) | (idx(HORZ_ALIGN, p.horzAlign) << 10) | (1 << 13) | (4 << 15) | (2 << 18)
    | (idx(TEXT_WRAP, p.textWrap, 1) << 21) | (kind << 26)) >>> 0;
}

function commonBody(name, obj, kind) {
  const m = obj.outMargin || { left: 0, right: 0, top: 0, bottom: 0 };
  const pos = obj.pos || {};
  return new Writer(48).u32(ctrlId(name)).u32(objectProps(pos, kind)).i32(pos.vertOffset | 0).i32(pos.horzOffset | 0)
    .u32(obj.width >>> 0).u32(obj.height >>> 0).i32(0).i16(m.left | 0).i16(m.right | 0).i16(m.top | 0).i16(m.bottom | 0)
    .u32(0).i32(0).u16(0).done();
}


// What the first page leaves off and where page borders and fills show, as the section definition's flags.
function sectionProps(section) {
  const h = section.hideFirst || {};
  const show = section.pageBorderShow || {};
  return (h.header ? 1 : 0) | (h.footer ? 2 : 0) | (h.masterPage ? 4 : 0) | (h.pageNumber ? 0x20 : 0)
    | (show.border === 'HIDE_FIRST' ? 8 : 0) | (show.fill === 'HIDE_FIRST' ? 0x10 : 0)
    | (show.border === 'SHOW_FIRST' ? 0x100 : 0) | (show.fill === 'SHOW_FIRST' ? 0x200 : 0);
}

function pageBorderBody(e) {
  if (!e) return new Writer(14).u32(1).u16(1417).u16(1417).u16(1417).u16(1417).u16(1).done();
  const o = e.offset || {};
  const props = (e.textBorder === 'PAPER' ? 1 : 0) | (e.headerInside ? 2 : 0) | (e.footerInside ? 4 : 0)
    | (Math.max(0, ['PAPER', 'PAGE', 'BORDER'].indexOf(e.fillArea)) << 3);
  return new Writer(14).u32(props).u16(o.left | 0).u16(o.right | 0).u16(o.top | 0).u16(o.bottom | 0).u16(e.borderFill | 0).done();
}

// A master page's list header: paragraph count, text area width and height.
function masterListHeader(mp) {
  return new Writer(34).u16((mp.paras || []).length).u32(0).u16(0).u32(mp.textWidth >>> 0).u32(mp.textHeight >>> 0).zeros(18).done();
}

// The definition's master pages in their stored order (both, even, odd) and
// the flags naming which of them it holds.
function sectionMasters(section) {
  const list = [];
  let flags = 0;
  ['BOTH', 'EVEN', 'ODD'].forEach((type, i) => {
    const mp = (section.masterPages || []).find((m) => m.type === type);
    if (mp) { list.push(mp); flags |= 1 << (29 + i); }
  });
  return { list, flags: flags >>> 0 };
}

function sectionDefNode(section) {
  const masters = sectionMasters(section);
  const body = new Writer(40).u32(ctrlId('secd')).u32((sectionProps(section) | masters.flags) >>> 0).u16(1134).u16(0).u16(0).u32(8000).u16(0)
    .u16(section.startPageNumber | 0).u16(0).u16(0).u16(0).u16(0).zeros(6).done();
  const p = section.page;
  const m = p.margin;
  const portrait = p.landscape ? [Math.min(p.width, p.height), Math.max(p.width, p.height)] : [p.width, p.height];
  const pageDef = new Writer(40).u32(portrait[0]).u32(portrait[1]).u32(m.left).u32(m.right).u32(m.top).u32(m.bottom)
    .u32(m.header).u32(m.footer).u32(m.gutter | 0).u32(p.landscape ? 1 : 0).done();
  const pbf = ['BOTH', 'EVEN', 'ODD'].map((t) => pageBorderBody((section.pageBorders || []).find((e) => e.type === t)));
  const node = {
    id: 'secd', rec: mk(TAG.CTRL_HEADER, 0, body), lists: [],
    items: [mk(TAG.PAGE_DEF, 1, pageDef), mk(TAG.FOOTNOTE_SHAPE, 1, noteShapeBody(noteShape(section, 'footNote'), 'footNote')),
      mk(TAG.FOOTNOTE_SHAPE, 1, noteShapeBody(noteShape(section, 'endNote'), 'endNote')), mk(TAG.PAGE_BORDER_FILL, 1, pbf[0]),
      mk(TAG.PAGE_BORDER_FILL, 1, pbf[1]), mk(TAG.PAGE_BORDER_FILL, 1, pbf[2])],
  };
  for (const mp of masters.list) {
    const owner = { paras: mp.paras || [], level: 1 };
    node.items.push(mk(TAG.LIST_HEADER, 1, masterListHeader(mp)), { owner, key: 'paras' });
    node.lists.push(owner);
  }
  return node;
}

function lineWidthIndex(width) {
  const mm = ((width || 0) * 25.4) / 7200;
  let best = 0;
  LINE_WIDTHS_MM.forEach((w, i) => { if (Math.abs(w - mm) < Math.abs(LINE_WIDTHS_MM[best] - mm)) best = i; });
  return best;
}

// Column definition with its direction and separator line (widths written
// as equal: the common gap stands for all).
function columnsNode(cols) {
  const c = cols || { count: 1, gap: 0, type: 'NEWSPAPER' };
  const layout = Math.max(0, ['LEFT', 'RIGHT', 'MIRROR'].indexOf(c.layout || 'LEFT'));
  const line = c.line && c.line.type && c.line.type !== 'NONE' ? c.line : null;
  const body = new Writer(18).u32(ctrlId('cold')).u16((idx(COLUMN_TYPES, c.type) | (Math.min(255, c.count | 0 || 1) << 2) | (layout << 10) | 0x1000))
    .u16(c.gap | 0).u16(0).u8(line ? Math.max(0, LINE_TYPES.indexOf(line.type)) : 0).u8(line ? lineWidthIndex(line.width) : 0)
    .u32(line ? colorRef(line.color || '#000000') : 0).zeros(2).done();
  return { id: 'cold', rec: mk(TAG.CTRL_HEADER, 0, body), items: [], lists: [] };
}

function headerFooterNode(name, hf) {
  const body = new Writer(8).u32(ctrlId(name)).u32(idx(APPLY_TO, hf.applyTo)).done();
  const lh = new Writer(26).u16(hf.paras.length).u32(0).u16(0).u32(hf.textWidth >>> 0).u32(hf.textHeight >>> 0).zeros(10).done();
  const owner = { paras: hf.paras, level: 1 };
  return { id: name, rec: mk(TAG.CTRL_HEADER, 0, body), items: [mk(TAG.LIST_HEADER, 1, lh), { owner, key: 'paras' }], lists: [owner] };
}

function pageNumberNode(pn) {
  const side = pn.sideChar ? pn.sideChar.charCodeAt(0) : 0x2d;
  const body = new Writer(16).u32(ctrlId('pgnp')).u32((idx(NUM_FORMATS, pn.format) | (idx(PAGE_NUM_POS, pn.pos, 5) << 8)) >>> 0)
    .u16(0).u16(0).u16(0).u16(side).done();
  return { id: 'pgnp', rec: mk(TAG.CTRL_HEADER, 0, body), items: [], lists: [] };
}

function tableNode(table) {
  const cells = table.cells.slice().sort((a, b) => a.row - b.row || a.col - b.col);
  const m = table.inMargin || { left: 510, right: 510, top: 141, bottom: 141 };
  const split = Math.max(0, ['NONE', 'CELL', 'TABLE'].indexOf(table.pageBreak || 'TABLE'));
  const tb = new Writer(32).u32(split | (table.repeatHeader ? 4 : 0)).u16(table.rows).u16(table.cols).u16(table.cellSpacing | 0)
    .u16(m.left).u16(m.right).u16(m.top).u16(m.bottom);
  for (let r = 0; r < table.rows; r++) tb.u16(cells.filter((c) => c.row === r).length);
  tb.u16(table.borderFill | 0).u16(0);
  const items = [];
  const lists = [];
  const cap = table.caption;
  if (cap && cap.paras && cap.paras.length) {
    // The caption's list comes before the table record: count and list
    // properties, then side (bits 0-1) and full width (bit 2), width, gap
    // and widest text.
    const side = Math.max(0, CAPTION_SIDES.indexOf(cap.side || 'BOTTOM'));
    const lh = new Writer(22).u16(cap.paras.length).u32(0).u16(0).u32(side | (cap.fullSize ? 4 : 0))
      .u32(cap.width >>> 0).u16(cap.gap | 0).u32((cap.lastWidth || table.width) >>> 0).done();
    const owner = { paras: cap.paras, level: 1 };
    items.push(mk(TAG.LIST_HEADER, 1, lh), { owner, key: 'paras' });
    lists.push(owner);
  }
  items.push(mk(TAG.TABLE, 1, tb.done()));
  for (const cell of cells) {
    const cm = cell.margin || m;
    const va = { TOP: 0, CENTER: 1, BOTTOM: 2 }[cell.vertAlign] ?? 1;
    // Bit 16 of the list's properties read as the 32-bit word after the
    // 32-bit count (bit 0 of the u16 written here) marks margins of the
    // cell's own.
    const own = ['left', 'right', 'top', 'bottom'].some((k) => (cm[k] | 0) !== (m[k] | 0)) ? 1 : 0;
    const lh = new Writer(38).u16(cell.paras.length).u32((va << 21) >>> 0).u16(own).u16(cell.col).u16(cell.row)
      .u16(cell.colSpan || 1).u16(cell.rowSpan || 1).u32(cell.width >>> 0).u32(cell.height >>> 0)
      .u16(cm.left).u16(cm.right).u16(cm.top).u16(cm.bottom).u16(cell.borderFill | 0).u32(cell.width >>> 0).done();
    const owner = { paras: cell.paras, level: 1 };
    items.push(mk(TAG.LIST_HEADER, 1, lh), { owner, key: 'paras' });
    lists.push(owner);
  }
  return { id: 'tbl ', rec: mk(TAG.CTRL_HEADER, 0, commonBody('tbl ', table, 2)), items, lists };
}

function pictureNode(pic, binIndex) {
  const w = pic.width >>> 0;
  const h = pic.height >>> 0;
  const comp = new Writer(196).u32(ctrlId('$pic')).u32(ctrlId('$pic')).i32(0).i32(0).u16(0).u16(1)
    .u32(w).u32(h).u32(w).u32(h).u32(0).u16(0).i32(w >> 1).i32(h >> 1).u16(1);
  const identity = () => { for (const v of [1, 0, 0, 0, 1, 0]) { const b = new Uint8Array(8); new DataView(b.buffer).setFloat64(0, v, true); comp.bytes(b); } };
  identity(); identity(); identity();
  const ow = pic.orgWidth || w;
  const oh = pic.orgHeight || h;
  const crop = pic.crop || { left: 0, top: 0, right: 0, bottom: 0 };
  const pr = new Writer(73).u32(0).i32(0).u32(0)
    .i32(0).i32(0).i32(w).i32(0).i32(w).i32(h).i32(0).i32(h)
    .i32(crop.left | 0).i32(crop.top | 0).i32(ow - (crop.right | 0)).i32(oh - (crop.bottom | 0))
    .zeros(8).u8(0).u8(0).u8(0).u16(binIndex).done();
  return {
    id: 'gso ', rec: mk(TAG.CTRL_HEADER, 0, commonBody('gso ', pic, 1)), lists: [],
    items: [mk(TAG.SHAPE_COMPONENT, 1, comp.done()), mk(TAG.SHAPE_COMPONENT_PICTURE, 2, pr)],
  };
}

// Makes control records for runs that came from another format.
function controlBuilder(doc, binIndex, warnings) {
  const b = {
    section: null, headerIndex: 0, footerIndex: 0,
    control(run) {
      const s = b.section;
      if (run.type === 'table') return { node: tableNode(run.table), slot: slotFor(11, 'tbl ') };
      if (run.type === 'picture') {
        const id = binIndex.get(run.pic.binId);
        if (!id) { warnings.push('a picture without its image was left out'); return null; }
        return { node: pictureNode(run.pic, id), slot: slotFor(11, 'gso ') };
      }
      switch (run.name) {
        case 'secPr': return { node: sectionDefNode(s), slot: slotFor(2, 'secd') };
        case 'colPr': return { node: columnsNode(run.columns || s.columns), slot: slotFor(2, 'cold') };
        case 'header': { const hf = s.headers[b.headerIndex++]; return hf ? { node: headerFooterNode('head', hf), slot: slotFor(16, 'head') } : null; }
        case 'footer': { const hf = s.footers[b.footerIndex++]; return hf ? { node: headerFooterNode('foot', hf), slot: slotFor(16, 'foot') } : null; }
        case 'pageNum': { const pn = run.pageNumber || s.pageNumber; return pn ? { node: pageNumberNode(pn), slot: slotFor(21, 'pgnp') } : null; }
        case 'footNote': case 'endNote': {
          if (!run.note) return null;
          // The format stores every note's decoration; a note that left it to its section gets the section's.
          const sh = noteShape(s, run.note.kind);
          return noteControl({ note: { ...run.note, prefix: run.note.prefix ?? sh.prefix, suffix: run.note.suffix ?? sh.suffix } });
        }
        case 'autoNum': return noteControl(run);
        default:
          if (run.shape && !run.object && buildable(run.shape, (id) => binIndex.has(id))) {
            return { node: shapeNode(run.shape, (sh) => commonBody('gso ', sh, 1), binIndex), slot: slotFor(11, 'gso ') };
          }
          return null;
      }
    },
  };
  return b;
}

function fileHeader() {
  const b = new Uint8Array(256);
  for (let i = 0; i < SIGNATURE.length; i++) b[i] = SIGNATURE.charCodeAt(i);
  const dv = new DataView(b.buffer);
  dv.setUint32(32, VERSION, true);
  dv.setUint32(36, 1, true); // compressed
  return b;
}

/**
 * @param {import('../model.js').Doc} doc
 * @param {{warnings?: string[]}} [opts]
 * @returns {Uint8Array}
 */
export function buildHwp(doc, opts = {}) {
  const warnings = opts.warnings || [];
  const binIds = [...doc.binData.keys()];
  const binIndex = new Map(binIds.map((k, i) => [k, i + 1]));
  const build = controlBuilder(doc, binIndex, warnings);
  const ctx = { warnings, build, paraHeaderSize: 24 };
  const streams = [{ path: 'FileHeader', bytes: fileHeader() }];
  streams.push({ path: 'DocInfo', bytes: deflateRaw(buildDocInfo(doc, { binIds, sections: doc.sections.length })) });
  doc.sections.forEach((section, i) => {
    build.section = section;
    build.headerIndex = 0;
    build.footerIndex = 0;
    let paras = section.paras.length ? section.paras : [];
    const first = paras[0];
    const has = (name) => first && first.runs.some((r) => r.type === 'ctrl' && r.name === name);
    // Every section starts with its definition and column controls.
    if (!first || !has('secPr')) {
      const lead = [{ type: 'ctrl', name: 'secPr', charShape: 0 }, { type: 'ctrl', name: 'colPr', charShape: 0 }];
      const copy = first ? { ...first, runs: [...lead, ...first.runs], src: null, changed: true } : { runs: lead, paraShape: 0, style: 0, lineSegs: [], changed: true };
      paras = [copy, ...paras.slice(1)];
    }
    const sink = new RecordSink();
    // The copies keep the segments the layout gave the paragraph for the save.
    writeParaList(sink, paras.map((p) => (p.src && p.src.headRec ? p : { ...p, src: null, changed: true, _laidSegs: p._laidSegs })), 0, ctx);
    // The last page's master page follows the section's last paragraph.
    const lastPage = (section.masterPages || []).find((m) => m.type === 'LAST_PAGE');
    if (lastPage && lastPage.paras && lastPage.paras.length) {
      sink.rec(TAG.LIST_HEADER, 1, masterListHeader(lastPage));
      writeParaList(sink, lastPage.paras.map((p) => ({ ...p, src: null, changed: true })), 1, ctx);
    }
    streams.push({ path: 'BodyText/Section' + i, bytes: deflateRaw(sink.bytes()) });
  });
  binIds.forEach((key, i) => {
    const item = doc.binData.get(key);
    const name = 'BinData/BIN' + (i + 1).toString(16).toUpperCase().padStart(4, '0') + '.' + (item.ext || 'bin').toLowerCase();
    streams.push({ path: name, bytes: deflateRaw(item.bytes) });
  });
  streams.push({ path: 'PrvText', bytes: previewText(doc) });
  return writeCfb(streams);
}

// The first few hundred characters as UTF-16LE, as file browsers show them.
function previewText(doc) {
  let text = '';
  walkParas(doc, (p) => { text += paraText(p).replace(/\uFFFC/g, '') + '\r\n'; return text.length > 1000; });
  text = text.slice(0, 1000);
  const w = new Writer(text.length * 2);
  w.wchars(text);
  return w.done();
}

