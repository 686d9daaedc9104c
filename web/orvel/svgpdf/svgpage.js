// One SVG page picture as page parts: PDF content-stream lines in the
// page's own pixel coordinates and text items, drawn in document order.
// Unsupported content is left out and named in the context's `skipped`.
import { elements } from '../core/xml.js';
import { parseSvg } from './xml.js';
import { fmt, len, numbers, parseTransform, matrixOp, shapeSegments, shapeOps, fitBox, IDENTITY } from './geometry.js';
import { inherit, opacityValue, paintRecord, paintOps } from './paint.js';
import { textParts } from './text.js';
import { imageParts } from './images.js';

export const NO_PAGE = 'the editor returned no page picture';

const SKIP = new Set(['defs', 'clipPath', 'linearGradient', 'radialGradient', 'stop', 'filter', 'mask', 'pattern',
  'symbol', 'style', 'title', 'desc', 'metadata', 'script']);
const SHAPES = new Set(['rect', 'circle', 'ellipse', 'line', 'polyline', 'polygon', 'path']);

// A conversion context: fonts (a font set), embedImage(kind, bytes) →
// {ref, width, height}, decodeImage(bytes, mime) → PNG bytes (optional).
export function conversionContext({ fonts, embedImage, decodeImage } = {}) {
  return {
    fonts,
    embedImage: embedImage || (async () => { throw new Error('no PDF document'); }),
    decodeImage: decodeImage || null,
    skipped: new Set(),
    outlined: 0,
    missing: 0,
    gstates: new Map(),
    images: new Map(),
    imageRefs: new Map(),
    imageCount: 0,
  };
}

// Elements by id, for gradient and clip-path references.
function indexIds(root) {
  const ids = new Map();
  const stack = [root];
  while (stack.length) {
    const e = stack.pop();
    const id = e.attrs.id;
    if (id && !ids.has(id)) ids.set(id, e);
    const kids = elements(e);
    for (let k = kids.length - 1; k >= 0; k--) stack.push(kids[k]);
  }
  return ids;
}

const URL_REF = /^\s*url\(\s*["']?#([^"')\s]+)["']?\s*\)/;

// Clip operators for a clip-path value, or null when it names nothing.
function clipOps(ref, ids) {
  const m = URL_REF.exec(String(ref || ''));
  const cp = m && ids.get(m[1]);
  if (!cp || cp.local !== 'clipPath') return null;
  const ops = [];
  for (const c of elements(cp)) {
    const tag = c.local;
    if (!SHAPES.has(tag)) continue;
    const seg = shapeSegments(tag, c.attrs);
    if (!seg) continue;
    const t = c.attrs.transform ? parseTransform(c.attrs.transform) : null;
    ops.push(...shapeOps(seg, t));
  }
  // A clip path without shapes clips everything away.
  if (!ops.length) ops.push('0 0 0 0 re');
  ops.push('W n');
  return ops;
}

function shapeDraw(ctx, tag, el, inh, g, ids, parts) {
  const seg = shapeSegments(tag, el.attrs);
  if (!seg) return;
  const p = paintRecord(inh, g, ids, ctx.skipped);
  const filled = !!p.fill && tag !== 'line';
  const stroked = !!p.stroke && p.width > 0;
  if (!filled && !stroked) return;
  const op = filled && stroked ? (p.evenOdd ? 'B*' : 'B') : filled ? (p.evenOdd ? 'f*' : 'f') : 'S';
  parts.push(['q', ...paintOps(ctx, p, filled, stroked), ...shapeOps(seg, null), op, 'Q'].join('\n'));
}

// A nested viewport (an `svg` element or an SVG picture's root): clip to
// its box, map its viewBox, walk its children.
async function viewport(ctx, el, inh, g, ids, parts, depth) {
  const a = el.attrs;
  // Percentages are of the page (nested viewports sit in page coordinates).
  const x = len(a.x, 0, ctx.pageW); const y = len(a.y, 0, ctx.pageH);
  const w = len(a.width, 0, ctx.pageW); const h = len(a.height, 0, ctx.pageH);
  if (w > 0 && h > 0) parts.push(fmt(x) + ' ' + fmt(y) + ' ' + fmt(w) + ' ' + fmt(h) + ' re\nW n');
  const vb = numbers(a.viewBox);
  if (vb.length === 4 && vb[2] > 0 && vb[3] > 0 && w > 0 && h > 0) {
    const fit = fitBox(a.preserveAspectRatio, vb[2], vb[3], w, h);
    parts.push(matrixOp([fit.sx, 0, 0, fit.sy, x + fit.dx - vb[0] * fit.sx, y + fit.dy - vb[1] * fit.sy]));
  } else if (x || y) {
    parts.push(matrixOp([1, 0, 0, 1, x, y]));
  }
  await walk(ctx, el, inh, g, ids, parts, depth + 1);
}

async function walk(ctx, container, inh, g, ids, parts, depth) {
  for (const el of elements(container)) {
    const tag = el.local;
    if (SKIP.has(tag) || tag.startsWith('fe')) continue;
    const a = el.attrs;
    if (a.display === 'none' || a.visibility === 'hidden') continue;
    const og = g * opacityValue(a.opacity);
    const inh2 = inherit(inh, a);
    const open = a.transform != null || a['clip-path'] != null || tag === 'svg';
    if (open) {
      parts.push('q');
      if (a.transform != null) {
        const m = parseTransform(a.transform);
        if (m.some((v, k) => v !== IDENTITY[k])) parts.push(matrixOp(m));
      }
      if (a['clip-path'] != null) {
        const ops = clipOps(a['clip-path'], ids);
        if (ops) parts.push(ops.join('\n'));
      }
    }
    if (a.filter != null && a.filter !== 'none') ctx.skipped.add('filter');
    if (tag === 'g' || tag === 'a' || tag === 'switch') await walk(ctx, el, inh2, og, ids, parts, depth + 1);
    else if (tag === 'svg') await viewport(ctx, el, inh2, og, ids, parts, depth);
    else if (tag === 'text') await textParts(ctx, el, inh2, paintRecord(inh2, og, ids, ctx.skipped), parts);
    else if (tag === 'image') {
      await imageParts(ctx, el, og, parts, async (root, pg) => {
        await viewport(ctx, root, inherit({}, root.attrs), pg, indexIds(root), parts, depth + 1);
      });
    } else if (SHAPES.has(tag)) shapeDraw(ctx, tag, el, inh2, og, ids, parts);
    else ctx.skipped.add(tag);
    if (open) parts.push('Q');
  }
}

// Page size in pixels from the root's width and height, else its viewBox,
// else A4 at 72 per inch.
export function pageSize(root) {
  let W = len(root.attrs.width, 0);
  let H = len(root.attrs.height, 0);
  if (!(W > 0 && H > 0)) {
    const vb = numbers(root.attrs.viewBox);
    if (vb.length === 4 && vb[2] > 0 && vb[3] > 0) { W = vb[2]; H = vb[3]; } else { W = 595; H = 842; }
  }
  return { W, H };
}

// One page's SVG text → {W, H, parts}. Throws NO_PAGE when the text is not
// an SVG picture.
export async function svgPageParts(svgText, ctx) {
  let root;
  try { root = parseSvg(svgText); } catch { throw new Error(NO_PAGE); }
  if (root.local !== 'svg') throw new Error(NO_PAGE);
  const { W, H } = pageSize(root);
  ctx.pageW = W;
  ctx.pageH = H;
  const parts = ['0.75 0 0 -0.75 0 ' + fmt(0.75 * H) + ' cm'];
  await walk(ctx, root, inherit({}, root.attrs), opacityValue(root.attrs.opacity), indexIds(root), parts, 0);
  return { W, H, parts };
}
