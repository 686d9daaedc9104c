// SHAPE_COMPONENT records of drawing objects ('gso ' controls): the
// transform every kind shares (offset in its group, original and current
// size, flips, rotation, rendering matrices), then, for the kinds that draw
// an outline, the line and fill that follow it.
//
// Layout of the body: the kind's control id (stored twice for the object
// directly under its control, once for a member of a group), offset x/y
// i32, group level u16, version u16, original w/h u32, current w/h u32,
// properties u32 (bit 0 horizontal flip, bit 1 vertical flip), rotation
// angle i16, rotation centre x/y i32, pair count u16, the translation
// matrix and per pair a scale and a rotation matrix (six f64 each).

import { Reader, ctrlName, colorOf } from './records.js';
import { fromRows, renderMatrix } from '../shared/affine.js';

// A group level per pair: more pairs than the nesting bound is damage.
const MAX_PAIRS = 64;

function matrix(r) {
  const dv = r.dv;
  const e = [];
  for (let i = 0; i < 6; i++) {
    e.push(r.pos + 8 <= r.b.length ? dv.getFloat64(r.pos, true) : NaN);
    r.pos += 8;
  }
  return fromRows(...e);
}

/**
 * @param {Uint8Array} body
 * @param {boolean} top  the record sits directly under its control (id stored twice)
 * @returns {{kind:string, offsetX:number, offsetY:number, groupLevel:number, orgWidth:number,
 *   orgHeight:number, curWidth:number, curHeight:number, flipH:boolean, flipV:boolean, angle:number,
 *   centerX:number, centerY:number, trans:number[], pairs:{scale:number[], rotation:number[]}[],
 *   matrix:number[], end:number}|null}  end: offset of what follows the matrices; null when too short
 */
export function parseShapeComponent(body, top) {
  if (!body || body.length < 4) return null;
  const r = new Reader(body);
  const kind = ctrlName(r.u32());
  if (top) {
    // The doubled id is the mark of a top-level record; trust the bytes over the caller.
    if (body.length >= 8 && ctrlName(new Reader(body, 4).u32()) === kind) r.u32();
  }
  const offsetX = r.i32();
  const offsetY = r.i32();
  const groupLevel = r.u16();
  r.u16();
  const orgWidth = r.u32();
  const orgHeight = r.u32();
  const curWidth = r.u32();
  const curHeight = r.u32();
  const props = r.u32();
  const angle = r.i16();
  const centerX = r.i32();
  const centerY = r.i32();
  let count = r.u16();
  if (r.pos > body.length) return null;
  const trans = matrix(r);
  const pairs = [];
  count = Math.min(count, MAX_PAIRS, Math.max(0, Math.floor((body.length - r.pos) / 96)));
  for (let i = 0; i < count; i++) pairs.push({ scale: matrix(r), rotation: matrix(r) });
  return {
    kind, offsetX, offsetY, groupLevel, orgWidth, orgHeight, curWidth, curHeight,
    flipH: !!(props & 1), flipV: !!(props & 2), angle, centerX, centerY,
    trans, pairs, matrix: renderMatrix(trans, pairs), end: Math.min(r.pos, body.length),
  };
}

// Line kinds as stored (index) to the names HWPX uses.
export const LINE_STYLES = ['NONE', 'SOLID', 'DASH', 'DOT', 'DASH_DOT', 'DASH_DOT_DOT', 'LONG_DASH', 'CIRCLE',
  'DOUBLE_SLIM', 'SLIM_THICK', 'THICK_SLIM', 'SLIM_THICK_SLIM'];
export const ARROW_STYLES = ['NORMAL', 'ARROW', 'SPEAR', 'CONCAVE_ARROW', 'EMPTY_DIAMOND', 'EMPTY_CIRCLE', 'EMPTY_BOX',
  'FILLED_DIAMOND', 'FILLED_CIRCLE', 'FILLED_BOX'];
export const ARROW_SIZES = ['SMALL_SMALL', 'SMALL_MEDIUM', 'SMALL_LARGE', 'MEDIUM_SMALL', 'MEDIUM_MEDIUM', 'MEDIUM_LARGE',
  'LARGE_SMALL', 'LARGE_MEDIUM', 'LARGE_LARGE'];

/**
 * Outline and fill after the matrices of a drawing shape's component:
 * line colour u32, width i32, properties u32 (bits 0-5 style, 10-15 head
 * style, 16-21 tail style, 22-25 head size, 26-29 tail size, 30 head
 * filled, 31 tail filled), outline style u8; then the fill (kind u32: bit 0
 * solid: face, hatch colours u32 and hatch style i32; bit 2 gradient: type
 * u8, angle, centre x/y, blur and count i32, the count positions when more
 * than two, then the colours; bit 1 picture: mode u8, brightness i8,
 * contrast i8, effect u8, bin item u16). Missing bytes give no line / no fill.
 * @returns {{line: object|null, fill: {color:string|null, image:{binId:string}|null, gradient:string[]|null}}}
 */
export function parseLineFill(body, at) {
  const r = new Reader(body, at);
  let line = null;
  if (r.left >= 13) {
    const color = colorOf(r.u32());
    const width = r.i32();
    const props = r.u32();
    r.u8();
    const style = LINE_STYLES[props & 0x3f] || 'SOLID';
    line = {
      color, width, style,
      headStyle: ARROW_STYLES[(props >>> 10) & 0x3f] || 'NORMAL',
      tailStyle: ARROW_STYLES[(props >>> 16) & 0x3f] || 'NORMAL',
      headSz: ARROW_SIZES[(props >>> 22) & 0xf] || 'MEDIUM_MEDIUM',
      tailSz: ARROW_SIZES[(props >>> 26) & 0xf] || 'MEDIUM_MEDIUM',
      headFill: !!(props & 0x40000000), tailFill: !!(props & 0x80000000),
    };
  }
  const fill = { color: null, image: null, gradient: null };
  if (r.left >= 4) {
    const kind = r.u32();
    if (kind & 1) {
      const face = r.u32();
      r.u32(); r.i32();
      // 0xFFFFFFFF is "no colour".
      if (face !== 0xffffffff && r.pos <= body.length) fill.color = colorOf(face);
    }
    if (kind & 4) {
      r.u8(); r.i32(); r.i32(); r.i32(); r.i32();
      const n = Math.max(0, Math.min(r.i32(), 64));
      if (n > 2) r.skip(4 * n);
      const colors = [];
      for (let i = 0; i < n && r.left >= 4; i++) colors.push(colorOf(r.u32()));
      if (colors.length) fill.gradient = colors;
    }
    if (kind & 2) {
      r.u8(); r.i8(); r.i8(); r.u8();
      const bin = r.u16();
      if (bin && r.pos <= body.length) fill.image = { binId: String(bin) };
    }
  }
  return { line, fill };
}

/** Control ids of a group's members, stored after its matrices. */
export function parseContainerIds(body, at) {
  const r = new Reader(body, at);
  const n = r.u16();
  const ids = [];
  for (let i = 0; i < n && r.left >= 4; i++) ids.push(ctrlName(r.u32()));
  return ids;
}
