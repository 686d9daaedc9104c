// Paint of SVG elements: inherited presentation attributes, colours with
// their alpha, gradients as the average of their stops, and the PDF paint
// operators with one graphics state per distinct pair of alphas.
import { elements } from '../core/xml.js';
import { parseColour, averageStops } from './colour.js';
import { fmt, len } from './geometry.js';

export const INHERITED = ['fill', 'stroke', 'fill-opacity', 'stroke-opacity', 'stroke-width', 'stroke-dasharray',
  'stroke-linecap', 'stroke-linejoin', 'fill-rule', 'font-family', 'font-size', 'font-weight', 'font-style', 'text-anchor'];

// The inherited values below an element: its own attribute where set (and
// not "inherit"), else the parent's.
export function inherit(parent, attrs) {
  let out = parent;
  for (const k of INHERITED) {
    const v = attrs[k];
    if (v == null || v === 'inherit') continue;
    if (out === parent) out = { ...parent };
    out[k] = v;
  }
  return out;
}

const clamp01 = (v) => (v < 0 ? 0 : v > 1 ? 1 : v);

export function opacityValue(v, def = 1) {
  if (v == null) return def;
  const s = String(v).trim();
  const n = parseFloat(s);
  if (!Number.isFinite(n)) return def;
  return clamp01(s.endsWith('%') ? n / 100 : n);
}

// A value of a `style` attribute ("a: b; c: d").
export function styleValue(style, name) {
  if (!style) return undefined;
  for (const decl of String(style).split(';')) {
    const c = decl.indexOf(':');
    if (c > 0 && decl.slice(0, c).trim() === name) return decl.slice(c + 1).trim();
  }
  return undefined;
}

const URL_REF = /^url\(\s*["']?#([^"')\s]+)["']?\s*\)/;

// A gradient's stops: its own, else those of the gradient it refers to
// (href), followed a few steps at most.
function gradientStops(el, ids) {
  for (let hop = 0; el && hop < 8; hop++) {
    const stops = elements(el).filter((c) => c.local === 'stop');
    if (stops.length) {
      return stops.map((s) => ({
        colour: s.attrs['stop-color'] ?? styleValue(s.attrs.style, 'stop-color') ?? 'black',
        opacity: opacityValue(s.attrs['stop-opacity'] ?? styleValue(s.attrs.style, 'stop-opacity'), 1),
      }));
    }
    const href = el.attrs.href || el.attrs['xlink:href'];
    el = href && href[0] === '#' ? ids.get(href.slice(1)) : null;
  }
  return [];
}

// A paint value as {rgb, a}, or null for no paint. An unreadable value adds
// to `skipped` and paints nothing.
export function resolvePaint(value, ids, skipped) {
  const v = String(value).trim();
  const ref = URL_REF.exec(v);
  if (ref) {
    const el = ids.get(ref[1]);
    if (!el || !/(linear|radial)Gradient$/.test(el.name)) {
      // A missing reference may name a fallback colour after it.
      const rest = v.slice(ref[0].length).trim();
      return rest ? resolvePaint(rest, ids, skipped) : null;
    }
    return averageStops(gradientStops(el, ids));
  }
  const c = parseColour(v);
  if (c === undefined) {
    skipped.add('colour (' + v.slice(0, 40) + ')');
    return null;
  }
  return c;
}

// The dash list as PDF wants it: numbers not below 0; none when absent,
// "none", or all zero (PDF forbids an all-zero array); an odd list is
// repeated once, as SVG reads it.
export function dashList(v) {
  if (v == null || String(v).trim() === 'none') return [];
  const d = String(v).split(/[\s,]+/).filter(Boolean).map(Number).filter((n) => Number.isFinite(n) && n >= 0);
  if (!d.some((n) => n > 0)) return [];
  return d.length % 2 ? d.concat(d) : d;
}

// The paint record of an element: inherited values `inh`, group opacity `g`.
export function paintRecord(inh, g, ids, skipped) {
  const fill = resolvePaint(inh.fill ?? 'black', ids, skipped);
  const stroke = inh.stroke == null ? null : resolvePaint(inh.stroke, ids, skipped);
  return {
    fill: fill && fill.rgb,
    stroke: stroke && stroke.rgb,
    fillAlpha: fill ? fill.a * opacityValue(inh['fill-opacity']) * g : 0,
    strokeAlpha: stroke ? stroke.a * opacityValue(inh['stroke-opacity']) * g : 0,
    width: Math.max(0, len(inh['stroke-width'], 1)),
    dash: dashList(inh['stroke-dasharray']),
    cap: inh['stroke-linecap'] === 'round' ? 1 : inh['stroke-linecap'] === 'square' ? 2 : 0,
    join: inh['stroke-linejoin'] === 'round' ? 1 : inh['stroke-linejoin'] === 'bevel' ? 2 : 0,
    evenOdd: inh['fill-rule'] === 'evenodd',
  };
}

export const rgbOp = (c, op) => c.map(fmt).join(' ') + ' ' + op;

// The graphics state name for a pair of alphas, made on first use:
// "GS" + running number, ca and CA clamped to 0..1.
export function gstate(ctx, fa, sa) {
  const ca = Math.round(clamp01(fa) * 1000) / 1000;
  const CA = Math.round(clamp01(sa) * 1000) / 1000;
  const key = ca + '/' + CA;
  let g = ctx.gstates.get(key);
  if (!g) {
    g = { name: 'GS' + ctx.gstates.size, ca, CA };
    ctx.gstates.set(key, g);
  }
  return '/' + g.name + ' gs';
}

// Whether the paint needs a graphics state, and its operator.
export function alphaOp(ctx, filled, stroked, p) {
  if ((filled && p.fillAlpha < 1) || (stroked && p.strokeAlpha < 1)) {
    return gstate(ctx, filled ? p.fillAlpha : 1, stroked ? p.strokeAlpha : 1);
  }
  return null;
}

// Paint operators for a shape.
export function paintOps(ctx, p, filled, stroked) {
  const out = [];
  if (filled) out.push(rgbOp(p.fill, 'rg'));
  if (stroked) {
    out.push(rgbOp(p.stroke, 'RG'), fmt(p.width) + ' w');
    out.push('[' + p.dash.map(fmt).join(' ') + '] 0 d');
    out.push(p.cap + ' J', p.join + ' j');
  }
  const gs = alphaOp(ctx, filled, stroked, p);
  if (gs) out.push(gs);
  return out;
}

