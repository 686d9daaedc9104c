// A page's display list as SVG text. Only presentation attributes, one
// <text> per positioned run with its textLength, the document's own face
// names (then the bundled face and a generic family) in font-family, and
// pictures only as data: addresses. Sizes are CSS pixels at 96 per inch.

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
export function esc(s) {
  // Characters XML 1.0 does not allow are dropped.
  return String(s).replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g, '').replace(/[&<>"]/g, (c) => ESC[c]);
}

const GENERIC = { sans: 'sans-serif', serif: 'serif', mono: 'monospace' };
const BUNDLED_NAME = { sans: 'NanumGothic', serif: 'NanumMyeongjo', mono: 'D2Coding' };

function family(item) {
  const kind = item.key.replace(/B$/, '');
  const names = [];
  if (item.face) names.push(item.face);
  names.push(BUNDLED_NAME[kind]);
  const list = names.map((n) => `'${n.replace(/['"\\]/g, '')}'`);
  list.push(GENERIC[kind] || 'sans-serif');
  return list.join(', ');
}

const n = (v) => (Number.isFinite(v) ? String(Math.round(v * 100) / 100) : '0');
const n4 = (v) => (Number.isFinite(v) ? String(Math.round(v * 10000) / 10000) : '1');

const paint = (it) => `fill="${it.fill ? esc(it.fill) : 'none'}"${it.fillRule === 'evenodd' ? ' fill-rule="evenodd"' : ''}${it.stroke ? ` stroke="${esc(it.stroke)}" stroke-width="${n(it.sw)}"${it.dash ? ` stroke-dasharray="${esc(it.dash)}"` : ''}${it.cap ? ` stroke-linecap="${esc(it.cap)}"` : ''}` : ''}${it.opacity != null && it.opacity < 1 ? ` opacity="${n(it.opacity)}"` : ''}`;

// Nesting of groups is bounded where the lists are built; this guards the writer too.
const MAX_GROUP_DEPTH = 40;

function writeItems(out, items, state, depth) {
  for (const it of items) {
    if (it.t === 'text') {
      let a = `<text x="${n(it.x)}" y="${n(it.y)}" font-family="${esc(family(it))}" font-size="${n(it.size)}" fill="${esc(it.color)}"`;
      if (it.bold) a += ' font-weight="bold"';
      if (it.italic) a += ' font-style="italic"';
      // A width ratio scales the glyphs about the run's start; the length
      // the glyphs and their spacing fill is given before that scale.
      const r = it.ratio > 0 && it.ratio !== 100 ? it.ratio / 100 : 1;
      if (r !== 1) a += ` transform="matrix(${n4(r)} 0 0 1 ${n(it.x * (1 - r))} 0)"`;
      if (it.width > 0) a += ` textLength="${n(it.width / r)}" lengthAdjust="${it.squeeze ? 'spacingAndGlyphs' : 'spacing'}"`;
      out.push(`${a}>${esc(it.text)}</text>`);
    } else if (it.t === 'rect') {
      out.push(`<rect x="${n(it.x)}" y="${n(it.y)}" width="${n(it.w)}" height="${n(it.h)}" fill="${it.fill ? esc(it.fill) : 'none'}"${it.stroke ? ` stroke="${esc(it.stroke)}" stroke-width="${n(it.sw)}"` : ''}/>`);
    } else if (it.t === 'line') {
      out.push(`<line x1="${n(it.x1)}" y1="${n(it.y1)}" x2="${n(it.x2)}" y2="${n(it.y2)}" stroke="${esc(it.stroke)}" stroke-width="${n(it.sw)}"${it.dash ? ` stroke-dasharray="${it.dash}"` : ''}/>`);
    } else if (it.t === 'image' && /^data:image\//.test(it.href)) {
      out.push(`<image x="${n(it.x)}" y="${n(it.y)}" width="${n(it.w)}" height="${n(it.h)}" preserveAspectRatio="none"${it.opacity != null && it.opacity < 1 ? ` opacity="${n(it.opacity)}"` : ''} href="${esc(it.href)}"/>`);
    } else if (it.t === 'path' && it.d) {
      out.push(`<path d="${esc(it.d)}" ${paint(it)}/>`);
    } else if (it.t === 'group' && depth < MAX_GROUP_DEPTH && Array.isArray(it.items)) {
      let a = '<g';
      if (it.transform) a += ` transform="matrix(${it.transform.map(n).join(' ')})"`;
      if (it.clip) {
        const id = `c${state.clips++}`;
        out.push(`<clipPath id="${id}"><rect x="${n(it.clip.x)}" y="${n(it.clip.y)}" width="${n(it.clip.w)}" height="${n(it.clip.h)}"/></clipPath>`);
        a += ` clip-path="url(#${id})"`;
      }
      if (it.opacity != null && it.opacity < 1) a += ` opacity="${n(it.opacity)}"`;
      out.push(a + '>');
      writeItems(out, it.items, state, depth + 1);
      out.push('</g>');
    }
  }
}

/** SVG text of one page's display list. */
export function pageSvg(list) {
  const out = [`<svg xmlns="http://www.w3.org/2000/svg" width="${list.width}" height="${list.height}" viewBox="0 0 ${list.width} ${list.height}">`];
  out.push(`<rect x="0" y="0" width="${list.width}" height="${list.height}" fill="#ffffff"/>`);
  writeItems(out, list.items, { clips: 0 }, 0);
  out.push('</svg>');
  return out.join('\n');
}

