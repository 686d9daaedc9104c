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

/** SVG text of one page's display list. */
export function pageSvg(list) {
  const out = [`<svg xmlns="http://www.w3.org/2000/svg" width="${list.width}" height="${list.height}" viewBox="0 0 ${list.width} ${list.height}">`];
  out.push(`<rect x="0" y="0" width="${list.width}" height="${list.height}" fill="#ffffff"/>`);
  for (const it of list.items) {
    if (it.t === 'text') {
      let a = `<text x="${n(it.x)}" y="${n(it.y)}" font-family="${esc(family(it))}" font-size="${n(it.size)}" fill="${esc(it.color)}"`;
      if (it.bold) a += ' font-weight="bold"';
      if (it.italic) a += ' font-style="italic"';
      if (it.width > 0) a += ` textLength="${n(it.width)}" lengthAdjust="spacing"`;
      out.push(`${a}>${esc(it.text)}</text>`);
    } else if (it.t === 'rect') {
      out.push(`<rect x="${n(it.x)}" y="${n(it.y)}" width="${n(it.w)}" height="${n(it.h)}" fill="${it.fill ? esc(it.fill) : 'none'}"${it.stroke ? ` stroke="${esc(it.stroke)}" stroke-width="${n(it.sw)}"` : ''}/>`);
    } else if (it.t === 'line') {
      out.push(`<line x1="${n(it.x1)}" y1="${n(it.y1)}" x2="${n(it.x2)}" y2="${n(it.y2)}" stroke="${esc(it.stroke)}" stroke-width="${n(it.sw)}"${it.dash ? ` stroke-dasharray="${it.dash}"` : ''}/>`);
    } else if (it.t === 'image' && /^data:image\//.test(it.href)) {
      out.push(`<image x="${n(it.x)}" y="${n(it.y)}" width="${n(it.w)}" height="${n(it.h)}" preserveAspectRatio="none" href="${esc(it.href)}"/>`);
    }
  }
  out.push('</svg>');
  return out.join('\n');
}

