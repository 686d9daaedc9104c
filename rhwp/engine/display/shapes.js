// Drawing objects into the display list: each leaf's outline and fill as a
// path in page pixels (its geometry taken through its matrix, so rotation,
// flips and group scaling are in the points; ellipses and arcs as Bézier
// curves, which an affine map keeps exact), arrowheads at line ends,
// pictures of groups as images under the matrix, then the text of text
// boxes and captions laid out in their frames.

import { apply } from '../shared/affine.js';
import { textFrame, layoutTextBox, layoutCaption } from '../layout/shapes.js';

const PX = 1 / 75;
const r2 = (v) => Math.round(v * 100) / 100;
const K = 0.5522847498; // Bézier handle of a quarter ellipse
// Coordinates far off any page (damaged sizes) are cut back, so the PDF
// writer never meets numbers beyond what readers accept.
const LIMIT_PX = 100000;
const clampPx = (v) => r2(Math.max(-LIMIT_PX, Math.min(LIMIT_PX, Number.isFinite(v) ? v : 0)));
const MAX_DRAW_DEPTH = 32;
const DASH = { DASH: '4 2', DOT: '1 2', DASH_DOT: '4 2 1 2', DASH_DOT_DOT: '4 2 1 2 1 2', LONG_DASH: '8 3', CIRCLE: '1 2' };

// Path commands in the shape's own coordinates: ['M', x, y], ['L', x, y],
// ['C', x1, y1, x2, y2, x, y], ['Z'].
function ellipseCmds(c, u, v) {
  const p = (a, b) => [c.x + a.x + b.x, c.y + a.y + b.y];
  const s = (k, q) => ({ x: q.x * k, y: q.y * k });
  const neg = (q) => ({ x: -q.x, y: -q.y });
  const axes = [u, v, neg(u), neg(v), u];
  const cmds = [['M', ...p(u, { x: 0, y: 0 })]];
  for (let i = 0; i < 4; i++) {
    const a = axes[i]; const b = axes[i + 1];
    cmds.push(['C', ...p(a, s(K, b)), ...p(b, s(K, a)), ...p(b, { x: 0, y: 0 })]);
  }
  cmds.push(['Z']);
  return cmds;
}

function roundRect(w, h, r) {
  const k = r * (1 - K);
  return [['M', r, 0], ['L', w - r, 0], ['C', w - k, 0, w, k, w, r], ['L', w, h - r], ['C', w, h - k, w - k, h, w - r, h],
    ['L', r, h], ['C', k, h, 0, h - k, 0, h - r], ['L', 0, r], ['C', 0, k, k, 0, r, 0], ['Z']];
}

// A smooth curve through the points (Catmull-Rom handles), straight where a segment says LINE.
function curveCmds(pts, segs, closed) {
  const cmds = [['M', pts[0].x, pts[0].y]];
  const n = pts.length;
  const at = (i) => (closed ? pts[((i % (n - 1)) + (n - 1)) % (n - 1)] : pts[Math.max(0, Math.min(n - 1, i))]);
  for (let i = 0; i + 1 < n; i++) {
    const p1 = pts[i]; const p2 = pts[i + 1];
    if (segs && segs[i] === 'LINE') { cmds.push(['L', p2.x, p2.y]); continue; }
    const p0 = at(i - 1); const p3 = at(i + 2);
    cmds.push(['C', p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6, p2.x, p2.y]);
  }
  if (closed) cmds.push(['Z']);
  return cmds;
}

const same = (a, b) => a && b && a.x === b.x && a.y === b.y;
const isPt = (p) => p && Number.isFinite(p.x) && Number.isFinite(p.y);

/** {cmds, closed} of a leaf in its own coordinates, or null when it has no outline of its own. */
export function shapeOutline(shape) {
  const sc = shape.xform || {};
  const w = sc.orgWidth || shape.width | 0;
  const h = sc.orgHeight || shape.height | 0;
  const g = shape.geom || {};
  switch (shape.kind) {
    case 'rect': {
      const r = Math.min(w, h) * Math.max(0, Math.min(50, g.ratio | 0)) / 100;
      return { cmds: r > 0 ? roundRect(w, h, r) : [['M', 0, 0], ['L', w, 0], ['L', w, h], ['L', 0, h], ['Z']], closed: true };
    }
    case 'ellipse': {
      const ok = isPt(g.center) && isPt(g.ax1) && isPt(g.ax2) && !same(g.center, g.ax1) && !same(g.center, g.ax2);
      const c = ok ? g.center : { x: w / 2, y: h / 2 };
      const u = ok ? { x: g.ax1.x - c.x, y: g.ax1.y - c.y } : { x: w / 2, y: 0 };
      const v = ok ? { x: g.ax2.x - c.x, y: g.ax2.y - c.y } : { x: 0, y: h / 2 };
      return { cmds: ellipseCmds(c, u, v), closed: true };
    }
    case 'arc': {
      if (!isPt(g.center) || !isPt(g.ax1) || !isPt(g.ax2)) return null;
      const c = g.center;
      const u = { x: g.ax1.x - c.x, y: g.ax1.y - c.y };
      const v = { x: g.ax2.x - c.x, y: g.ax2.y - c.y };
      const cmds = [['M', g.ax1.x, g.ax1.y], ['C', g.ax1.x + K * v.x, g.ax1.y + K * v.y, g.ax2.x + K * u.x, g.ax2.y + K * u.y, g.ax2.x, g.ax2.y]];
      if (g.type === 'PIE') cmds.push(['L', c.x, c.y], ['Z']);
      else if (g.type === 'CHORD') cmds.push(['Z']);
      return { cmds, closed: g.type === 'PIE' || g.type === 'CHORD' };
    }
    case 'line':
    case 'connectLine': {
      const pts = [g.start, ...(g.via || []), g.end].filter(isPt);
      if (pts.length < 2) return null;
      return { cmds: pts.map((p, i) => [i ? 'L' : 'M', p.x, p.y]), closed: false, ends: [pts[0], pts[1], pts[pts.length - 2], pts[pts.length - 1]] };
    }
    case 'polygon': {
      const pts = (g.pts || []).filter(isPt);
      if (pts.length < 2) return null;
      const closed = pts.length > 2 && same(pts[0], pts[pts.length - 1]);
      const cmds = pts.map((p, i) => [i ? 'L' : 'M', p.x, p.y]);
      if (closed) cmds.push(['Z']);
      return { cmds, closed };
    }
    case 'curve': {
      const pts = (g.pts || []).filter(isPt);
      if (pts.length < 2) return null;
      const closed = pts.length > 2 && same(pts[0], pts[pts.length - 1]);
      return { cmds: curveCmds(pts, g.segs, closed), closed };
    }
    default:
      return null;
  }
}

// Path data in page pixels: each point through the matrix, then offset by the object's place.
function pathData(cmds, m, ox, oy) {
  let d = '';
  for (const c of cmds) {
    if (c[0] === 'Z') { d += 'Z'; continue; }
    d += c[0];
    for (let i = 1; i < c.length; i += 2) {
      const [x, y] = apply(m, c[i], c[i + 1]);
      d += `${i > 1 ? ' ' : ''}${clampPx((ox + x) * PX)} ${clampPx((oy + y) * PX)}`;
    }
  }
  return d;
}

// Arrowhead at `tip` coming from `from` (page HWPUNIT), as a path item.
function arrowHead(style, size, tip, from, sw, color, filled) {
  if (!style || style === 'NORMAL') return null;
  const dx = tip[0] - from[0]; const dy = tip[1] - from[1];
  const len = Math.hypot(dx, dy);
  if (len < 1) return null;
  const ux = dx / len; const uy = dy / len;
  // Length then width of the head (SMALL/MEDIUM/LARGE each), from the line's width.
  const [ls, ws] = String(size || 'MEDIUM_MEDIUM').split('_').map((k) => ({ SMALL: 1, MEDIUM: 1.5, LARGE: 2.2 })[k] || 1.5);
  const base = Math.max(300, sw * 75 * 3);
  const L = base * ls;
  const W = (base * ws) / 2;
  const bx = tip[0] - ux * L; const by = tip[1] - uy * L;
  const px = -uy * W; const py = ux * W;
  const P = (x, y) => `${r2(x * PX)} ${r2(y * PX)}`;
  let d;
  if (/DIAMOND/.test(style)) {
    const mx = tip[0] - ux * L / 2; const my = tip[1] - uy * L / 2;
    d = `M${P(tip[0], tip[1])}L${P(mx + px, my + py)}L${P(bx, by)}L${P(mx - px, my - py)}Z`;
  } else if (/BOX/.test(style)) {
    d = `M${P(tip[0] + px, tip[1] + py)}L${P(bx + px, by + py)}L${P(bx - px, by - py)}L${P(tip[0] - px, tip[1] - py)}Z`;
  } else if (/CIRCLE/.test(style)) {
    const cx = tip[0] - ux * W; const cy = tip[1] - uy * W;
    const k = W * K;
    d = `M${P(cx + W, cy)}C${P(cx + W, cy + k)} ${P(cx + k, cy + W)} ${P(cx, cy + W)}C${P(cx - k, cy + W)} ${P(cx - W, cy + k)} ${P(cx - W, cy)}`
      + `C${P(cx - W, cy - k)} ${P(cx - k, cy - W)} ${P(cx, cy - W)}C${P(cx + k, cy - W)} ${P(cx + W, cy - k)} ${P(cx + W, cy)}Z`;
  } else if (style === 'SPEAR' || style === 'CONCAVE_ARROW') {
    const mx = tip[0] - ux * L * 0.7; const my = tip[1] - uy * L * 0.7;
    d = `M${P(tip[0], tip[1])}L${P(bx + px, by + py)}L${P(mx, my)}L${P(bx - px, by - py)}Z`;
  } else {
    d = `M${P(tip[0], tip[1])}L${P(bx + px, by + py)}L${P(bx - px, by - py)}Z`;
  }
  const hollow = /^EMPTY/.test(style) || filled === false;
  return { t: 'path', d, fill: hollow ? '#ffffff' : color, stroke: color, sw, dash: null };
}

function leafItems(ctx, io, out, shape, ox, oy, where) {
  const m = (shape.xform && shape.xform.matrix) || [1, 0, 0, 1, 0, 0];
  if (shape.refused) return;
  if (shape.kind === 'picture') {
    const sc = shape.xform || {};
    const pic = shape.pic || {};
    const w = sc.orgWidth || pic.width | 0;
    const h = sc.orgHeight || pic.height | 0;
    // The matrix already mirrors and turns the member: the picture is drawn upright in its own size under it.
    const items = [];
    io.picture(items, { ...pic, flipH: false, flipV: false, angle: 0 }, w, h);
    out.push({ t: 'group', transform: [m[0], m[1], m[2], m[3], r2((ox + m[4]) * PX), r2((oy + m[5]) * PX)], items });
    return;
  }
  const o = shapeOutline(shape);
  if (o) {
    const line = shape.line;
    const stroke = line && line.style !== 'NONE' ? line.color || '#000000' : null;
    const sw = r2(Math.max(0.35, ((line && line.width) | 0) * PX));
    const fill = o.closed ? shape.fill || null : null;
    const d = pathData(o.cmds, m, ox, oy);
    // Dash lengths grow with the line, so a thick dotted outline still reads as dots.
    const pattern = line && DASH[line.style];
    const dash = pattern ? pattern.split(' ').map((v) => r2(v * Math.max(1, sw))).join(' ') : null;
    const sh = shape.shadow;
    if (sh && /^#[0-9a-f]{6}$/.test(sh.color) && (sh.dx || sh.dy) && (fill || stroke)) {
      // The outline again, offset and in the shadow's colour, under the shape.
      const opacity = Math.max(0, Math.min(1, 1 - (sh.alpha | 0) / 255));
      out.push({ t: 'path', d: pathData(o.cmds, m, ox + sh.dx, oy + sh.dy), fill: o.closed ? sh.color : null, stroke: o.closed ? null : sh.color, sw, dash: null, opacity });
    }
    const cap = pattern === '1 2' ? 'round' : undefined;
    const b = shape.fillImage && o.closed ? bounds(o.cmds, m) : null;
    if (b) {
      // A picture fill covers the shape's box, over its colour and under its outline.
      if (fill) out.push({ t: 'path', d, fill, stroke: null, sw, dash: null });
      io.picture(out, shape.fillImage, b[2] - b[0], b[3] - b[1], ox + b[0], oy + b[1]);
      if (stroke) out.push({ t: 'path', d, fill: null, stroke, sw, dash, cap });
    } else if (fill || stroke) out.push({ t: 'path', d, fill, stroke, sw, dash, cap });
    if (o.ends && stroke) {
      const pt = (p) => { const [x, y] = apply(m, p.x, p.y); return [ox + x, oy + y]; };
      const [a, a2, b2, b] = o.ends.map(pt);
      const head = arrowHead(line.headStyle, line.headSz, a, a2, sw, stroke, line.headFill);
      const tail = arrowHead(line.tailStyle, line.tailSz, b, b2, sw, stroke, line.tailFill);
      if (head) out.push(head);
      if (tail) out.push(tail);
    }
  } else if (shape.kind !== 'container') {
    // A kind not drawn (the reader warned): its frame, so the place is not blank.
    const sc = shape.xform || {};
    const w = sc.orgWidth || shape.width | 0;
    const h = sc.orgHeight || shape.height | 0;
    if (w > 0 && h > 0) out.push({ t: 'path', d: pathData([['M', 0, 0], ['L', w, 0], ['L', w, h], ['L', 0, h], ['Z']], m, ox, oy), fill: null, stroke: '#999999', sw: 0.5, dash: '3 2' });
  }
  if (shape.textBox && shape.textBox.paras && shape.textBox.paras.length) {
    const f = textFrame(shape);
    const tb = layoutTextBox(ctx, shape.textBox, f.w, f.h);
    const x0 = ox + f.cx - f.w / 2 + tb.x;
    const y0 = oy + f.cy - f.h / 2 + tb.y;
    const w = { ...(where || {}), shape, list: shape.textBox };
    if (!f.angle) io.drawLines(out, tb.block, x0, y0, w);
    else {
      const items = [];
      io.drawLines(items, tb.block, x0, y0, w);
      const c = Math.cos(f.angle); const s = Math.sin(f.angle);
      const cx = (ox + f.cx) * PX; const cy = (oy + f.cy) * PX;
      out.push({ t: 'group', transform: [c, s, -s, c, r2(cx - c * cx + s * cy), r2(cy - s * cx - c * cy)], items });
    }
  }
}

function bounds(cmds, m) {
  let b = null;
  for (const c of cmds) {
    for (let i = 1; i < c.length; i += 2) {
      const [x, y] = apply(m, c[i], c[i + 1]);
      if (!b) b = [x, y, x, y];
      else { b[0] = Math.min(b[0], x); b[1] = Math.min(b[1], y); b[2] = Math.max(b[2], x); b[3] = Math.max(b[3], y); }
    }
  }
  return b;
}

function drawTree(ctx, io, out, shape, ox, oy, where, depth) {
  if (depth > MAX_DRAW_DEPTH) return;
  if (shape.kind === 'container') {
    // Members carry matrices into the outermost group's box: no transform of the group's own.
    for (const c of shape.children || []) drawTree(ctx, io, out, c, ox, oy, where, depth + 1);
    if (shape.textBox) leafItems(ctx, io, out, shape, ox, oy, where);
    return;
  }
  leafItems(ctx, io, out, shape, ox, oy, where);
}

/**
 * Draws a placed drawing object whose box's top left is (x, y), HWPUNIT on
 * the page. io: {drawLines(out, block, x, y, where), picture(out, pic, w, h,
 * x = 0, y = 0)} — the page's own text and picture emitting.
 */
export function emitShape(ctx, out, shape, x, y, io, where) {
  drawTree(ctx, io, out, shape, x, y, where, 0);
  if (shape.caption && shape.caption.paras && shape.caption.paras.length) {
    const cap = layoutCaption(ctx, shape.caption, shape.width | 0, shape.height | 0);
    io.drawLines(out, cap.block, x + cap.x, y + cap.y, { ...(where || {}), shape, list: shape.caption });
  }
}
