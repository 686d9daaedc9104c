// Display space ↔ PDF user space. Display space is what the user sees: points
// from the top-left corner of the page as shown (after /Rotate and the crop
// box), y downwards. Every record is kept in display space; these mappings
// take it into a page's user space and back. No DOM, no pdf-lib objects
// beyond reading a page's boxes.
import { PDFArray, PDFNumber, PDFName } from '../../vendor/pdf-lib/pdf-lib.esm.min.js';

// (dx, dy) in display space → [x, y] in user space, for a page turned by
// rot degrees whose visible box is W × H with its lower-left corner at
// (x0, y0).
export function pdfMapper(rot, W, H, x0, y0) {
  switch (rot) {
    case 90: return (dx, dy) => [x0 + dy, y0 + dx];
    case 180: return (dx, dy) => [x0 + W - dx, y0 + dy];
    case 270: return (dx, dy) => [x0 + W - dy, y0 + H - dx];
    default: return (dx, dy) => [x0 + dx, y0 + H - dy];
  }
}

// /Rotate into 0, 90, 180 or 270; anything that is not a multiple of 90 is
// ignored, as viewers do.
export function normRotation(r) {
  const n = Number(r) || 0;
  if (n % 90 !== 0) return 0;
  return ((n % 360) + 360) % 360;
}

function boxOf(node, name) {
  const v = node.getInheritableAttribute(PDFName.of(name));
  const arr = v && node.context.lookupMaybe(v, PDFArray);
  if (!arr || arr.size() < 4) return null;
  const n = [];
  for (let k = 0; k < 4; k++) {
    const x = arr.lookupMaybe(k, PDFNumber);
    if (!x || !Number.isFinite(x.asNumber())) return null;
    n.push(x.asNumber());
  }
  return [Math.min(n[0], n[2]), Math.min(n[1], n[3]), Math.max(n[0], n[2]), Math.max(n[1], n[3])];
}

// The box a viewer shows: the crop box clipped to the media box (US Letter
// when a page has no usable media box).
export function visibleBox(node) {
  const media = boxOf(node, 'MediaBox') || [0, 0, 612, 792];
  const crop = boxOf(node, 'CropBox');
  if (!crop) return media;
  const b = [Math.max(crop[0], media[0]), Math.max(crop[1], media[1]), Math.min(crop[2], media[2]), Math.min(crop[3], media[3])];
  return b[2] > b[0] && b[3] > b[1] ? b : media;
}

// The mapping of a pdf-lib page: rot, W, H, x0, y0 and map (display → user).
export function pageMap(page) {
  const node = page.node;
  const r = node.getInheritableAttribute(PDFName.of('Rotate'));
  const rn = r && node.context.lookupMaybe(r, PDFNumber);
  const rot = normRotation(rn ? rn.asNumber() : 0);
  const [x0, y0, x1, y1] = visibleBox(node);
  const W = x1 - x0;
  const H = y1 - y0;
  return { rot, W, H, x0, y0, map: pdfMapper(rot, W, H, x0, y0) };
}

// Width and height of the page as shown.
export function shownSize(m) {
  return m.rot === 90 || m.rot === 270 ? { w: m.H, h: m.W } : { w: m.W, h: m.H };
}

// The six numbers a b c d e f of an affine map, from where it sends
// (0, 0), (1, 0) and (0, 1).
export function affineOf(map) {
  const [e, f] = map(0, 0);
  const [ax, ay] = map(1, 0);
  const [cx, cy] = map(0, 1);
  return [ax - e, ay - f, cx - e, cy - f, e, f];
}

// The inverse mapping: user space → display space.
export function unmapperOf(map) {
  const [a, b, c, d, e, f] = affineOf(map);
  const det = a * d - b * c;
  return (x, y) => {
    const px = x - e;
    const py = y - f;
    return [(d * px - c * py) / det, (a * py - b * px) / det];
  };
}

// Bounding box [llx, lly, urx, ury] of four corners through a mapping.
function bounds(map, x, y, w, h) {
  const pts = [map(x, y), map(x + w, y), map(x, y + h), map(x + w, y + h)];
  const xs = pts.map((p) => p[0]);
  const ys = pts.map((p) => p[1]);
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
}

// User-space rectangle [llx, lly, urx, ury] of a display box {x, y, w, h}.
export function userRect(map, box) {
  return bounds(map, box.x, box.y, box.w, box.h);
}

// Display box {x, y, w, h} of a user-space rectangle [x1, y1, x2, y2].
export function displayBox(unmap, r) {
  const [a, b, c, d] = bounds(unmap, Math.min(r[0], r[2]), Math.min(r[1], r[3]), Math.abs(r[2] - r[0]), Math.abs(r[3] - r[1]));
  return { x: a, y: b, w: c - a, h: d - b };
}

// Numbers in content streams: three decimals, shortest form, never "-0" or
// an exponent.
export function nfmt(v) {
  let n = Math.round((Number(v) || 0) * 1000) / 1000;
  if (Object.is(n, -0)) n = 0;
  if (Math.abs(n) >= 1e21) n = Math.sign(n) * 1e20;
  const s = String(n);
  if (!s.includes('e')) return s;
  return n.toFixed(3).replace(/\.?0+$/, '');
}

// "#rrggbb" → [r, g, b] in 0…1 (black when missing or malformed).
export function rgbOf(hex) {
  const m = /^#?([0-9a-f]{6})$/i.exec(String(hex || '').trim());
  if (!m) return [0, 0, 0];
  const v = parseInt(m[1], 16);
  return [(v >> 16 & 255) / 255, (v >> 8 & 255) / 255, (v & 255) / 255];
}

const hex2 = (c) => Math.round(Math.min(1, Math.max(0, c)) * 255).toString(16).padStart(2, '0');

// A PDF colour array → "#rrggbb": one component is grey, three RGB, four
// CMYK; anything else (or a non-number) → null.
export function hexOfRgb(arr) {
  if (!Array.isArray(arr) || arr.some((c) => typeof c !== 'number' || !Number.isFinite(c))) return null;
  if (arr.length === 1) return '#' + hex2(arr[0]).repeat(3);
  if (arr.length === 3) return '#' + arr.map(hex2).join('');
  if (arr.length === 4) {
    const [c, m, y, k] = arr;
    return '#' + [(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k)].map(hex2).join('');
  }
  return null;
}

// "D:YYYYMMDDHHmmSSZ" in UTC.
export function pdfDate(d = new Date()) {
  const p = (n) => String(n).padStart(2, '0');
  return 'D:' + d.getUTCFullYear() + p(d.getUTCMonth() + 1) + p(d.getUTCDate())
    + p(d.getUTCHours()) + p(d.getUTCMinutes()) + p(d.getUTCSeconds()) + 'Z';
}
