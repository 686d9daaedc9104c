// Drawing objects of a document read from HWPX as HWP 5 'gso ' controls:
// the control header (placement), a shape component per object with the
// stored transform, outline and fill, its kind record (rectangle, line,
// ellipse, arc, polygon, curve, picture), its text box list, group members
// one level deeper, and the caption's list before the first component.
// The HWP reader gives back the same model.

import { TAG, Writer, encodeRecord, ctrlId, colorRef } from './records.js';
import { LINE_STYLES, ARROW_STYLES, ARROW_SIZES } from './shape-component.js';

const MAX_DEPTH = 32;
const IDS = { rect: '$rec', line: '$lin', ellipse: '$ell', arc: '$arc', polygon: '$pol', curve: '$cur', container: '$con', picture: '$pic' };
const KIND_TAG = { rect: TAG.SHAPE_COMPONENT_RECTANGLE, line: TAG.SHAPE_COMPONENT_LINE, ellipse: TAG.SHAPE_COMPONENT_ELLIPSE,
  arc: TAG.SHAPE_COMPONENT_ARC, polygon: TAG.SHAPE_COMPONENT_POLYGON, curve: TAG.SHAPE_COMPONENT_CURVE };
const VALIGN = { TOP: 0, CENTER: 1, BOTTOM: 2 };
const SIDES = { LEFT: 0, RIGHT: 1, TOP: 2, BOTTOM: 3 };
const I = [1, 0, 0, 1, 0, 0];

const mk = (tag, level, body) => ({ tag, level, body, raw: encodeRecord(tag, level, body) });
const idx = (list, v, d = 0) => { const i = list.indexOf(v); return i < 0 ? d : i; };

/** Can every part of this object be written (no kind HWP lacks, no picture without its image)? */
export function buildable(shape, hasImage, depth = 0) {
  if (!shape || depth > MAX_DEPTH || !IDS[shape.kind] || shape.refused) return false;
  if (shape.kind === 'picture') return !!(shape.pic && hasImage(shape.pic.binId));
  return !shape.children || shape.children.every((c) => buildable(c, hasImage, depth + 1));
}

// Model matrices are [a, b, c, d, e, f]; the record stores rows e1..e6 as f64.
function matrix(w, m) {
  for (const v of [m[0], m[2], m[4], m[1], m[3], m[5]]) {
    const b = new Uint8Array(8);
    new DataView(b.buffer).setFloat64(0, Number.isFinite(v) ? v : 0, true);
    w.bytes(b);
  }
}

function componentBody(shape, top, binIndex) {
  const sc = shape.xform || {};
  const id = ctrlId(IDS[shape.kind]);
  const w = new Writer(256).u32(id);
  if (top) w.u32(id);
  const ow = sc.orgWidth || shape.width | 0; const oh = sc.orgHeight || shape.height | 0;
  const pairs = sc.pairs && sc.pairs.length ? sc.pairs : [{ scale: I, rotation: I }];
  w.i32(sc.offsetX | 0).i32(sc.offsetY | 0).u16(sc.groupLevel | 0).u16(1).u32(ow >>> 0).u32(oh >>> 0)
    .u32((sc.curWidth || ow) >>> 0).u32((sc.curHeight || oh) >>> 0).u32((sc.flipH ? 1 : 0) | (sc.flipV ? 2 : 0))
    .i16(sc.angle | 0).i32(sc.centerX | 0).i32(sc.centerY | 0).u16(pairs.length);
  matrix(w, sc.trans || I);
  for (const p of pairs) { matrix(w, p.scale || I); matrix(w, p.rotation || I); }
  if (shape.kind === 'container') {
    const kids = shape.children || [];
    w.u16(kids.length);
    for (const c of kids) w.u32(ctrlId(IDS[c.kind]));
  } else if (shape.kind !== 'picture') {
    const l = shape.line || { color: '#000000', width: 0, style: 'NONE' };
    const props = (idx(LINE_STYLES, l.style, 1) | (idx(ARROW_STYLES, l.headStyle) << 10) | (idx(ARROW_STYLES, l.tailStyle) << 16)
      | (idx(ARROW_SIZES, l.headSz, 4) << 22) | (idx(ARROW_SIZES, l.tailSz, 4) << 26)
      | (l.headFill === false ? 0 : 0x40000000) | (l.tailFill === false ? 0 : 0x80000000)) >>> 0;
    w.u32(colorRef(l.color)).i32(l.width | 0).u32(props).u8(0);
    const image = shape.fillImage && binIndex.get(String(shape.fillImage.binId));
    w.u32((shape.fill ? 1 : 0) | (image ? 2 : 0));
    if (shape.fill) w.u32(colorRef(shape.fill)).u32(0).i32(-1);
    if (image) w.u8(0).i8(0).i8(0).u8(0).u16(image);
    w.u32(0);
  }
  return w.done();
}

const points = (w, pts) => { for (const p of pts) w.i32((p && p.x) | 0).i32((p && p.y) | 0); return w; };

function kindBody(shape) {
  const g = shape.geom || {};
  const sc = shape.xform || {};
  const ow = sc.orgWidth || shape.width | 0; const oh = sc.orgHeight || shape.height | 0;
  switch (shape.kind) {
    case 'rect': {
      const pts = g.pts && g.pts.length === 4 ? g.pts : [{ x: 0, y: 0 }, { x: ow, y: 0 }, { x: ow, y: oh }, { x: 0, y: oh }];
      return points(new Writer(33).u8(g.ratio | 0), pts).done();
    }
    case 'line': return points(new Writer(20), [g.start, g.end]).u32(0).done();
    case 'ellipse': return points(new Writer(68).u32(0), [g.center, g.ax1, g.ax2, g.ax1, g.ax1, g.ax1, g.ax1]).done();
    case 'arc': return points(new Writer(25).u8(Math.max(0, ['NORMAL', 'PIE', 'CHORD'].indexOf(g.type))), [g.center, g.ax1, g.ax2]).done();
    case 'polygon': { const pts = g.pts || []; return points(new Writer(4 + pts.length * 8).u32(pts.length), pts).done(); }
    case 'curve': {
      const pts = g.pts || [];
      const w = points(new Writer(4 + pts.length * 9).u32(pts.length), pts);
      for (let i = 0; i + 1 < pts.length; i++) w.u8((g.segs && g.segs[i]) === 'LINE' ? 0 : 1);
      return w.done();
    }
    default: return null;
  }
}

function pictureBody(shape, binId) {
  const sc = shape.xform || {};
  const pic = shape.pic || {};
  const w = sc.orgWidth || pic.width | 0; const h = sc.orgHeight || pic.height | 0;
  const ow = pic.orgWidth || w; const oh = pic.orgHeight || h;
  return new Writer(73).u32(0).i32(0).u32(0).i32(0).i32(0).i32(w).i32(0).i32(w).i32(h).i32(0).i32(h)
    .i32(0).i32(0).i32(ow).i32(oh).zeros(8).u8(0).u8(0).u8(0).u16(binId).done();
}

function listHeader(count, props, extra) {
  const w = new Writer(24).u16(count).u32(props >>> 0).u16(0);
  extra(w);
  return w.done();
}

function addMember(shape, level, top, out, binIndex, depth) {
  out.items.push(mk(TAG.SHAPE_COMPONENT, level, componentBody(shape, top, binIndex)));
  const box = shape.textBox;
  if (box && box.paras && shape.kind !== 'container' && shape.kind !== 'picture') {
    const m = box.margin || {};
    out.items.push(mk(TAG.LIST_HEADER, level + 1, listHeader(box.paras.length, (VALIGN[box.vertAlign] ?? 0) << 21,
      (w) => w.u16(m.left | 0).u16(m.right | 0).u16(m.top | 0).u16(m.bottom | 0).u32(((shape.xform && shape.xform.curWidth) || shape.width) >>> 0))));
    const owner = { paras: box.paras, level: level + 1 };
    out.items.push({ owner, key: 'paras' });
    out.lists.push(owner);
  }
  if (shape.kind === 'picture') out.items.push(mk(TAG.SHAPE_COMPONENT_PICTURE, level + 1, pictureBody(shape, binIndex.get(String(shape.pic.binId)))));
  else if (KIND_TAG[shape.kind]) out.items.push(mk(KIND_TAG[shape.kind], level + 1, kindBody(shape)));
  if (shape.kind === 'container' && depth < MAX_DEPTH) for (const c of shape.children || []) addMember(c, level + 1, false, out, binIndex, depth + 1);
}

/**
 * The control node of a top-level drawing object (the form the HWP writer
 * takes: {id, rec, items, lists}); `commonHeader` makes the control header
 * body, binIndex maps the model's bin ids to the file's.
 */
export function shapeNode(shape, commonHeader, binIndex) {
  const out = { id: 'gso ', rec: { tag: TAG.CTRL_HEADER, level: 0, body: null, raw: null }, items: [], lists: [] };
  const body = commonHeader(shape);
  out.rec = mk(TAG.CTRL_HEADER, 0, body);
  const cap = shape.caption;
  if (cap && cap.paras) {
    out.items.push(mk(TAG.LIST_HEADER, 1, listHeader(cap.paras.length, 0,
      (w) => w.u32(SIDES[cap.side] ?? 3).u32((cap.width | 0) >>> 0).i16(cap.gap | 0).u32((shape.width | 0) >>> 0))));
    const owner = { paras: cap.paras, level: 1 };
    out.items.push({ owner, key: 'paras' });
    out.lists.push(owner);
  }
  addMember(shape, 1, true, out, binIndex, 0);
  return out;
}
