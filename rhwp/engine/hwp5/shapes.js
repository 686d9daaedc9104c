// A 'gso ' control's subtree as the model's drawing object: its shape
// components (one per object; a group's members follow it one level
// deeper), each with its kind record (rectangle, line, ellipse, arc,
// polygon, curve, picture), its text box (LIST_HEADER and paragraphs after
// the component) and, before the first component, the object's caption.
//
// Text box and caption lists are the node's own list owners extended, so
// paragraphs edited or added in them are what the writer saves.

import { TAG, Reader } from './records.js';
import { parseObjectCommon } from './objects.js';
import { parseShapeComponent, parseLineFill } from './shape-component.js';
import { averageColor } from '../shared/colors.js';

// Groups inside groups: deeper than this is damage (a warning, the rest kept unseen).
export const MAX_SHAPE_DEPTH = 32;
// Points of one polygon or curve.
export const MAX_POINTS = 100000;

const KINDS = { $rec: 'rect', $lin: 'line', $ell: 'ellipse', $arc: 'arc', $pol: 'polygon', $cur: 'curve', $con: 'container',
  $pic: 'picture', $ole: 'ole' };
// Kinds the display draws; any other becomes an empty frame and a warning.
const DRAWN = new Set(['rect', 'line', 'ellipse', 'arc', 'polygon', 'curve', 'container', 'picture']);
const TEXT_VALIGN = ['TOP', 'CENTER', 'BOTTOM'];
const CAPTION_SIDE = ['LEFT', 'RIGHT', 'TOP', 'BOTTOM'];
const ARC_TYPES = ['NORMAL', 'PIE', 'CHORD'];

function points(r, n) {
  const pts = [];
  for (let i = 0; i < n && r.left >= 8; i++) pts.push({ x: r.i32(), y: r.i32() });
  return pts;
}

// Point counts are 16-bit in older files and 32-bit in newer ones; the
// record's length tells which.
function pointCount(body, extra) {
  const dv = new DataView(body.buffer, body.byteOffset, body.byteLength);
  if (body.length >= 4) {
    const n32 = dv.getUint32(0, true);
    if (n32 * 8 + 4 <= body.length && n32 * 8 + 4 + extra(n32) >= body.length - 4) return { n: n32, at: 4 };
  }
  return { n: body.length >= 2 ? dv.getUint16(0, true) : 0, at: 2 };
}

function readGeometry(shape, rec, warn) {
  const r = new Reader(rec.body);
  switch (rec.tag) {
    case TAG.SHAPE_COMPONENT_RECTANGLE:
      shape.geom = { ratio: r.u8(), pts: points(r, 4) };
      break;
    case TAG.SHAPE_COMPONENT_LINE: {
      const [a, b] = points(r, 2);
      shape.geom = { start: a || { x: 0, y: 0 }, end: b || { x: 0, y: 0 } };
      break;
    }
    case TAG.SHAPE_COMPONENT_ELLIPSE: {
      r.u32();
      const [center, ax1, ax2] = points(r, 3);
      shape.geom = { center, ax1, ax2 };
      break;
    }
    case TAG.SHAPE_COMPONENT_ARC: {
      // Newer files start with the arc type (a byte); older ones with the centre.
      const type = rec.body.length % 8 === 1 ? ARC_TYPES[r.u8()] || 'NORMAL' : 'NORMAL';
      const [center, ax1, ax2] = points(r, 3);
      shape.geom = { type, center, ax1, ax2 };
      break;
    }
    case TAG.SHAPE_COMPONENT_POLYGON:
    case TAG.SHAPE_COMPONENT_CURVE: {
      const curve = rec.tag === TAG.SHAPE_COMPONENT_CURVE;
      const { n, at } = pointCount(rec.body, (k) => (curve ? Math.max(0, k - 1) : 0));
      if (n > MAX_POINTS) {
        warn(`a drawing object with ${n} points is not drawn`);
        shape.refused = true;
        break;
      }
      r.pos = at;
      const pts = points(r, n);
      const segs = [];
      if (curve) for (let i = 0; i + 1 < pts.length && r.left > 0; i++) segs.push(r.u8() === 1 ? 'CURVE' : 'LINE');
      shape.geom = curve ? { pts, segs } : { pts };
      break;
    }
    case TAG.SHAPE_COMPONENT_PICTURE: {
      if (rec.body.length < 73) break;
      const c = new Reader(rec.body, 44);
      const clip = { left: c.i32(), top: c.i32(), right: c.i32(), bottom: c.i32() };
      const binId = new Reader(rec.body, 71).u16();
      shape.pic = { binId: String(binId), orgWidth: clip.right, orgHeight: clip.bottom,
        crop: clip.left > 0 || clip.top > 0 ? { left: clip.left, top: clip.top, right: 0, bottom: 0 } : null };
      break;
    }
    default:
      break;
  }
}

function listHeaderOf(owner) {
  const lh = owner.listHeader;
  if (!lh) return { props: 0, r: null };
  const r = new Reader(lh.body);
  r.u16();
  const props = r.u32();
  r.u16();
  return { props, r };
}

/**
 * The drawing object of a 'gso ' node, or null when its first component is
 * missing. `warn` receives what cannot be drawn.
 */
export function readShape(node, warn) {
  const common = parseObjectCommon(node.rec.body);
  const topLevel = node.rec.level + 1;
  let root = null;
  let caption = null;
  const stack = []; // [{level, shape}] open components, outermost first
  let skipBelow = Infinity; // members nested past the bound
  for (const it of node.items) {
    if (it.owner) {
      if (it.owner.level > skipBelow) continue;
      // A list belongs to the component it sits under; one at the control's
      // own level (before the first component as stored) is the caption.
      while (stack.length && stack[stack.length - 1].level >= it.owner.level) stack.pop();
      const holder = stack[stack.length - 1];
      const { props, r } = listHeaderOf(it.owner);
      if (!holder) {
        if (caption) continue;
        const side = r ? CAPTION_SIDE[r.u32() & 3] : 'BOTTOM';
        caption = Object.assign(it.owner, { side, width: r ? r.u32() : 0, gap: r ? r.i16() : 0, margin: { left: 0, right: 0, top: 0, bottom: 0 } });
      } else {
        const margin = r ? { left: r.u16(), right: r.u16(), top: r.u16(), bottom: r.u16() } : { left: 0, right: 0, top: 0, bottom: 0 };
        holder.shape.textBox = Object.assign(it.owner, { margin, vertAlign: TEXT_VALIGN[(props >>> 21) & 3] || 'TOP' });
      }
      continue;
    }
    if (it.level > skipBelow) continue;
    skipBelow = Infinity;
    if (it.tag === TAG.SHAPE_COMPONENT) {
      while (stack.length && stack[stack.length - 1].level >= it.level) stack.pop();
      const parent = stack[stack.length - 1];
      if (!parent && root) continue; // a second top-level component: damage
      if (stack.length >= MAX_SHAPE_DEPTH) {
        warn('drawing objects grouped too deep: the innermost are not drawn');
        skipBelow = it.level;
        continue;
      }
      const sc = parseShapeComponent(it.body, it.level === topLevel);
      if (!sc) { warn('a drawing object component is cut short'); skipBelow = it.level; continue; }
      const kind = KINDS[sc.kind] || sc.kind.replace(/[^\w$]/g, '');
      // OLE objects at the top are the embedded-object reader's; one inside a group is a frame here.
      if (!DRAWN.has(kind) && (kind !== 'ole' || parent)) warn(`a drawing object of kind “${kind}” is shown as an empty frame`);
      const shape = { kind, xform: sc, line: null, fill: null, fillImage: null, geom: null, textBox: null, children: kind === 'container' ? [] : null };
      if (kind !== 'container' && kind !== 'picture' && kind !== 'ole') {
        const lf = parseLineFill(it.body, sc.end);
        shape.line = lf.line;
        shape.fill = lf.fill.color || (lf.fill.gradient ? averageColor(lf.fill.gradient) : null);
        shape.fillImage = lf.fill.image;
      }
      if (parent) {
        if (parent.shape.children) parent.shape.children.push(shape);
      } else root = shape;
      stack.push({ level: it.level, shape });
      continue;
    }
    const holder = stack[stack.length - 1];
    if (holder && it.level === holder.level + 1) readGeometry(holder.shape, it, warn);
  }
  if (!root) return null;
  return Object.assign(root, { width: common.width, height: common.height, pos: common.pos, outMargin: common.outMargin, caption });
}
