// Display items of the embedded objects (model.js EmbeddedObject): form
// controls as the document shows them (a button's frame and caption, a
// check box or radio button with its mark and caption, a combo box or edit
// box with its text), equations laid out from their script (eqlayout.js) in
// the document's font, charts and OLE objects as empty frames. Every caption, value and script
// is a real text item, so it prints and reaches the PDF as text.

import { styleOf, charWidth } from '../layout/units.js';
import { langOf } from '../model.js';
import { layoutEquation } from './eqlayout.js';

const PX = 1 / 75;
const r2 = (v) => Math.round(v * 100) / 100;

// A caption or value is drawn up to this many characters (a form control
// shows one line; the rest is cut off by its box anyway).
const MAX_CHARS = 2000;

/**
 * Text items for `text` in char shape `cs` starting at x (HWPUNIT) on the
 * baseline y, one item per font slot; `opt.size` replaces the shape's size,
 * `opt.plain` drops its width ratio and letter spacing, `opt.italic` slants
 * it. Returns the width.
 */
export function drawText(ctx, out, text, cs, x, y, color, opt = {}) {
  const st = styleOf(ctx.doc, cs < 0 ? 0 : cs);
  const chars = Array.from(String(text)).slice(0, MAX_CHARS);
  let cx = x;
  let i = 0;
  const slot = (ch) => {
    const f = st.slot(langOf(ch.codePointAt(0)));
    if (!opt.size && !opt.plain) return f;
    return { ...f, size: opt.size || f.size, ratio: opt.plain ? 100 : f.ratio, spacing: opt.plain ? 0 : f.spacing };
  };
  const scale = opt.scale || 1;
  while (i < chars.length) {
    const f = slot(chars[i]);
    let s = '';
    let w = 0;
    let j = i;
    for (; j < chars.length; j++) {
      const g = slot(chars[j]);
      if (g.key !== f.key || g.face !== f.face) break;
      s += chars[j];
      w += charWidth(ctx.fonts, g, chars[j].codePointAt(0)) * scale;
    }
    if (s.trim()) {
      out.push({ t: 'text', x: r2(cx * PX), y: r2(y * PX), text: s, face: f.face, key: f.key, size: r2(f.size * scale * PX),
        color: color || st.color, bold: st.bold, italic: opt.italic || st.italic, width: r2(w * PX), ...(f.ratio !== 100 ? { ratio: f.ratio } : null) });
    }
    cx += w;
    i = j;
  }
  return cx - x;
}

/** Width in HWPUNIT of `text` as drawText would draw it. */
export function textWidth(ctx, text, cs, opt = {}) {
  return drawText(ctx, [], text, cs, 0, 0, null, opt);
}

function rect(out, x, y, w, h, fill, stroke, sw = 0.75) {
  out.push({ t: 'rect', x: r2(x * PX), y: r2(y * PX), w: r2(w * PX), h: r2(h * PX), fill: fill || null, stroke: stroke || null, sw: stroke ? sw : 0 });
}

function path(out, d, fill, stroke, sw = 1) {
  out.push({ t: 'path', d, fill: fill || null, stroke: stroke || null, sw: stroke ? sw : 0, dash: null });
}

const P = (v) => r2(v * PX);

function circle(cx, cy, r) {
  return `M${P(cx - r)} ${P(cy)}A${P(r)} ${P(r)} 0 1 0 ${P(cx + r)} ${P(cy)}A${P(r)} ${P(r)} 0 1 0 ${P(cx - r)} ${P(cy)}Z`;
}

// The caption's size: the char shape's, made smaller when the box is lower.
function fitSize(ctx, cs, h) {
  const size = styleOf(ctx.doc, cs < 0 ? 0 : cs).slot('hangul').size;
  return Math.max(200, Math.min(size, h * 0.8));
}

function caption(ctx, out, form, text, x, y, w, h, align) {
  if (!text || w <= 0) return;
  const size = fitSize(ctx, form.charShape, h);
  const opt = { size };
  let tw = textWidth(ctx, text, form.charShape, opt);
  if (tw > w) { opt.scale = Math.max(0.5, w / tw); tw *= opt.scale; }
  let tx = x;
  if (align === 'CENTER') tx = x + (w - tw) / 2;
  else if (align === 'RIGHT') tx = x + w - tw;
  const base = y + h / 2 + size * (opt.scale || 1) * 0.35;
  drawText(ctx, out, text, form.charShape, tx, base, form.foreColor, opt);
}

const FRAME = '#7a7a7a';

function drawForm(ctx, out, form, x, y, w, h) {
  const pad = Math.min(300, w / 10);
  switch (form.type) {
    case 'checkBtn':
    case 'radioBtn': {
      if (form.backColor && form.backColor !== '#ffffff') rect(out, x, y, w, h, form.backColor, null);
      const side = Math.max(300, Math.min(h * 0.6, 1100));
      const bx = x + pad;
      const by = y + (h - side) / 2;
      if (form.type === 'checkBtn') {
        rect(out, bx, by, side, side, '#ffffff', '#333333');
        if (form.checked) {
          path(out, `M${P(bx + side * 0.2)} ${P(by + side * 0.52)}L${P(bx + side * 0.42)} ${P(by + side * 0.75)}L${P(bx + side * 0.8)} ${P(by + side * 0.25)}`, null, '#111111', Math.max(1, side * PX * 0.14));
        }
      } else {
        path(out, circle(bx + side / 2, by + side / 2, side / 2), '#ffffff', '#333333', 0.75);
        if (form.checked) path(out, circle(bx + side / 2, by + side / 2, side * 0.22), '#111111', null);
      }
      caption(ctx, out, form, form.caption, bx + side + pad, y, w - side - pad * 3, h, 'LEFT');
      break;
    }
    case 'btn':
      rect(out, x, y, w, h, form.backColor || '#f0f0f0', form.frame ? FRAME : null);
      caption(ctx, out, form, form.caption, x + pad, y, w - pad * 2, h, 'CENTER');
      break;
    case 'comboBox': {
      rect(out, x, y, w, h, form.backColor || '#ffffff', form.frame ? FRAME : null);
      const aw = Math.min(h, w / 3);
      rect(out, x + w - aw, y, aw, h, '#e4e4e4', form.frame ? FRAME : null);
      const cx = x + w - aw / 2;
      const cy = y + h / 2;
      const s = aw * 0.22;
      path(out, `M${P(cx - s)} ${P(cy - s / 2)}L${P(cx + s)} ${P(cy - s / 2)}L${P(cx)} ${P(cy + s / 2)}Z`, '#333333', null);
      caption(ctx, out, form, form.text, x + pad, y, w - aw - pad * 2, h, 'LEFT');
      break;
    }
    case 'listBox': {
      rect(out, x, y, w, h, form.backColor || '#ffffff', form.frame ? FRAME : null);
      const rows = form.items.length ? form.items : [form.text];
      const size = fitSize(ctx, form.charShape, h);
      const lh = size * 1.3;
      for (let i = 0; i < rows.length && (i + 1) * lh <= h + 1; i++) {
        caption(ctx, out, form, rows[i], x + pad, y + i * lh, w - pad * 2, lh, 'LEFT');
      }
      break;
    }
    case 'scrollBar': {
      rect(out, x, y, w, h, form.backColor || '#f0f0f0', form.frame ? FRAME : null);
      const across = w >= h;
      const a = across ? h : w;
      if (across) { rect(out, x, y, a, h, '#e4e4e4', FRAME); rect(out, x + w - a, y, a, h, '#e4e4e4', FRAME); } else { rect(out, x, y, w, a, '#e4e4e4', FRAME); rect(out, x, y + h - a, w, a, '#e4e4e4', FRAME); }
      break;
    }
    default:
      // An edit box and anything else that holds a value.
      rect(out, x, y, w, h, form.backColor || '#ffffff', form.frame ? FRAME : null);
      caption(ctx, out, form, form.text, x + pad, y, w - pad * 2, h, form.align);
  }
}

function drawEquation(ctx, out, eq, cs, x, y, w, h, baseY) {
  const size = eq.size > 0 ? eq.size : 1000;
  const color = eq.color;
  const env = {
    text: (s, sz, italic) => textWidth(ctx, s, cs, { size: sz, plain: true, italic }),
    emit: (s, ex, ey, sz, italic) => drawText(ctx, out, s, cs, ex, ey, color, { size: sz, plain: true, italic }),
    line: (x1, y1, x2, y2, sw) => out.push({ t: 'line', x1: r2(x1 * PX), y1: r2(y1 * PX), x2: r2(x2 * PX), y2: r2(y2 * PX), stroke: color, sw: r2(Math.max(0.5, sw * PX)), dash: null }),
    path: (d, sw) => out.push({ t: 'path', d, fill: null, stroke: color, sw: r2(Math.max(0.5, sw * PX)), dash: null }),
  };
  // Laid out to fit the object's box less a gap on each side (so what is
  // beside it stays words of its own), centred in the box, its baseline on
  // the line's (set like a character) or where the object stores it.
  const pad = Math.min(Math.max(60, size * 0.12), w * 0.1);
  const b = layoutEquation(env, eq.script, size, w, h, Math.max(1, w - 2 * pad));
  if (!b.w) return;
  const base = baseY != null ? baseY : y + (h * (eq.baseline > 0 && eq.baseline <= 100 ? eq.baseline : 80)) / 100;
  b.draw(x + (w - b.w) / 2, base);
}

// Text set like a character: the main text on the line's baseline, a note
// at half its size centred above (or below) it.
function drawTextObject(ctx, out, t, cs, x, y, baseY) {
  const size = styleOf(ctx.doc, cs < 0 ? 0 : cs).slot('hangul').size;
  const base = baseY != null ? baseY : y + size * 0.85;
  const w = drawText(ctx, out, t.main, cs, x, base, null);
  if (!t.sub) return;
  const opt = { size: size / 2 };
  const sw = textWidth(ctx, t.sub, cs, opt);
  drawText(ctx, out, t.sub, cs, x + (w - sw) / 2, t.subBelow ? base + size * 0.55 : base - size * 0.95, null, opt);
}

/**
 * Draws an embedded object whose box (outer size, HWPUNIT) starts at x, y.
 * `baseY` is the line's baseline for an object set like a character (an
 * equation's own baseline sits on it), else undefined.
 */
export function emitEmbedded(ctx, out, obj, cs, x, y, baseY) {
  const w = obj.width | 0;
  const h = obj.height | 0;
  if (obj.kind === 'text' && obj.text) drawTextObject(ctx, out, obj.text, cs, x, y, baseY);
  else if (obj.kind === 'form' && obj.form) drawForm(ctx, out, obj.form, x, y, w, h);
  else if (obj.kind === 'equation' && obj.equation) drawEquation(ctx, out, obj.equation, cs, x, y, w, h, baseY);
  else rect(out, x, y, w, h, null, '#999999', 0.5);
}
