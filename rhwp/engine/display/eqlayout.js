// A small equation layout over the script's tree (eqscript.js): fractions
// stacked over a bar, roots under a radical sign, powers and indexes raised
// and lowered at a smaller size, brackets after LEFT/RIGHT stretched to what
// they hold, matrices as a grid. Everything else is text in a row. All
// lengths in HWPUNIT; `y` is a baseline. Each glyph run is a text item, so
// the equation's characters still reach the PDF as text.

import { parseEquation, linear } from './eqscript.js';

const PX = 1 / 75;
const r2 = (v) => Math.round(v * 100) / 100;
const SCRIPT = 0.7;
const FUNCTIONS = new Set(['sin', 'cos', 'tan', 'cot', 'sec', 'csc', 'arcsin', 'arccos', 'arctan', 'sinh', 'cosh', 'tanh',
  'log', 'ln', 'lg', 'exp', 'lim', 'max', 'min', 'sup', 'inf', 'det', 'gcd', 'mod', 'deg', 'dim', 'ker', 'arg', 'if', 'for']);
const MIN_SIZE = 200;

/**
 * Measures node `n` at `size`; returns {w, a (ascent), d (descent), draw(x, y)}.
 * env: {text(s, size, italic) → width, emit(s, x, y, size, italic), line(x1, y1, x2, y2, sw), path(d, sw)}.
 */
function box(env, n, size, depth = 0) {
  if (depth > 40) return { w: 0, a: 0, d: 0, draw() {} };
  size = Math.max(MIN_SIZE, size);
  switch (n.k) {
    case 't': {
      // Latin letters are variables, set in italics; names of functions are not.
      const italic = /^[A-Za-z]+$/.test(n.s) && !FUNCTIONS.has(n.s.toLowerCase());
      const w = env.text(n.s, size, italic);
      return { w, a: size * 0.78, d: size * 0.22, draw: (x, y) => env.emit(n.s, x, y, size, italic) };
    }
    case 'sp': return { w: size * n.em, a: 0, d: 0, draw() {} };
    case 'row': {
      const parts = [];
      let w = 0; let a = size * 0.78; let d = size * 0.22;
      let prevAlnum = false;
      for (const { n: child, sp } of n.c) {
        const b = box(env, child, size, depth + 1);
        const startsAlnum = child.k === 't' && /^[\p{L}\p{N}]/u.test(child.s);
        if (sp && prevAlnum && startsAlnum) w += size * 0.25;
        parts.push([w, b]);
        w += b.w;
        a = Math.max(a, b.a); d = Math.max(d, b.d);
        prevAlnum = child.k === 't' ? /[\p{L}\p{N}]$/u.test(child.s) : child.k !== 'fence';
      }
      return { w, a, d, draw: (x, y) => { for (const [dx, b] of parts) b.draw(x + dx, y); } };
    }
    case 'frac': {
      const num = box(env, n.a, size, depth + 1);
      const den = box(env, n.b, size, depth + 1);
      const axis = size * 0.3; const gap = size * 0.12; const t = Math.max(15, size * 0.05); const pad = size * 0.1;
      const w = Math.max(num.w, den.w) + 2 * pad;
      return {
        w, a: axis + gap + num.d + num.a, d: gap + den.a + den.d - axis,
        draw: (x, y) => {
          const bar = y - axis;
          num.draw(x + (w - num.w) / 2, bar - gap - num.d);
          den.draw(x + (w - den.w) / 2, bar + gap + den.a);
          env.line(x + pad * 0.5, bar, x + w - pad * 0.5, bar, t);
        },
      };
    }
    case 'scr': {
      const base = box(env, n.base, size, depth + 1);
      const ups = n.s.filter((s) => s.up).map((s) => box(env, s.n, size * SCRIPT, depth + 1));
      const downs = n.s.filter((s) => !s.up).map((s) => box(env, s.n, size * SCRIPT, depth + 1));
      const up = ups[ups.length - 1];
      const down = downs[downs.length - 1];
      const rise = Math.max(size * 0.42, base.a - (up ? up.a * 0.6 : 0));
      const drop = Math.max(size * 0.22, base.d);
      const w = base.w + Math.max(up ? up.w : 0, down ? down.w : 0) + size * 0.05;
      return {
        w, a: Math.max(base.a, up ? rise + up.a : 0), d: Math.max(base.d, down ? drop + down.d : 0),
        draw: (x, y) => {
          base.draw(x, y);
          if (up) up.draw(x + base.w + size * 0.03, y - rise);
          if (down) down.draw(x + base.w + size * 0.03, y + drop);
        },
      };
    }
    case 'root': {
      const body = box(env, n.body, size, depth + 1);
      const idx = n.idx ? box(env, n.idx, size * 0.55, depth + 1) : null;
      const gap = size * 0.1; const t = Math.max(15, size * 0.05);
      const sw = size * 0.6;
      const lead = idx ? Math.max(0, idx.w - sw * 0.45) : 0;
      const top = body.a + gap + t;
      return {
        w: lead + sw + body.w + size * 0.1, a: top, d: Math.max(body.d, size * 0.1),
        draw: (x, y) => {
          const x0 = x + lead;
          const mid = y - top * 0.4;
          const pts = [[x0, mid + size * 0.05], [x0 + sw * 0.2, mid], [x0 + sw * 0.5, y + body.d * 0.9], [x0 + sw, y - top],
            [x0 + sw + body.w + size * 0.08, y - top]];
          env.path(pts.map(([px, py], i) => `${i ? 'L' : 'M'}${r2(px * PX)} ${r2(py * PX)}`).join(''), t);
          if (idx) idx.draw(x0 + sw * 0.45 - idx.w, mid - size * 0.05);
          body.draw(x0 + sw, y);
        },
      };
    }
    case 'fence': {
      const body = box(env, n.body, size, depth + 1);
      const h = body.a + body.d;
      if (h <= size * 1.25) {
        // As tall as a line: the brackets are glyphs.
        const o = n.open ? box(env, { k: 't', s: n.open }, size, depth + 1) : null;
        const c = n.close ? box(env, { k: 't', s: n.close }, size, depth + 1) : null;
        const wo = o ? o.w : 0;
        return {
          w: wo + body.w + (c ? c.w : 0), a: body.a, d: body.d,
          draw: (x, y) => { if (o) o.draw(x, y); body.draw(x + wo, y); if (c) c.draw(x + wo + body.w, y); },
        };
      }
      const bw = size * 0.35; const t = Math.max(15, size * 0.05);
      const wo = n.open ? bw : 0; const wc = n.close ? bw : 0;
      return {
        w: wo + body.w + wc, a: body.a + size * 0.05, d: body.d + size * 0.05,
        draw: (x, y) => {
          const top = y - body.a - size * 0.05; const bot = y + body.d + size * 0.05;
          if (n.open) bracketPath(env, n.open, x, top, bw, bot - top, t, false, size);
          body.draw(x + wo, y);
          if (n.close) bracketPath(env, n.close, x + wo + body.w, top, bw, bot - top, t, true, size);
        },
      };
    }
    case 'mat': {
      const rows = n.rows.slice(0, 100).map((r) => r.slice(0, 100).map((c) => box(env, c, size, depth + 1)));
      const cols = Math.max(...rows.map((r) => r.length), 1);
      const colW = Array.from({ length: cols }, (_, j) => Math.max(0, ...rows.map((r) => (r[j] ? r[j].w : 0))));
      const gapX = size * 0.8; const gapY = size * 0.2;
      const heights = rows.map((r) => ({ a: Math.max(size * 0.78, ...r.map((c) => c.a)), d: Math.max(size * 0.22, ...r.map((c) => c.d)) }));
      const total = heights.reduce((s, h) => s + h.a + h.d, 0) + gapY * Math.max(0, rows.length - 1);
      const axis = size * 0.3;
      const w = colW.reduce((s, v) => s + v, 0) + gapX * Math.max(0, cols - 1);
      return {
        w, a: total / 2 + axis, d: total / 2 - axis,
        draw: (x, y) => {
          let cy = y - axis - total / 2;
          rows.forEach((r, i) => {
            cy += heights[i].a;
            let cx = x;
            r.forEach((c, j) => { c.draw(cx, cy); cx += colW[j] + gapX; });
            cy += heights[i].d + gapY;
          });
        },
      };
    }
    default:
      return { w: 0, a: 0, d: 0, draw() {} };
  }
}

// A stretched bracket as a stroked path in the box x, top, w × h.
function bracketPath(env, ch, x, top, w, h, t, closing, size) {
  const P = (v) => r2(v * PX);
  const bot = top + h;
  const mid = top + h / 2;
  const inner = closing ? x + w * 0.2 : x + w * 0.8;
  const outer = closing ? x + w * 0.7 : x + w * 0.3;
  let d;
  if (ch === '(' || ch === ')') d = `M${P(inner)} ${P(top)}Q${P(outer - (inner - outer) * 0.6)} ${P(mid)} ${P(inner)} ${P(bot)}`;
  else if (ch === '[' || ch === ']') d = `M${P(inner)} ${P(top)}L${P(outer)} ${P(top)}L${P(outer)} ${P(bot)}L${P(inner)} ${P(bot)}`;
  else if (ch === '{' || ch === '}') {
    const tip = closing ? x + w * 0.9 : x + w * 0.1;
    d = `M${P(inner)} ${P(top)}Q${P(outer)} ${P(top)} ${P(outer)} ${P(top + h * 0.2)}L${P(outer)} ${P(mid - h * 0.06)}Q${P(outer)} ${P(mid)} ${P(tip)} ${P(mid)}`
      + `Q${P(outer)} ${P(mid)} ${P(outer)} ${P(mid + h * 0.06)}L${P(outer)} ${P(bot - h * 0.2)}Q${P(outer)} ${P(bot)} ${P(inner)} ${P(bot)}`;
  } else if (ch === '|') d = `M${P(x + w / 2)} ${P(top)}L${P(x + w / 2)} ${P(bot)}`;
  else { env.emit(ch, x, mid + size * 0.3, size); return; }
  env.path(d, t);
}

/**
 * Lays out `script` for a box w × h (HWPUNIT) at `size`, shrunk (down to
 * 60 %) to fit `fitW` wide and, a third more tolerated, h high. Returns
 * {w, a, d, draw(x, y)} at the size chosen.
 */
export function layoutEquation(env, script, size, w, h, fitW = w) {
  const tree = parseEquation(script);
  // Spaces at either end keep the equation off its neighbours; centred in
  // its box, it keeps off them anyway.
  if (tree.k === 'row') {
    while (tree.c.length && tree.c[0].n.k === 'sp') tree.c.shift();
    while (tree.c.length && tree.c[tree.c.length - 1].n.k === 'sp') tree.c.pop();
  }
  let b = box(env, tree, size);
  const fw = b.w > fitW && fitW > 0 ? fitW / b.w : 1;
  const fh = b.a + b.d > h * 1.34 && h > 0 ? (h * 1.34) / (b.a + b.d) : 1;
  // A character or two (a number in a list of answers) keeps its size.
  const floor = linear(tree).trim().length <= 2 ? 0.9 : 0.6;
  const f = Math.max(floor, Math.min(fw, fh));
  if (f < 1) b = box(env, tree, size * f);
  return b;
}
