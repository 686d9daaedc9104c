// What every HWPX drawing object and picture shares besides its placement:
// offset in its group (hp:offset), original and current size (hp:orgSz,
// hp:curSz), flips, rotation (hp:rotationInfo) and the rendering matrices
// (hp:renderingInfo: hc:transMatrix, then an hc:scaMatrix / hc:rotMatrix
// pair per group level from the outermost group down to the object), and
// the outline (hp:lineShape) and fill (hc:fillBrush) of drawn shapes.

import { child, intAttr, boolAttr, strAttr } from '../shared/xml.js';
import { fromRows, renderMatrix, IDENTITY } from '../shared/affine.js';
import { colorOf } from './header.js';

const MAX_PAIRS = 64;

// Offsets inside a group are stored as unsigned 32-bit numbers ("4294966439").
const signed = (v) => (v >= 0x80000000 && v <= 0xffffffff ? v - 0x100000000 : v);

function matrixOf(el) {
  if (!el) return IDENTITY.slice();
  const n = (k, d) => {
    const v = Number.parseFloat(el.attrs[k]);
    return Number.isFinite(v) ? v : d;
  };
  return fromRows(n('e1', 1), n('e2', 0), n('e3', 0), n('e4', 0), n('e5', 1), n('e6', 0));
}

/**
 * @param {import('../shared/xml.js').XmlElement} el  hp:rect, hp:pic, hp:container, ...
 * @returns {{offsetX:number, offsetY:number, groupLevel:number, orgWidth:number, orgHeight:number,
 *   curWidth:number, curHeight:number, flipH:boolean, flipV:boolean, angle:number, centerX:number,
 *   centerY:number, trans:number[], pairs:{scale:number[], rotation:number[]}[], matrix:number[]}}
 *   the same shape as the HWP 5 reader's parseShapeComponent gives
 */
export function readShapeCommon(el) {
  const off = child(el, 'offset');
  const org = child(el, 'orgSz');
  const cur = child(el, 'curSz');
  const flip = child(el, 'flip');
  const rot = child(el, 'rotationInfo');
  const ri = child(el, 'renderingInfo');
  let trans = IDENTITY.slice();
  const pairs = [];
  if (ri) {
    let pending = null;
    for (const c of ri.children) {
      if (c.local === 'transMatrix') trans = matrixOf(c);
      else if (c.local === 'scaMatrix' && pairs.length < MAX_PAIRS) { pending = { scale: matrixOf(c), rotation: IDENTITY.slice() }; pairs.push(pending); }
      else if (c.local === 'rotMatrix' && pending) { pending.rotation = matrixOf(c); pending = null; }
    }
  }
  return {
    offsetX: signed(intAttr(off, 'x')), offsetY: signed(intAttr(off, 'y')), groupLevel: intAttr(el, 'groupLevel'),
    orgWidth: intAttr(org, 'width'), orgHeight: intAttr(org, 'height'),
    curWidth: intAttr(cur, 'width'), curHeight: intAttr(cur, 'height'),
    flipH: boolAttr(flip, 'horizontal'), flipV: boolAttr(flip, 'vertical'),
    angle: intAttr(rot, 'angle'), centerX: intAttr(rot, 'centerX'), centerY: intAttr(rot, 'centerY'),
    trans, pairs, matrix: renderMatrix(trans, pairs),
  };
}

/** hp:lineShape as the model's outline, or null when the element is missing. */
export function readLineShape(el) {
  const line = child(el, 'lineShape');
  if (!line) return null;
  return {
    color: colorOf(strAttr(line, 'color')) || '#000000', width: intAttr(line, 'width'), style: strAttr(line, 'style', 'SOLID'),
    headStyle: strAttr(line, 'headStyle', 'NORMAL'), tailStyle: strAttr(line, 'tailStyle', 'NORMAL'),
    headSz: strAttr(line, 'headSz', 'MEDIUM_MEDIUM'), tailSz: strAttr(line, 'tailSz', 'MEDIUM_MEDIUM'),
    headFill: boolAttr(line, 'headfill', true), tailFill: boolAttr(line, 'tailfill', true),
  };
}

/**
 * hc:fillBrush: the face colour of hc:winBrush, the colours of
 * hc:gradation, the bin item of hc:imgBrush's hc:img.
 * @returns {{color:string|null, gradient:string[]|null, image:{binId:string}|null}}
 */
export function readFillBrush(el) {
  const out = { color: null, gradient: null, image: null };
  const brush = child(el, 'fillBrush');
  if (!brush) return out;
  const win = child(brush, 'winBrush');
  if (win) out.color = colorOf(strAttr(win, 'faceColor', 'none'));
  const grad = child(brush, 'gradation');
  if (grad) {
    const colors = [];
    for (const c of grad.children) if (c.local === 'color' && colors.length < 64) { const v = colorOf(strAttr(c, 'value')); if (v) colors.push(v); }
    if (colors.length) out.gradient = colors;
  }
  const img = child(brush, 'imgBrush');
  const ref = img && child(img, 'img');
  if (ref && strAttr(ref, 'binaryItemIDRef')) out.image = { binId: strAttr(ref, 'binaryItemIDRef') };
  return out;
}
