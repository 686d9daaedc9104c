// SVG `image` elements: pictures from data addresses only. JPEG and PNG
// data are embedded as they are; SVG pictures are drawn as vectors; other
// types go through the page's image decoder (when the context has one).
import { fmt, len, fitBox } from './geometry.js';
import { gstate } from './paint.js';
import { parseSvg } from './xml.js';

const DATA_URL = /^data:([^,]*?),([\s\S]*)$/;

export function parseDataUrl(href) {
  const m = DATA_URL.exec(String(href || '').trim());
  if (!m) return null;
  const meta = m[1].split(';').map((s) => s.trim());
  const mime = (meta[0] || 'text/plain').toLowerCase();
  const base64 = meta.slice(1).some((s) => s.toLowerCase() === 'base64');
  return { mime, base64, body: m[2] };
}

export function dataBytes(d) {
  if (d.base64) {
    const bin = atob(d.body.replace(/\s+/g, ''));
    const out = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  }
  let text;
  try { text = decodeURIComponent(d.body); } catch { text = d.body; }
  return new TextEncoder().encode(text);
}

export function imageKind(bytes, mime) {
  if (bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) return 'jpeg';
  if (bytes.length > 8 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47) return 'png';
  return mime === 'image/svg+xml' ? 'svg' : 'other';
}

// The embedded picture of a data address, once per address:
// {name, width, height} or {error}.
function embedOnce(ctx, href, d) {
  let p = ctx.images.get(href);
  if (!p) {
    p = (async () => {
      const bytes = dataBytes(d);
      let kind = imageKind(bytes, d.mime);
      let data = bytes;
      if (kind === 'other') {
        if (!ctx.decodeImage) throw new Error('unsupported picture type ' + d.mime);
        data = await ctx.decodeImage(bytes, d.mime);
        kind = 'png';
      }
      const img = await ctx.embedImage(kind, data);
      const name = 'HIm' + ctx.imageCount++;
      ctx.imageRefs.set(name, img.ref);
      return { name, width: img.width, height: img.height };
    })().catch((e) => ({ error: String((e && e.message) || e) }));
    ctx.images.set(href, p);
  }
  return p;
}

// Parts for an image element. g: its opacity; drawSvg(root, g): draws an SVG
// picture's root as a nested viewport.
export async function imageParts(ctx, el, g, parts, drawSvg) {
  const a = el.attrs;
  const href = a.href ?? a['xlink:href'];
  const x = len(a.x, 0); const y = len(a.y, 0);
  const w = len(a.width, 0); const h = len(a.height, 0);
  const d = parseDataUrl(href);
  if (!d || !(w > 0 && h > 0)) { ctx.skipped.add('image (not embedded data)'); return; }
  if (d.mime === 'image/svg+xml') {
    // SVG pictures inside SVG pictures: a few levels, never a loop.
    if ((ctx.svgNest || 0) >= 4) return;
    let root;
    try {
      const bytes = dataBytes(d);
      root = parseSvg(new TextDecoder('utf-8').decode(bytes));
    } catch { return; }
    if (root.local !== 'svg') return;
    const attrs = { ...root.attrs, x: String(x), y: String(y), width: String(w), height: String(h) };
    if (attrs.preserveAspectRatio == null && a.preserveAspectRatio != null) attrs.preserveAspectRatio = a.preserveAspectRatio;
    parts.push('q');
    ctx.svgNest = (ctx.svgNest || 0) + 1;
    try { await drawSvg({ ...root, attrs }, g); } finally { ctx.svgNest--; }
    parts.push('Q');
    return;
  }
  const img = await embedOnce(ctx, href, d);
  if (img.error) { ctx.skipped.add('image (' + img.error + ')'); return; }
  let dx = x; let dy = y; let dw = w; let dh = h;
  const par = a.preserveAspectRatio;
  const ops = ['q'];
  if (String(par || '').trim() !== 'none' && img.width > 0 && img.height > 0) {
    const fit = fitBox(par, img.width, img.height, w, h);
    dw = img.width * fit.sx; dh = img.height * fit.sy;
    dx = x + fit.dx; dy = y + fit.dy;
    if (fit.slice) ops.push(fmt(x) + ' ' + fmt(y) + ' ' + fmt(w) + ' ' + fmt(h) + ' re', 'W n');
  }
  if (g < 1) ops.push(gstate(ctx, g, g));
  ops.push(fmt(dw) + ' 0 0 ' + fmt(-dh) + ' ' + fmt(dx) + ' ' + fmt(dy + dh) + ' cm', '/' + img.name + ' Do', 'Q');
  parts.push(ops.join('\n'));
}
