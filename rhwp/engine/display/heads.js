// The number or bullet of a paragraph's first line (see layout/numbering.js)
// as display list text items: one item per run of characters drawn in the
// same face, at the line's baseline, left of where the text starts; a
// picture bullet as an image item standing on the baseline.

import { styleOf } from '../layout/units.js';
import { pictureHref } from './pictures.js';

const PX = 1 / 75;
const r2 = (v) => Math.round(v * 100) / 100;

/** Pushes the head of `line` (if it has one); `lx`, `ly` are the line's text start and top in HWPUNIT. */
export function emitHead(ctx, out, line, lx, ly) {
  const head = line.head;
  if (!head) return;
  let x = lx - head.room + head.shift;
  const base = ly + line.baseline;
  if (head.image) {
    const href = pictureHref(ctx, { binId: head.image.binId });
    const s = head.image.size;
    if (href) out.push({ t: 'image', x: r2(x * PX), y: r2((base - s * 0.85) * PX), w: r2(s * PX), h: r2(s * PX), href });
    return;
  }
  const st = styleOf(ctx.doc, head.cs);
  for (let i = 0; i < head.units.length;) {
    const f = head.units[i].f;
    let text = '';
    let w = 0;
    let j = i;
    for (; j < head.units.length && head.units[j].f === f; j++) { text += head.units[j].ch; w += head.units[j].w; }
    const y = base - (f.offset ? (f.offset * f.size) / 100 : 0);
    if (text.trim()) {
      out.push({ t: 'text', x: r2(x * PX), y: r2(y * PX), text, face: f.face, key: f.key, size: r2(f.size * PX),
        color: st.color, bold: st.bold, italic: st.italic, width: r2(w * PX) });
    }
    x += w;
    i = j;
  }
}
