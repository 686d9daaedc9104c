// Controls read into the model: tables, pictures, section and column
// definitions, headers and footers, page numbers.

import { TAG, Reader, colorOf } from './records.js';
import { LINE_TYPES, LINE_WIDTHS_MM } from './docinfo.js';
import { parseShapeComponent, LINE_STYLES } from './shape-component.js';
import { NUMBER_FORMATS } from '../layout/number-format.js';

const VERT_REL = ['PAPER', 'PAGE', 'PARA'];
const HORZ_REL = ['PAPER', 'PAGE', 'COLUMN', 'PARA'];
const VERT_ALIGN = ['TOP', 'CENTER', 'BOTTOM', 'INSIDE', 'OUTSIDE'];
const HORZ_ALIGN = ['LEFT', 'CENTER', 'RIGHT', 'INSIDE', 'OUTSIDE'];
export const TEXT_WRAP = ['SQUARE', 'TOP_AND_BOTTOM', 'BEHIND_TEXT', 'IN_FRONT_OF_TEXT'];
export { VERT_REL, HORZ_REL, VERT_ALIGN, HORZ_ALIGN };
const CELL_VALIGN = ['TOP', 'CENTER', 'BOTTOM'];
export const APPLY_TO = ['BOTH', 'EVEN', 'ODD'];
export const PAGE_NUM_POS = ['NONE', 'TOP_LEFT', 'TOP_CENTER', 'TOP_RIGHT', 'BOTTOM_LEFT', 'BOTTOM_CENTER',
  'BOTTOM_RIGHT', 'OUTSIDE_TOP', 'OUTSIDE_BOTTOM', 'INSIDE_TOP', 'INSIDE_BOTTOM'];
// Page numbers and notes are read with the first fifteen number shapes
// (the ten-stem ones only number paragraphs).
export const NUM_FORMATS = NUMBER_FORMATS.slice(0, 15);
export const COLUMN_TYPES = ['NEWSPAPER', 'BALANCED_NEWSPAPER', 'PARALLEL'];

/** Common object properties of a table or drawing object (CTRL_HEADER body after the control id). */
export function parseObjectCommon(body) {
  const r = new Reader(body, 4);
  const props = r.u32();
  const vertOffset = r.i32();
  const horzOffset = r.i32();
  const width = r.u32();
  const height = r.u32();
  r.i32(); // z order
  const outMargin = { left: r.i16(), right: r.i16(), top: r.i16(), bottom: r.i16() };
  return {
    width, height, outMargin,
    pos: {
      treatAsChar: !!(props & 1),
      vertRelTo: VERT_REL[(props >>> 3) & 3] || 'PARA',
      vertAlign: VERT_ALIGN[(props >>> 5) & 7] || 'TOP',
      horzRelTo: HORZ_REL[(props >>> 8) & 3] || 'PARA',
      horzAlign: HORZ_ALIGN[(props >>> 10) & 7] || 'LEFT',
      vertOffset, horzOffset,
      textWrap: TEXT_WRAP[(props >>> 21) & 7] || 'SQUARE',
    },
  };
}

const findRec = (items, tag) => items.find((it) => it.tag === tag) || null;

/** A table control node to the model's Table (cells are the node's paragraph-list owners). */
export function readTable(node) {
  const tbl = findRec(node.items, TAG.TABLE);
  if (!tbl) return null;
  const r = new Reader(tbl.body);
  const props = r.u32();
  const rows = r.u16();
  const cols = r.u16();
  const cellSpacing = r.u16();
  const inMargin = { left: r.u16(), right: r.u16(), top: r.u16(), bottom: r.u16() };
  r.skip(rows * 2);
  const borderFill = r.u16();
  const common = parseObjectCommon(node.rec.body);
  const cells = [];
  // Cell lists follow the TABLE record; a caption's list comes before it.
  const after = node.items.indexOf(tbl);
  const capItem = node.items.slice(0, after).find((it) => it.owner);
  const caption = capItem ? readCaption(capItem.owner) : null;
  const cellOwners = node.items.slice(after + 1).filter((it) => it.owner).map((it) => it.owner);
  for (const owner of cellOwners) {
    const lh = owner.listHeader;
    if (!lh) continue;
    const c = new Reader(lh.body);
    c.u16();
    const lprops = c.u32();
    // The list's own properties as a 32-bit word after the 32-bit count:
    // bit 16 marks a cell with margins of its own. (Where the format keeps
    // heading cells is not known here: bit 26 is set on body cells too.)
    const listProps = lh.body.length >= 8 ? new Reader(lh.body, 4).u32() : 0;
    const own = listProps & 0x10000;
    c.u16();
    Object.assign(owner, {
      col: c.u16(), row: c.u16(), colSpan: c.u16() || 1, rowSpan: c.u16() || 1,
      width: c.u32(), height: c.u32(),
      margin: { left: c.u16(), right: c.u16(), top: c.u16(), bottom: c.u16() },
      borderFill: c.u16(),
      vertAlign: CELL_VALIGN[(lprops >>> 21) & 3] || 'CENTER',
      header: false,
    });
    // A cell uses the table's inner margin unless it is marked to have its
    // own (the same documents saved as HWPX say hasMargin="0" for cells whose
    // stored margins differ from the table's).
    if (!own) owner.margin = { ...inMargin };
    owner.src = { listHeader: lh };
    cells.push(owner);
  }
  cells.sort((a, b) => a.row - b.row || a.col - b.col);
  return {
    rows, cols, cellSpacing, borderFill, width: common.width, height: common.height, pos: common.pos,
    outMargin: common.outMargin, inMargin, repeatHeader: !!(props & 4), cells, changed: false,
    pageBreak: TABLE_BREAK[props & 3] || 'TABLE', caption,
  };
}

// How a table may run over a page boundary: not at all, between rows
// ('CELL'), or anywhere, inside cells too ('TABLE'), as HWPX names them.
const TABLE_BREAK = ['NONE', 'CELL', 'TABLE'];
export const CAPTION_SIDES = ['LEFT', 'RIGHT', 'TOP', 'BOTTOM'];

// A caption's list: after the list header's count and properties (32 bits
// each), the side (bits 0-1) and whether it spans the margins too (bit 2),
// its width (used at the sides), the gap to the table and the widest text.
function readCaption(owner) {
  const lh = owner && owner.listHeader;
  if (!lh || lh.body.length < 18) return null;
  const r = new Reader(lh.body, 8);
  const props = r.u32();
  const width = r.u32();
  const gap = r.u16();
  const lastWidth = lh.body.length >= 22 ? r.u32() : 0;
  return { side: CAPTION_SIDES[props & 3], fullSize: !!(props & 4), width, gap, lastWidth, paras: owner.paras, src: { owner } };
}

/** A drawing-object node holding a picture to the model's Picture, else null. */
export function readPicture(node) {
  // Only a drawing object whose own component is a picture; a group that
  // holds pictures stays a control.
  const comp = findRec(node.items, TAG.SHAPE_COMPONENT);
  if (!comp || comp.body.length < 4 || new Reader(comp.body).u32() !== 0x24706963) return null; // '$pic'
  const picRec = findRec(node.items, TAG.SHAPE_COMPONENT_PICTURE);
  if (!picRec || picRec.body.length < 73) return null;
  // The clip rectangle is in the picture's own size. Records of 90 bytes or
  // more end with that whole size; without it an untouched clip spans the
  // whole picture, so only its top-left corner tells a crop apart.
  const b = picRec.body;
  const r = new Reader(b, 44);
  const clip = { left: r.i32(), top: r.i32(), right: r.i32(), bottom: r.i32() };
  const binId = new Reader(b, 71).u16();
  const common = parseObjectCommon(node.rec.body);
  const look = readPictureLook(comp.body, b);
  let dim = { width: clip.right, height: clip.bottom };
  let crop = clip.left > 0 || clip.top > 0 ? { left: clip.left, top: clip.top, right: 0, bottom: 0 } : null;
  if (b.length >= 90) {
    const d = new Reader(b, 82);
    const w = d.u32();
    const h = d.u32();
    if (w > 0 && h > 0 && w >= clip.right && h >= clip.bottom) {
      dim = { width: w, height: h };
      const c = { left: clip.left, top: clip.top, right: w - clip.right, bottom: h - clip.bottom };
      crop = c.left > 0 || c.top > 0 || c.right > 0 || c.bottom > 0 ? c : null;
    }
  }
  return { binId: String(binId), width: common.width, height: common.height, pos: common.pos,
    outMargin: common.outMargin, orgWidth: dim.width, orgHeight: dim.height, crop, dim, ...look };
}

const PICTURE_EFFECTS = ['REAL_PIC', 'GRAY_SCALE', 'BLACK_WHITE', 'PATTERN8x8'];

// Flips and rotation (the shape component), the border line (colour, width,
// properties whose low six bits are the line kind) and the image effect,
// brightness and contrast of a picture record.
function readPictureLook(compBody, b) {
  const sc = parseShapeComponent(compBody, true);
  const r = new Reader(b);
  const color = colorOf(r.u32());
  const width = r.i32();
  const style = LINE_STYLES[r.u32() & 0x3f] || 'NONE';
  const e = new Reader(b, 68);
  const bright = e.i8();
  const contrast = e.i8();
  return {
    flipH: !!(sc && sc.flipH), flipV: !!(sc && sc.flipV), angle: sc ? sc.angle : 0,
    line: style !== 'NONE' && width > 0 ? { color, width, style } : null,
    effect: PICTURE_EFFECTS[e.u8()] || 'REAL_PIC', bright, contrast,
  };
}

/** Section definition node: page setup, start page number. */
export function readSectionDef(node) {
  const r = new Reader(node.rec.body, 4);
  const props = r.u32();
  r.u16(); r.u16(); r.u16(); r.u32();
  const outlineShape = r.u16(); // numbering id of the section's outline
  const startPageNumber = r.u16();
  // What the section's first page leaves off; border and fill may instead
  // be shown on the first page only.
  const hideFirst = { header: !!(props & 1), footer: !!(props & 2), pageNumber: !!(props & 0x20), masterPage: !!(props & 4) };
  const show = (hide, firstOnly) => (firstOnly ? 'SHOW_FIRST' : hide ? 'HIDE_FIRST' : 'SHOW_ALL');
  const pageBorderShow = { border: show(props & 8, props & 0x100), fill: show(props & 0x10, props & 0x200) };
  // Page borders and backgrounds: both pages, even pages, odd pages.
  const pageBorders = node.items.filter((it) => it.tag === TAG.PAGE_BORDER_FILL).slice(0, 3).map((it, i) => {
    const b = new Reader(it.body);
    const bp = b.u32();
    const offset = { left: b.u16(), right: b.u16(), top: b.u16(), bottom: b.u16() };
    return { type: ['BOTH', 'EVEN', 'ODD'][i], borderFill: b.u16(), textBorder: bp & 1 ? 'PAPER' : 'CONTENT',
      headerInside: !!(bp & 2), footerInside: !!(bp & 4), fillArea: ['PAPER', 'PAGE', 'BORDER'][(bp >>> 3) & 3] || 'PAPER', offset };
  });
  const pd = findRec(node.items, TAG.PAGE_DEF);
  let page = null;
  if (pd) {
    const p = new Reader(pd.body);
    let width = p.u32(); let height = p.u32();
    const margin = { left: p.u32(), right: p.u32(), top: p.u32(), bottom: p.u32(), header: p.u32(), footer: p.u32(), gutter: p.u32() };
    const landscape = !!(p.u32() & 1);
    // Paper sizes are stored upright; the model holds the page as shown.
    if (landscape && width < height) [width, height] = [height, width];
    page = { width, height, landscape, margin };
  }
  return { page, startPageNumber, outlineShape, hideFirst, pageBorderShow, pageBorders, masterPages: readMasterPages(node, props) };
}

// The top three flag bits say which master pages the definition's lists
// are, in the order both, even, odd (the order of its page borders); a
// file without those flags stores them in that order.
const MASTER_TYPES = ['BOTH', 'EVEN', 'ODD'];

/** A master page list (LIST_HEADER + paragraphs) as {type, paras, textWidth, textHeight}. */
export function masterPageOf(owner, type) {
  let textWidth = 0; let textHeight = 0;
  if (owner.listHeader && owner.listHeader.body.length >= 16) {
    const r = new Reader(owner.listHeader.body, 8);
    textWidth = r.u32();
    textHeight = r.u32();
  }
  return { type, paras: owner.paras, textWidth, textHeight };
}

function readMasterPages(node, props) {
  const flagged = MASTER_TYPES.filter((_, i) => props & (1 << (29 + i)));
  const types = flagged.length === node.lists.length ? flagged : MASTER_TYPES;
  return node.lists.slice(0, 3).map((owner, i) => masterPageOf(owner, types[i]));
}

/** Page hiding control: what the page that holds it leaves off. */
export function readPageHiding(node) {
  const p = new Reader(node.rec.body, 4).u32();
  return { header: !!(p & 1), footer: !!(p & 2), masterPage: !!(p & 4), border: !!(p & 8), fill: !!(p & 0x10), pageNumber: !!(p & 0x20) };
}

/** New number control: the kind it renumbers (page, footnote, ...) and the number. */
export function readNewNumber(node) {
  const r = new Reader(node.rec.body, 4);
  const p = r.u32();
  return { numType: ['PAGE', 'FOOTNOTE', 'ENDNOTE', 'PICTURE', 'TABLE', 'EQUATION'][p & 15] || 'PAGE', num: r.u16() };
}

const COLUMN_LAYOUTS = ['LEFT', 'RIGHT', 'MIRROR'];

/** A stored line (kind index, width index, colour) as a model Border. */
export function lineOf(type, width, color) {
  return { type: LINE_TYPES[type] || 'NONE', width: Math.round(((LINE_WIDTHS_MM[width] ?? 0.1) * 7200) / 25.4), color: colorOf(color) };
}

/**
 * Column definition: count, gap, type, direction; column widths and gaps
 * when they differ (pairs of shares of the body, after the common gap);
 * the separator line (kind, width index, colour) at the end.
 */
export function readColumns(node) {
  const body = node.rec.body;
  const r = new Reader(body, 4);
  const props = r.u16();
  const gap = r.u16();
  const count = Math.max(1, (props >>> 2) & 0xff);
  const def = { count, gap, type: COLUMN_TYPES[props & 3] || 'NEWSPAPER', layout: COLUMN_LAYOUTS[(props >>> 10) & 3] || 'LEFT' };
  let at = 8;
  if (!(props & 0x1000) && count > 1 && count <= 255) {
    // Widths with their gaps, or (older writers) widths alone.
    const pairs = body.length - 8 >= at + 4 * count;
    const w = new Reader(body, at);
    def.widths = [];
    for (let i = 0; i < count; i++) def.widths.push(pairs ? { width: w.u16(), gap: w.u16() } : { width: w.u16(), gap });
    at += (pairs ? 4 : 2) * count;
  }
  if (body.length >= at + 8) {
    const t = new Reader(body, at + 2);
    const type = t.u8();
    const width = t.u8();
    def.line = lineOf(type, width, t.u32());
  }
  return def;
}

/** Header or footer node: where it applies and its paragraphs (the node's list owner, extended). */
export function readHeaderFooter(node, anchor) {
  const owner = node.lists[0];
  if (!owner) return null;
  const props = new Reader(node.rec.body, 4).u32();
  let textWidth = 0; let textHeight = 0; let vertAlign = 'TOP';
  if (owner.listHeader) {
    const r = new Reader(owner.listHeader.body, 4);
    vertAlign = ['TOP', 'CENTER', 'BOTTOM'][(r.u32() >>> 5) & 3] || 'TOP';
    textWidth = r.u32();
    textHeight = r.u32();
  }
  return Object.assign(owner, { applyTo: APPLY_TO[props & 3] || 'BOTH', textWidth, textHeight, vertAlign, anchor });
}

export function readPageNumber(node) {
  const r = new Reader(node.rec.body, 4);
  const props = r.u32();
  // User symbol, decoration before and after the number, then a dash the
  // format always stores; the decoration (else that dash) is the side mark.
  r.u16();
  const before = r.u16();
  r.u16();
  const dash = r.u16();
  const side = before || dash;
  return { pos: PAGE_NUM_POS[(props >>> 8) & 15] || 'BOTTOM_CENTER', format: NUM_FORMATS[props & 0xff] || 'DIGIT',
    sideChar: side ? String.fromCharCode(side) : '' };
}
