// HWPX drawing objects (hp:rect, hp:ellipse, hp:arc, hp:polygon, hp:curve,
// hp:line, hp:connectLine, hp:container holding any of them and hp:pic)
// as the model's drawing object: placement, transform, outline, fill,
// geometry in the object's own coordinates, text box (hp:drawText) and
// caption (hp:caption), members of groups.

import { child, childrenNamed, intAttr, strAttr } from '../shared/xml.js';
import { readShapeCommon, readLineShape, readFillBrush } from './shape-common.js';
import { averageColor } from '../shared/colors.js';
import { margins } from './placement.js';

export const MAX_SHAPE_DEPTH = 32;
export const MAX_POINTS = 100000;
export const SHAPE_KINDS = new Set(['rect', 'ellipse', 'arc', 'polygon', 'curve', 'line', 'connectLine', 'container', 'textart']);
// Kinds read but not drawn: an empty frame and a warning.
const FRAMED = new Set(['textart']);

const pt = (el) => ({ x: intAttr(el, 'x'), y: intAttr(el, 'y') });

function geometry(el, warn) {
  switch (el.local) {
    case 'rect': {
      const pts = ['pt0', 'pt1', 'pt2', 'pt3'].map((k) => child(el, k)).filter(Boolean).map(pt);
      return { ratio: intAttr(el, 'ratio'), pts };
    }
    case 'line':
      return { start: pt(child(el, 'startPt')), end: pt(child(el, 'endPt')) };
    case 'connectLine': {
      const cps = child(el, 'controlPoints');
      const via = cps ? childrenNamed(cps, 'point').slice(0, MAX_POINTS).map(pt) : [];
      return { start: pt(child(el, 'startPt')), end: pt(child(el, 'endPt')), via };
    }
    case 'ellipse':
      return { center: pt(child(el, 'center')), ax1: pt(child(el, 'ax1')), ax2: pt(child(el, 'ax2')) };
    case 'arc':
      return { type: strAttr(el, 'type', 'NORMAL'), center: pt(child(el, 'center')), ax1: pt(child(el, 'ax1')), ax2: pt(child(el, 'ax2')) };
    case 'polygon':
    case 'curve': {
      const list = childrenNamed(el, el.local === 'polygon' ? 'pt' : 'seg');
      if (list.length > MAX_POINTS) {
        warn(`a drawing object with ${list.length} points is not drawn`);
        return null;
      }
      if (el.local === 'polygon') return { pts: list.map(pt) };
      // Each segment runs from (x1, y1) to (x2, y2); the curve passes through the points.
      const pts = [];
      const segs = [];
      for (const s of list) {
        if (!pts.length) pts.push({ x: intAttr(s, 'x1'), y: intAttr(s, 'y1') });
        pts.push({ x: intAttr(s, 'x2'), y: intAttr(s, 'y2') });
        segs.push(strAttr(s, 'type', 'CURVE') === 'LINE' ? 'LINE' : 'CURVE');
      }
      return { pts, segs };
    }
    default:
      return null;
  }
}

/**
 * @param {import('../shared/xml.js').XmlElement} el
 * @param {number} depth  nesting of tables, text boxes and groups so far
 * @param {{paras:(sub:object, depth:number)=>object[], picture:(el:object)=>object, warn:(msg:string)=>void}} io
 */
export function readShapeElement(el, depth, io) {
  const shape = member(el, depth, io, 0);
  const sz = child(el, 'sz');
  const cur = child(el, 'curSz');
  shape.width = intAttr(sz, 'width') || intAttr(cur, 'width');
  shape.height = intAttr(sz, 'height') || intAttr(cur, 'height');
  shape.outMargin = margins(child(el, 'outMargin'));
  const cap = child(el, 'caption');
  const capSub = cap && child(cap, 'subList');
  shape.caption = null;
  if (capSub && depth < MAX_SHAPE_DEPTH) {
    const paras = io.paras(capSub, depth + 1);
    shape.caption = { paras, side: strAttr(cap, 'side', 'BOTTOM'), width: intAttr(cap, 'width'), gap: intAttr(cap, 'gap'),
      margin: { left: 0, right: 0, top: 0, bottom: 0 }, vertAlign: 'TOP', src: { el: cap, subList: capSub, orig: paras.slice() } };
  }
  return shape;
}

function member(el, depth, io, level) {
  const kind = el.local === 'pic' ? 'picture' : el.local;
  const fill = readFillBrush(el);
  const shape = {
    kind, xform: readShapeCommon(el), line: null, fill: null, fillImage: null, geom: null, textBox: null,
    children: kind === 'container' ? [] : null,
  };
  if (kind === 'picture') {
    shape.pic = io.picture(el);
    return shape;
  }
  if (FRAMED.has(kind)) io.warn(`a drawing object of kind “${kind}” is shown as an empty frame`);
  if (kind !== 'container') {
    shape.line = readLineShape(el);
    shape.fill = fill.color || (fill.gradient ? averageColor(fill.gradient) : null);
    shape.fillImage = fill.image;
    shape.geom = geometry(el, io.warn);
    const shadow = child(el, 'shadow');
    const type = strAttr(shadow, 'type', 'NONE');
    if (shadow && type !== 'NONE') {
      // Offsets point right and down; the type says which way the shadow falls.
      shape.shadow = { color: strAttr(shadow, 'color', '#b2b2b2').toLowerCase(), alpha: intAttr(shadow, 'alpha'),
        dx: intAttr(shadow, 'offsetX') * (/LEFT/.test(type) ? -1 : 1), dy: intAttr(shadow, 'offsetY') * (/TOP/.test(type) ? -1 : 1) };
    }
    if (!shape.geom && (kind === 'polygon' || kind === 'curve')) shape.refused = true;
  }
  const drawText = child(el, 'drawText');
  const sub = drawText && child(drawText, 'subList');
  if (sub && depth < MAX_SHAPE_DEPTH) {
    const paras = io.paras(sub, depth + 1);
    shape.textBox = {
      paras,
      margin: margins(child(drawText, 'textMargin')),
      vertAlign: strAttr(sub, 'vertAlign', 'TOP'),
      src: { el: drawText, subList: sub, orig: paras.slice() },
    };
  }
  if (kind === 'container') {
    if (level + 1 >= MAX_SHAPE_DEPTH) {
      io.warn('drawing objects grouped too deep: the innermost are not drawn');
      return shape;
    }
    for (const c of el.children) {
      if (c.name === '#text') continue;
      if (SHAPE_KINDS.has(c.local) || c.local === 'pic') shape.children.push(member(c, depth + 1, io, level + 1));
    }
  }
  return shape;
}
