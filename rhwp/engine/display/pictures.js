// Display items of a picture: the image at its box, cut to the stored crop
// (a group's clip), mirrored and turned as stored (the group's transform
// about the box centre), its border line; a grey frame where the data
// cannot be shown. Also the page layers objects behind or in front of the
// text go to, and the warnings for pictures the display cannot draw.

import { base64 } from './base64.js';

const PX = 1 / 75;
const r2 = (v) => Math.round(v * 100) / 100;

const DRAWABLE = /^image\/(png|jpeg|gif|bmp|webp)$/;
const TYPES = { jpg: 'image/jpeg', jpeg: 'image/jpeg', png: 'image/png', gif: 'image/gif', bmp: 'image/bmp', webp: 'image/webp', svg: 'image/svg+xml' };

// Names packages give that are not the registered ones ("image/jpg").
const ALIASES = { 'image/jpg': 'image/jpeg', 'image/pjpeg': 'image/jpeg', 'image/x-png': 'image/png', 'image/x-ms-bmp': 'image/bmp', 'image/x-bmp': 'image/bmp' };

// The stored media type (else the one of the name's extension) in its registered form.
function mediaOf(item) {
  const stored = String(item.mediaType || '').toLowerCase();
  const type = ALIASES[stored] || stored;
  if (DRAWABLE.test(type)) return type;
  return TYPES[(item.ext || '').toLowerCase()] || type;
}

/** The data: address of a picture's bin item, or null when it cannot be shown. Cached per page build. */
export function pictureHref(ctx, pic) {
  if (!ctx.images) ctx.images = new Map();
  if (ctx.images.has(pic.binId)) return ctx.images.get(pic.binId);
  const item = ctx.doc.binData && ctx.doc.binData.get(String(pic.binId));
  let href = null;
  if (item && item.bytes && item.bytes.length) {
    const type = mediaOf(item);
    if (DRAWABLE.test(type)) href = `data:${type};base64,${base64(item.bytes)}`;
  }
  ctx.images.set(pic.binId, href);
  return href;
}

const DASH = { DASH: '4 2', DOT: '1 2', DASH_DOT: '4 2 1 2', DASH_DOT_DOT: '4 2 1 2 1 2', LONG_DASH: '8 3' };

/**
 * Items of a picture whose box (HWPUNIT) is x, y, w × h. The crop is in the
 * units of pic.dim (the whole image); without dim it is not applied.
 */
export function emitPicture(ctx, out, pic, x, y, w, h) {
  const href = pictureHref(ctx, pic);
  if (!href) {
    out.push({ t: 'rect', x: r2(x * PX), y: r2(y * PX), w: r2(w * PX), h: r2(h * PX), fill: null, stroke: '#999999', sw: 0.5 });
    return;
  }
  const items = [];
  const c = pic.crop;
  const dim = pic.dim;
  let image = { t: 'image', x: r2(x * PX), y: r2(y * PX), w: r2(w * PX), h: r2(h * PX), href };
  if (c && dim && dim.width > 0 && dim.height > 0) {
    const vw = dim.width - (c.left | 0) - (c.right | 0);
    const vh = dim.height - (c.top | 0) - (c.bottom | 0);
    if (vw > 0 && vh > 0 && (vw < dim.width || vh < dim.height)) {
      // The whole image scaled so the part kept fills the box, then clipped.
      const sx = w / vw;
      const sy = h / vh;
      image = { ...image, x: r2((x - (c.left | 0) * sx) * PX), y: r2((y - (c.top | 0) * sy) * PX), w: r2(dim.width * sx * PX), h: r2(dim.height * sy * PX) };
      image = { t: 'group', clip: { x: r2(x * PX), y: r2(y * PX), w: r2(w * PX), h: r2(h * PX) }, items: [image] };
    }
  }
  items.push(image);
  const line = pic.line;
  if (line && line.style && line.style !== 'NONE' && line.width > 0) {
    const [x0, y0, x1, y1] = [x * PX, y * PX, (x + w) * PX, (y + h) * PX].map(r2);
    items.push({ t: 'path', d: `M${x0} ${y0}H${x1}V${y1}H${x0}Z`, fill: null, stroke: line.color || '#000000',
      sw: r2(Math.max(0.5, line.width * PX)), dash: DASH[line.style] || null });
  }
  const angle = Number.isFinite(pic.angle) ? pic.angle % 360 : 0;
  if (!pic.flipH && !pic.flipV && !angle) { out.push(...items); return; }
  // Mirrored, then turned clockwise, about the centre of the box.
  const cx = (x + w / 2) * PX;
  const cy = (y + h / 2) * PX;
  const t = (angle * Math.PI) / 180;
  const cos = Math.cos(t);
  const sin = Math.sin(t);
  const fx = pic.flipH ? -1 : 1;
  const fy = pic.flipV ? -1 : 1;
  const a = cos * fx; const b = sin * fx; const cc = -sin * fy; const d = cos * fy;
  const m = [a, b, cc, d, cx - a * cx - cc * cy, cy - b * cx - d * cy].map((v) => Math.round(v * 1e6) / 1e6);
  out.push({ t: 'group', transform: m, items });
}

/**
 * Where a top-level object's items go: the page's layer under the text for
 * one placed behind it, over everything for one in front of it, else `out`.
 * Objects in cells and text boxes stay in their container's order.
 */
export function layerFor(ctx, out, place, depth) {
  if (depth > 0 || !ctx.layers || !place || place.treatAsChar) return out;
  if (place.textWrap === 'BEHIND_TEXT') return ctx.layers.behind;
  if (place.textWrap === 'IN_FRONT_OF_TEXT') return ctx.layers.front;
  return out;
}

const EFFECTS = { GRAY_SCALE: 'grey scale', BLACK_WHITE: 'black and white', PATTERN8x8: 'pattern' };

/**
 * Warnings for pictures the display draws otherwise than the document
 * shows them: data in a form it cannot draw (metafiles, TIFF) and effects
 * it leaves off. One per kind; `pictures` lists the model's Picture objects.
 */
export function pictureWarnings(doc, pictures) {
  const out = [];
  const forms = new Set();
  const effects = new Set();
  for (const pic of pictures) {
    const item = doc.binData && doc.binData.get(String(pic.binId));
    if (item) {
      const type = mediaOf(item);
      if (!DRAWABLE.test(type)) forms.add((item.ext || type || 'unknown').toUpperCase());
    }
    if (EFFECTS[pic.effect]) effects.add(EFFECTS[pic.effect]);
  }
  for (const f of forms) out.push(`a picture in ${f} form is kept but shown as an empty frame`);
  for (const e of effects) out.push(`a picture effect (${e}) is not drawn`);
  return out;
}
