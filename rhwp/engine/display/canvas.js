// Draws a page's display list on a 2D canvas context (the frame's pages).
// Text uses the bundled faces registered as CSS_FAMILY, the same files the
// layout measured with; a run whose drawn width differs from its target
// (synthetic bold, a substitute face) is spread character by character.
// Pictures come from data: addresses decoded by the caller (getImage), so
// the canvas is never tainted.

import { CSS_FAMILY } from '../layout/fonts.js';

/**
 * ctx: CanvasRenderingContext2D already scaled to CSS pixels.
 * getImage(href): a decoded image (ImageBitmap/HTMLImageElement) or null
 * while it is still loading.
 */
export function paintPage(g, list, getImage) {
  g.save();
  g.fillStyle = '#ffffff';
  g.fillRect(0, 0, list.width, list.height);
  g.textBaseline = 'alphabetic';
  paintItems(g, list.items, getImage, 0);
  g.setLineDash([]);
  g.restore();
}

const MAX_GROUP_DEPTH = 40;

function paintItems(g, items, getImage, depth) {
  for (const it of items) {
    if (it.t === 'text') {
      g.font = `${it.italic ? 'italic ' : ''}${it.bold ? 'bold ' : ''}${it.size}px ${CSS_FAMILY[it.key] || 'rhwp-sans'}, sans-serif`;
      g.fillStyle = it.color;
      // A width ratio scales the glyphs about the run's start.
      const r = it.ratio > 0 && it.ratio !== 100 ? it.ratio / 100 : 1;
      const x0 = r !== 1 ? 0 : it.x;
      if (r !== 1) { g.save(); g.translate(it.x, 0); g.scale(r, 1); }
      const width = it.width / r;
      const natural = g.measureText(it.text).width;
      const chars = Array.from(it.text);
      if (it.squeeze && natural > 0) {
        g.save();
        g.translate(x0, 0);
        g.scale(width / natural, 1);
        g.fillText(it.text, 0, it.y);
        g.restore();
      } else if (it.width > 0 && chars.length > 1 && Math.abs(natural - width) > 0.5) {
        const extra = (width - natural) / (chars.length - 1);
        let x = x0;
        for (const ch of chars) {
          g.fillText(ch, x, it.y);
          x += g.measureText(ch).width + extra;
        }
      } else {
        g.fillText(it.text, x0, it.y);
      }
      if (r !== 1) g.restore();
    } else if (it.t === 'rect') {
      if (it.fill) { g.fillStyle = it.fill; g.fillRect(it.x, it.y, it.w, it.h); }
      if (it.stroke) { g.strokeStyle = it.stroke; g.lineWidth = it.sw; g.strokeRect(it.x, it.y, it.w, it.h); }
    } else if (it.t === 'line') {
      g.beginPath();
      g.strokeStyle = it.stroke;
      g.lineWidth = it.sw;
      g.setLineDash(it.dash ? it.dash.split(' ').map(Number) : []);
      g.moveTo(it.x1, it.y1);
      g.lineTo(it.x2, it.y2);
      g.stroke();
    } else if (it.t === 'image') {
      const img = getImage(it.href);
      if (img) {
        const a = g.globalAlpha;
        if (it.opacity != null && it.opacity < 1) g.globalAlpha = a * it.opacity;
        g.drawImage(img, it.x, it.y, it.w, it.h);
        g.globalAlpha = a;
      }
    } else if (it.t === 'path' && it.d) {
      const p = new Path2D(it.d);
      const a = g.globalAlpha;
      if (it.opacity != null && it.opacity < 1) g.globalAlpha = a * it.opacity;
      if (it.fill) { g.fillStyle = it.fill; g.fill(p, it.fillRule === 'evenodd' ? 'evenodd' : 'nonzero'); }
      if (it.stroke) {
        g.strokeStyle = it.stroke;
        g.lineWidth = it.sw;
        g.lineCap = it.cap || 'butt';
        g.setLineDash(it.dash ? String(it.dash).split(/[ ,]+/).map(Number) : []);
        g.stroke(p);
        g.lineCap = 'butt';
      }
      g.globalAlpha = a;
    } else if (it.t === 'group' && depth < MAX_GROUP_DEPTH && Array.isArray(it.items)) {
      g.save();
      if (it.transform) g.transform(...it.transform);
      if (it.clip) { g.beginPath(); g.rect(it.clip.x, it.clip.y, it.clip.w, it.clip.h); g.clip(); }
      if (it.opacity != null && it.opacity < 1) g.globalAlpha *= it.opacity;
      paintItems(g, it.items, getImage, depth + 1);
      g.restore();
    }
  }
}
