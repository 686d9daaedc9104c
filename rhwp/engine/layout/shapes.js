// Drawing objects in the layout: a run holding a drawn shape is an object
// unit of the shape's placed size (inline when set like a character, else
// floating at its offsets); its text box and caption are laid out when the
// page is drawn (display/shapes.js), with the paragraph layout's cache.

import { placeBlock } from './flow.js';

/** Does this run hold a drawing object the display draws? */
export function isShapeRun(run) {
  return run.type === 'ctrl' && !!run.shape && !run.object && !run.deleted;
}

/** The frame the text of a shape is laid out in: its current size, centred where the matrix puts its middle. */
export function textFrame(shape) {
  const sc = shape.xform;
  const ow = (sc && sc.orgWidth) || shape.width | 0;
  const oh = (sc && sc.orgHeight) || shape.height | 0;
  const m = (sc && sc.matrix) || [1, 0, 0, 1, 0, 0];
  const w = ow * Math.hypot(m[0], m[1]);
  const h = oh * Math.hypot(m[2], m[3]);
  const cx = m[0] * (ow / 2) + m[2] * (oh / 2) + m[4];
  const cy = m[1] * (ow / 2) + m[3] * (oh / 2) + m[5];
  // The text turns with the shape but is never mirrored.
  const det = m[0] * m[3] - m[1] * m[2];
  const angle = det >= 0 ? Math.atan2(m[1], m[0]) : Math.atan2(-m[1], -m[0]);
  return { w, h, cx, cy, angle: Math.abs(angle) < 1e-6 ? 0 : angle };
}

/**
 * A text box laid out in its frame: {block, x, y} with x/y the top left of
 * the text relative to the frame's top left (margins and vertical alignment applied).
 */
export function layoutTextBox(ctx, box, frameW, frameH) {
  const m = box.margin || { left: 0, right: 0, top: 0, bottom: 0 };
  const innerW = Math.max(1, frameW - (m.left | 0) - (m.right | 0));
  const block = placeBlock(ctx, box.paras || [], innerW);
  const free = frameH - (m.top | 0) - (m.bottom | 0) - block.height;
  let dy = 0;
  if (box.vertAlign === 'CENTER') dy = Math.max(0, free / 2);
  else if (box.vertAlign === 'BOTTOM') dy = Math.max(0, free);
  return { block, x: m.left | 0, y: (m.top | 0) + dy };
}

/** A caption laid out beside its object ({block, x, y} relative to the object's top left). */
export function layoutCaption(ctx, cap, width, height) {
  const side = cap.side || 'BOTTOM';
  const gap = cap.gap | 0;
  const w = side === 'LEFT' || side === 'RIGHT' ? Math.max(1000, cap.width | 0) : width;
  const block = placeBlock(ctx, cap.paras || [], w);
  if (side === 'TOP') return { block, x: 0, y: -gap - block.height };
  if (side === 'LEFT') return { block, x: -gap - w, y: 0 };
  if (side === 'RIGHT') return { block, x: width + gap, y: 0 };
  return { block, x: 0, y: height + gap };
}

/**
 * A floating object's place with the alignments the general placement
 * leaves out: vertically centred on or set at the bottom of the paper or
 * the page body, and horizontally at the inside or outside edge (the left
 * edge inside on odd pages, the right on even ones). `at` is the place
 * found so far; box: {x, y, w, h, paperW, paperH, colW, number}; colX is
 * the left edge of the column or paragraph. Offsets count from the edge
 * aligned to, towards the middle, as the general placement does.
 */
export function alignFloat(at, place, w, h, box, colX) {
  const out = { x: at.x, y: at.y };
  const vo = place.vertOffset | 0;
  if ((place.vertRelTo === 'PAPER' || place.vertRelTo === 'PAGE') && (place.vertAlign === 'CENTER' || place.vertAlign === 'BOTTOM')) {
    const top = place.vertRelTo === 'PAPER' ? 0 : box.y;
    const height = place.vertRelTo === 'PAPER' ? box.paperH : box.h;
    if (height > 0) out.y = place.vertAlign === 'CENTER' ? top + (height - h) / 2 + vo : top + height - h - vo;
  }
  if (place.horzAlign === 'INSIDE' || place.horzAlign === 'OUTSIDE') {
    const odd = (box.number | 0) % 2 === 1;
    const right = (place.horzAlign === 'INSIDE') !== odd;
    let x0 = colX; let width = box.colW || box.w;
    if (place.horzRelTo === 'PAPER') { x0 = 0; width = box.paperW; } else if (place.horzRelTo === 'PAGE') { x0 = box.x; width = box.w; }
    const ho = place.horzOffset | 0;
    out.x = right ? x0 + width - w - ho : x0 + ho;
  }
  return out;
}

/**
 * Height the first line of a paragraph laid out afresh leaves above its
 * text for the drawing objects placed from it with text above and below
 * (as for its tables): the lowest one's bottom and outer margins.
 */
export function shapesAbove(units) {
  let room = 0;
  for (const u of units) {
    if (u.k !== 'obj' || !u.float || !u.obj.shape || u.obj.object) continue;
    const p = u.place || {};
    if (p.textWrap !== 'TOP_AND_BOTTOM' || (p.vertRelTo && p.vertRelTo !== 'PARA')) continue;
    const om = u.obj.shape.outMargin || {};
    room = Math.max(room, (p.vertOffset | 0) + (om.top | 0) + u.h + (om.bottom | 0));
  }
  return Math.max(0, room);
}
