// Geometry of SVG pictures as PDF path operators: numbers, transforms, path
// data (arcs as cubic Béziers) and the basic shapes. Paths are lists of
// segments ['M', x, y], ['L', x, y], ['C', x1, y1, x2, y2, x, y], ['Z'] in
// the picture's own coordinates, written out by pathOps (optionally through
// a matrix, as clip paths need).

// A number for a content stream: at most 3 decimals, no exponent, no "-0".
export function fmt(v) {
  if (!Number.isFinite(v)) return '0';
  const r = Math.round(v * 1000) / 1000;
  if (r === 0) return '0';
  if (Number.isInteger(r)) return String(r);
  let s = r.toFixed(3);
  s = s.replace(/0+$/, '');
  return s;
}

export const IDENTITY = [1, 0, 0, 1, 0, 0];

// m1 × m2 in the SVG/PDF row convention: applying the result applies m2
// first, then m1 (so a transform list multiplies left to right).
export function multiply(m1, m2) {
  const [a, b, c, d, e, f] = m1;
  const [A, B, C, D, E, F] = m2;
  return [a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D, a * E + c * F + e, b * E + d * F + f];
}

export function apply(m, x, y) {
  return [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
}

const NUM = /[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/g;

// Numbers in an attribute (separated by spaces, commas or signs).
export function numbers(s) {
  return String(s == null ? '' : s).match(NUM)?.map(Number) || [];
}

const UNIT = { px: 1, pt: 4 / 3, pc: 16, mm: 96 / 25.4, cm: 96 / 2.54, in: 96 };

// A length attribute in pixels (its first number, with an absolute unit
// converted; a percentage of `base` when given); missing or unreadable → def.
export function len(v, def = 0, base) {
  if (v == null) return def;
  const m = /^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(px|pt|pc|mm|cm|in|%)?/.exec(String(v));
  if (!m) return def;
  const n = Number(m[1]);
  if (m[2] === '%') return base > 0 ? (n * base) / 100 : def;
  return m[2] ? n * UNIT[m[2]] : n;
}

const rad = (deg) => (deg * Math.PI) / 180;

// The transform attribute as one matrix; unknown functions are ignored.
export function parseTransform(s) {
  let m = IDENTITY;
  const re = /([a-zA-Z]+)\s*\(([^)]*)\)/g;
  let t;
  let guard = 0;
  while ((t = re.exec(String(s || ''))) && guard++ < 1000) {
    const v = numbers(t[2]);
    let n = null;
    switch (t[1]) {
      case 'matrix': if (v.length >= 6) n = v.slice(0, 6); break;
      case 'translate': if (v.length) n = [1, 0, 0, 1, v[0], v[1] || 0]; break;
      case 'scale': if (v.length) n = [v[0], 0, 0, v.length > 1 ? v[1] : v[0], 0, 0]; break;
      case 'rotate':
        if (v.length) {
          const c = Math.cos(rad(v[0]));
          const si = Math.sin(rad(v[0]));
          n = [c, si, -si, c, 0, 0];
          if (v.length >= 3) n = multiply(multiply([1, 0, 0, 1, v[1], v[2]], n), [1, 0, 0, 1, -v[1], -v[2]]);
        }
        break;
      case 'skewX': if (v.length) n = [1, 0, Math.tan(rad(v[0])), 1, 0, 0]; break;
      case 'skewY': if (v.length) n = [1, Math.tan(rad(v[0])), 0, 1, 0, 0]; break;
      default: break;
    }
    if (n) m = multiply(m, n);
  }
  return m;
}

export const matrixOp = (m) => m.map(fmt).join(' ') + ' cm';

// Elliptical arc from (x1, y1) as cubic segments, after the SVG
// implementation notes (end-point to centre form).
export function arcToCubics(x1, y1, rx, ry, phiDeg, large, sweep, x2, y2) {
  if (x1 === x2 && y1 === y2) return [];
  rx = Math.abs(rx);
  ry = Math.abs(ry);
  if (!rx || !ry) return [['C', x1, y1, x2, y2, x2, y2]];
  const phi = rad(phiDeg % 360);
  const cos = Math.cos(phi);
  const sin = Math.sin(phi);
  const dx = (x1 - x2) / 2;
  const dy = (y1 - y2) / 2;
  const xp = cos * dx + sin * dy;
  const yp = -sin * dx + cos * dy;
  const lambda = (xp * xp) / (rx * rx) + (yp * yp) / (ry * ry);
  if (lambda > 1) { const s = Math.sqrt(lambda); rx *= s; ry *= s; }
  const num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
  const den = rx * rx * yp * yp + ry * ry * xp * xp;
  let coef = den ? Math.sqrt(Math.max(0, num / den)) : 0;
  if (!!large === !!sweep) coef = -coef;
  const cxp = (coef * rx * yp) / ry;
  const cyp = (-coef * ry * xp) / rx;
  const cx = cos * cxp - sin * cyp + (x1 + x2) / 2;
  const cy = sin * cxp + cos * cyp + (y1 + y2) / 2;
  const ang = (ux, uy, vx, vy) => {
    const a = Math.atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    return a;
  };
  const t1 = ang(1, 0, (xp - cxp) / rx, (yp - cyp) / ry);
  let dt = ang((xp - cxp) / rx, (yp - cyp) / ry, (-xp - cxp) / rx, (-yp - cyp) / ry);
  if (!sweep && dt > 0) dt -= 2 * Math.PI;
  else if (sweep && dt < 0) dt += 2 * Math.PI;
  const n = Math.max(1, Math.ceil(Math.abs(dt) / (Math.PI / 2) - 1e-9));
  const seg = dt / n;
  const k = (4 / 3) * Math.tan(seg / 4);
  const pt = (t) => {
    const ex = rx * Math.cos(t);
    const ey = ry * Math.sin(t);
    return [cos * ex - sin * ey + cx, sin * ex + cos * ey + cy];
  };
  const der = (t) => {
    const ex = -rx * Math.sin(t);
    const ey = ry * Math.cos(t);
    return [cos * ex - sin * ey, sin * ex + cos * ey];
  };
  const out = [];
  let t = t1;
  for (let i = 0; i < n; i++) {
    const t2 = t + seg;
    const p1 = pt(t);
    const p2 = i === n - 1 ? [x2, y2] : pt(t2);
    const d1 = der(t);
    const d2 = der(t2);
    out.push(['C', p1[0] + k * d1[0], p1[1] + k * d1[1], p2[0] - k * d2[0], p2[1] - k * d2[1], p2[0], p2[1]]);
    t = t2;
  }
  return out;
}

const PARAMS = { M: 2, L: 2, H: 1, V: 1, C: 6, S: 4, Q: 4, T: 2, A: 7, Z: 0 };
const TOKEN = /([MmLlHhVvCcSsQqTtAaZz])|([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)|([a-zA-Z])/g;
export const MAX_PATH_TOKENS = 2000000;

// Path data as segments.
export function parsePath(d) {
  const toks = [];
  TOKEN.lastIndex = 0;
  const src = String(d || '');
  let m;
  while ((m = TOKEN.exec(src)) && toks.length < MAX_PATH_TOKENS) {
    if (m[1]) toks.push(m[1]);
    else if (m[2]) toks.push(Number(m[2]));
    else toks.push({ skip: m[3] });
  }
  const out = [];
  let cx = 0; let cy = 0; let sx = 0; let sy = 0;
  let prevC = null; let prevQ = null; let prevCmd = '';
  let cmd = null;
  let i = 0;
  const takeNums = (n) => {
    if (i + n > toks.length) return null;
    const v = toks.slice(i, i + n);
    if (v.some((x) => typeof x !== 'number')) return null;
    i += n;
    return v;
  };
  while (i < toks.length) {
    const t = toks[i];
    if (typeof t === 'string') { cmd = t; i++; if (cmd === 'Z' || cmd === 'z') { out.push(['Z']); cx = sx; cy = sy; prevCmd = 'Z'; cmd = null; } continue; }
    if (typeof t === 'object') { i++; cmd = null; continue; }
    if (!cmd) { i++; continue; }
    const up = cmd.toUpperCase();
    const rel = cmd !== up;
    const v = takeNums(PARAMS[up]);
    if (!v) { i++; continue; }
    const ox = rel ? cx : 0;
    const oy = rel ? cy : 0;
    switch (up) {
      case 'M':
        cx = v[0] + ox; cy = v[1] + oy; sx = cx; sy = cy;
        out.push(['M', cx, cy]);
        cmd = rel ? 'l' : 'L';
        break;
      case 'L': cx = v[0] + ox; cy = v[1] + oy; out.push(['L', cx, cy]); break;
      case 'H': cx = v[0] + (rel ? cx : 0); out.push(['L', cx, cy]); break;
      case 'V': cy = v[0] + (rel ? cy : 0); out.push(['L', cx, cy]); break;
      case 'C': {
        const s = ['C', v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, v[4] + ox, v[5] + oy];
        out.push(s); prevC = [s[3], s[4]]; cx = s[5]; cy = s[6];
        break;
      }
      case 'S': {
        const c1 = (prevCmd === 'C' || prevCmd === 'S') && prevC ? [2 * cx - prevC[0], 2 * cy - prevC[1]] : [cx, cy];
        const s = ['C', c1[0], c1[1], v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy];
        out.push(s); prevC = [s[3], s[4]]; cx = s[5]; cy = s[6];
        break;
      }
      case 'Q':
      case 'T': {
        let q;
        let e;
        if (up === 'Q') { q = [v[0] + ox, v[1] + oy]; e = [v[2] + ox, v[3] + oy]; } else {
          q = (prevCmd === 'Q' || prevCmd === 'T') && prevQ ? [2 * cx - prevQ[0], 2 * cy - prevQ[1]] : [cx, cy];
          e = [v[0] + ox, v[1] + oy];
        }
        out.push(['C', cx + (2 / 3) * (q[0] - cx), cy + (2 / 3) * (q[1] - cy), e[0] + (2 / 3) * (q[0] - e[0]), e[1] + (2 / 3) * (q[1] - e[1]), e[0], e[1]]);
        prevQ = q; cx = e[0]; cy = e[1];
        break;
      }
      case 'A': {
        const ex = v[5] + ox;
        const ey = v[6] + oy;
        for (const s of arcToCubics(cx, cy, v[0], v[1], v[2], v[3], v[4], ex, ey)) out.push(s);
        cx = ex; cy = ey;
        break;
      }
      default: break;
    }
    prevCmd = up;
  }
  return out;
}

// Segments as path operators, through matrix m when given.
export function pathOps(segs, m) {
  const p = (x, y) => {
    const q = m ? apply(m, x, y) : [x, y];
    return fmt(q[0]) + ' ' + fmt(q[1]);
  };
  const out = [];
  for (const s of segs) {
    if (s[0] === 'M') out.push(p(s[1], s[2]) + ' m');
    else if (s[0] === 'L') out.push(p(s[1], s[2]) + ' l');
    else if (s[0] === 'C') out.push(p(s[1], s[2]) + ' ' + p(s[3], s[4]) + ' ' + p(s[5], s[6]) + ' c');
    else out.push('h');
  }
  return out;
}

// Segments of a basic shape element (attrs as read), or null when the
// element draws nothing. `rect` without rounded corners returns
// {rect: [x, y, w, h]} so it can be written with `re`.
export function shapeSegments(tag, a) {
  const n = (k) => len(a[k], 0);
  switch (tag) {
    case 'rect': {
      const x = n('x'); const y = n('y'); const w = n('width'); const h = n('height');
      if (!(w > 0 && h > 0)) return null;
      let rx = n('rx'); let ry = n('ry');
      if (!(rx > 0) && !(ry > 0)) return { rect: [x, y, w, h] };
      if (!(rx > 0)) rx = ry;
      if (!(ry > 0)) ry = rx;
      rx = Math.min(rx, w / 2);
      ry = Math.min(ry, h / 2);
      const segs = [['M', x + rx, y], ['L', x + w - rx, y]];
      segs.push(...arcToCubics(x + w - rx, y, rx, ry, 0, 0, 1, x + w, y + ry));
      segs.push(['L', x + w, y + h - ry]);
      segs.push(...arcToCubics(x + w, y + h - ry, rx, ry, 0, 0, 1, x + w - rx, y + h));
      segs.push(['L', x + rx, y + h]);
      segs.push(...arcToCubics(x + rx, y + h, rx, ry, 0, 0, 1, x, y + h - ry));
      segs.push(['L', x, y + ry]);
      segs.push(...arcToCubics(x, y + ry, rx, ry, 0, 0, 1, x + rx, y));
      segs.push(['Z']);
      return segs;
    }
    case 'circle':
    case 'ellipse': {
      const cx = n('cx'); const cy = n('cy');
      const rx = tag === 'circle' ? n('r') : n('rx');
      const ry = tag === 'circle' ? n('r') : n('ry');
      if (!(rx > 0 && ry > 0)) return null;
      return [['M', cx - rx, cy], ...arcToCubics(cx - rx, cy, rx, ry, 0, 0, 1, cx + rx, cy),
        ...arcToCubics(cx + rx, cy, rx, ry, 0, 0, 1, cx - rx, cy), ['Z']];
    }
    case 'line':
      return [['M', n('x1'), n('y1')], ['L', n('x2'), n('y2')]];
    case 'polyline':
    case 'polygon': {
      const v = numbers(a.points);
      if (v.length < 2) return null;
      const segs = [['M', v[0], v[1]]];
      for (let k = 2; k + 1 < v.length; k += 2) segs.push(['L', v[k], v[k + 1]]);
      if (tag === 'polygon') segs.push(['Z']);
      return segs;
    }
    case 'path': {
      const segs = parsePath(a.d);
      return segs.length ? segs : null;
    }
    default:
      return null;
  }
}

// Operators for a shape: `re` for a plain rectangle without a matrix, else
// its path (a rectangle through a matrix becomes a closed four-point path).
export function shapeOps(shape, m) {
  if (shape.rect) {
    const [x, y, w, h] = shape.rect;
    if (!m) return [fmt(x) + ' ' + fmt(y) + ' ' + fmt(w) + ' ' + fmt(h) + ' re'];
    return pathOps([['M', x, y], ['L', x + w, y], ['L', x + w, y + h], ['L', x, y + h], ['Z']], m);
  }
  return pathOps(shape, m);
}

// Fitting a box of (vw, vh) into (w, h) under preserveAspectRatio: scales
// and the offset of the aligned box.
export function fitBox(par, vw, vh, w, h) {
  const p = String(par || 'xMidYMid meet').trim().split(/\s+/);
  if (p[0] === 'defer') p.shift();
  const align = p[0] || 'xMidYMid';
  if (align === 'none') return { sx: w / vw, sy: h / vh, dx: 0, dy: 0, slice: false };
  const slice = p[1] === 'slice';
  const s = slice ? Math.max(w / vw, h / vh) : Math.min(w / vw, h / vh);
  const ax = /xMid/.test(align) ? 0.5 : /xMax/.test(align) ? 1 : 0;
  const ay = /YMid/.test(align) ? 0.5 : /YMax/.test(align) ? 1 : 0;
  return { sx: s, sy: s, dx: (w - vw * s) * ax, dy: (h - vh * s) * ay, slice };
}
