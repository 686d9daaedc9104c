// How each record looks in a PDF: drawing operators in display space
// (y down), wrapped later in "q <display→user matrix> cm … Q", so rotated
// and cropped pages need no case of their own. The same drawing serves as a
// comment's appearance stream and as the flattened page content.
import { shapeSegs, segPoints } from './shapes.js';
import { nfmt, rgbOf } from './geometry.js';

export const HL_ALPHA = 0.4;
export const NOTE_SIZE = 20;
export const LINE_GAP = 1.15;

const f = nfmt;
const rg = (hex) => rgbOf(hex).map(f).join(' ');

export function textLines(text) {
  return String(text == null ? '' : text).split(/\r\n|\r|\n/);
}

// Thickness and height of an underline or strike-out across a rectangle.
export function markLine(rect, mark) {
  const t = Math.max(0.6, rect.h / 14);
  const yl = mark === 'strike' ? rect.y + 0.55 * rect.h : rect.y + rect.h - 1.2 * t;
  return { t, yl };
}

// Stamp label size and width in the bold font.
export function stampLabel(r, bold) {
  const ts = Math.min(r.h * 0.5, 18);
  const label = String(r.label || '');
  return { ts, tw: bold ? bold.widthOfTextAtSize(label, ts) : label.length * ts * 0.6 };
}

function textWidth(font, lines, size) {
  let w = 0;
  for (const l of lines) if (l) w = Math.max(w, font.widthOfTextAtSize(l, size));
  return Math.max(4, w);
}

function grow(pts, d) {
  const xs = pts.map((p) => p[0]);
  const ys = pts.map((p) => p[1]);
  const x = Math.min(...xs) - d;
  const y = Math.min(...ys) - d;
  return { x, y, w: Math.max(...xs) + d - x, h: Math.max(...ys) + d - y };
}

// The record's bounding box in display space (a comment's Rect).
export function annoBox(r, fonts) {
  switch (r.type) {
    case 'highlight': {
      const rs = r.rects || [];
      if (!rs.length) return { x: 0, y: 0, w: 0, h: 0 };
      const x = Math.min(...rs.map((q) => q.x));
      const y = Math.min(...rs.map((q) => q.y));
      return { x, y, w: Math.max(...rs.map((q) => q.x + q.w)) - x, h: Math.max(...rs.map((q) => q.y + q.h)) - y };
    }
    case 'stroke': return grow(r.pts.map((p) => [p.x, p.y]), (r.width || 1) / 2 + 1);
    case 'shape': return grow(segPoints(shapeSegs(r)), (r.width || 2) / 2 + 1);
    case 'text': {
      const lines = textLines(r.text);
      const w = fonts && fonts.reg ? textWidth(fonts.reg, lines, r.size) : 4;
      return { x: r.x, y: r.y, w: w + 4, h: lines.length * r.size * LINE_GAP + 2 };
    }
    case 'note': return { x: r.x, y: r.y, w: NOTE_SIZE, h: NOTE_SIZE };
    default: return { x: r.x, y: r.y, w: r.w, h: r.h };
  }
}

function pathOps(segs) {
  const ops = [];
  for (const s of segs) {
    if (s[0] === 'M') ops.push(f(s[1]) + ' ' + f(s[2]) + ' m');
    else if (s[0] === 'L') ops.push(f(s[1]) + ' ' + f(s[2]) + ' l');
    else if (s[0] === 'C') ops.push(s.slice(1).map(f).join(' ') + ' c');
    else ops.push('h');
  }
  return ops;
}

// Interior colour carried over from another program (Square, Circle).
function interior(r) {
  const ic = r.meta && r.meta.IC;
  return Array.isArray(ic) && ic.length === 3 ? ic.map(f).join(' ') : null;
}

// Operators and resources of a record. fonts: {reg, bold} pdf-lib fonts;
// image: the name of an embedded picture for image records.
// Returns {ops: [..], gs: {alpha, multiply} or null, fonts: {Helv, HelvB}}.
export function recordDrawing(r, fonts) {
  const ops = [];
  let gs = null;
  const used = {};
  switch (r.type) {
    case 'highlight': {
      if (r.mark) {
        ops.push(rg(r.color) + ' RG');
        for (const q of r.rects) {
          const { t, yl } = markLine(q, r.mark);
          ops.push(f(t) + ' w', f(q.x) + ' ' + f(yl) + ' m', f(q.x + q.w) + ' ' + f(yl) + ' l', 'S');
        }
      } else {
        gs = { alpha: r.alpha == null ? HL_ALPHA : r.alpha, multiply: true };
        ops.push('/GS0 gs', rg(r.color) + ' rg');
        for (const q of r.rects) ops.push([q.x, q.y, q.w, q.h].map(f).join(' ') + ' re');
        ops.push('f');
      }
      break;
    }
    case 'stroke': {
      if (r.alpha != null) { gs = { alpha: r.alpha, multiply: true }; ops.push('/GS0 gs'); }
      ops.push(rg(r.color) + ' RG', f(r.width || 1) + ' w', '1 J', '1 j');
      r.pts.forEach((p, k) => ops.push(f(p.x) + ' ' + f(p.y) + (k ? ' l' : ' m')));
      ops.push('S');
      break;
    }
    case 'shape': {
      const ic = r.kind === 'rect' || r.kind === 'ellipse' ? interior(r) : null;
      ops.push(rg(r.color) + ' RG', f(r.width || 2) + ' w', '1 J', '1 j');
      if (ic) ops.push(ic + ' rg');
      ops.push(...pathOps(shapeSegs(r)), ic ? 'B' : 'S');
      break;
    }
    case 'text': {
      used.Helv = fonts.reg;
      ops.push('BT', '/Helv ' + f(r.size) + ' Tf', rg(r.color) + ' rg');
      textLines(r.text).forEach((line, k) => {
        if (!line) return;
        ops.push('1 0 0 -1 ' + f(r.x + 2) + ' ' + f(r.y + r.size * (0.82 + LINE_GAP * k)) + ' Tm', fonts.reg.encodeText(line).toString() + ' Tj');
      });
      ops.push('ET');
      break;
    }
    case 'note': {
      const { x, y } = r;
      ops.push(rg(r.color || '#ffd84d') + ' rg', '0.3 0.3 0.3 RG', '0.8 w',
        [x + 1, y + 1, 18, 18].map(f).join(' ') + ' re', 'B', '1 1 1 RG', '1.2 w');
      for (const yy of [6, 10, 14]) ops.push(f(x + 5) + ' ' + f(y + yy) + ' m', f(x + 15) + ' ' + f(y + yy) + ' l');
      ops.push('S');
      break;
    }
    case 'stamp': {
      used.HelvB = fonts.bold;
      const { ts, tw } = stampLabel(r, fonts.bold);
      ops.push(rg(r.color) + ' RG', '2 w', [r.x + 1, r.y + 1, r.w - 2, r.h - 2].map(f).join(' ') + ' re', 'S',
        'BT', '/HelvB ' + f(ts) + ' Tf', rg(r.color) + ' rg',
        '1 0 0 -1 ' + f(r.x + r.w / 2 - tw / 2) + ' ' + f(r.y + r.h / 2 + 0.35 * ts) + ' Tm',
        fonts.bold.encodeText(String(r.label || '')).toString() + ' Tj', 'ET');
      break;
    }
    case 'edit': {
      used.Helv = fonts.reg;
      ops.push(rg(r.bg || '#ffffff') + ' rg', [r.x, r.y, r.w, r.h].map(f).join(' ') + ' re', 'f');
      const line = textLines(r.text).join(' ');
      if (line) {
        ops.push('BT', '/Helv ' + f(r.size) + ' Tf', rg(r.color) + ' rg',
          '1 0 0 -1 ' + f(r.x + 1.5) + ' ' + f(r.y + r.h / 2 + 0.35 * r.size) + ' Tm', fonts.reg.encodeText(line).toString() + ' Tj', 'ET');
      }
      break;
    }
    case 'image': {
      // The picture's unit square, upright in display space.
      ops.push('q', [r.w, 0, 0, -r.h, r.x, r.y + r.h].map(f).join(' ') + ' cm', '/Im0 Do', 'Q');
      break;
    }
    default:
      return null;
  }
  return { ops, gs, fonts: used };
}
