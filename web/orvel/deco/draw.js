// Drawing the three decorations onto pdf-lib pages, in display terms (the
// page as shown: after its rotation and crop box). No DOM.
import { pageMap, shownSize, nfmt, rgbOf } from '../pdf/geometry.js';
import { DECO_TAGS, drawMarked } from './marks.js';

export const HF_SLOTS = [
  ['tl', 'Top left'], ['tc', 'Top centre'], ['tr', 'Top right'],
  ['bl', 'Bottom left'], ['bc', 'Bottom centre'], ['br', 'Bottom right'],
];
export const NUM_COLOR = [0.3, 0.33, 0.4];
export const HF_COLOR = '#4d5566';

// The page mapping plus its shown width DW and height DH.
export function pageGeom(page) {
  const m = pageMap(page);
  const s = shownSize(m);
  return { ...m, DW: s.w, DH: s.h };
}

const rad = (deg) => deg * Math.PI / 180;

// Text operators: `text` in `font` at `size`, baseline starting at user
// point (x, y), turned by `angle` degrees, in colour rgb.
function textOps(font, name, text, size, x, y, angle, rgb) {
  const c = Math.cos(rad(angle));
  const s = Math.sin(rad(angle));
  return ['BT', rgb.map(nfmt).join(' ') + ' rg', '/' + name + ' ' + nfmt(size) + ' Tf',
    [c, s, -s, c, x, y].map(nfmt).join(' ') + ' Tm', font.encodeText(text).toString() + ' Tj', 'ET'].join('\n');
}

function fontName(page, font) {
  return page.node.newFontDictionary('OrvelF', font.ref).asString().slice(1);
}

// Operators of a label at display point (dx, dy) on the baseline, upright
// on the page as shown.
function labelOps(page, g, font, text, size, dx, dy, rgb) {
  const [x, y] = g.map(dx, dy);
  return textOps(font, fontName(page, font), text, size, x, y, g.rot, rgb);
}

// s: {text, size, opacity, color}; font: the bold font for the text.
export function drawWatermark(doc, page, s, font) {
  const g = pageGeom(page);
  const size = Number(s.size) || 60;
  const text = String(s.text || 'WATERMARK');
  const th = g.rot + 45;
  const tw = font.widthOfTextAtSize(text, size);
  const ch = 0.7 * size;
  const c = Math.cos(rad(th));
  const sn = Math.sin(rad(th));
  const x = g.x0 + g.W / 2 - (tw / 2) * c + (ch / 2) * sn;
  const y = g.y0 + g.H / 2 - (tw / 2) * sn - (ch / 2) * c;
  const gs = page.node.newExtGState('OrvelGS', doc.context.obj({ Type: 'ExtGState', ca: Number(s.opacity), CA: Number(s.opacity) }));
  drawMarked(doc, page, DECO_TAGS.wm, 'q\n' + gs.asString() + ' gs\n'
    + textOps(font, fontName(page, font), text, size, x, y, th, rgbOf(s.color)) + '\nQ');
}

// The page-number label: the first {n} and the first {N} replaced.
export function numLabel(fmt, n, count) {
  return String(fmt || '{n}').replace('{n}', String(n)).replace('{N}', String(count));
}

// s: {fmt, pos, start, size}; font: Helvetica. i: page index.
export function drawNumbers(doc, page, i, count, s, font) {
  const g = pageGeom(page);
  const size = Number(s.size) || 11;
  const label = numLabel(s.fmt, (Number(s.start) || 1) + i, count);
  const tw = font.widthOfTextAtSize(label, size);
  const pos = String(s.pos || 'bottom-center');
  const dx = pos.includes('right') ? g.DW - 36 - tw : pos.includes('left') ? 36 : g.DW / 2 - tw / 2;
  const dy = pos.includes('top') ? 30 : g.DH - 24;
  drawMarked(doc, page, DECO_TAGS.num, 'q\n' + labelOps(page, g, font, label, size, dx, dy, NUM_COLOR) + '\nQ');
}

const padNum = (n, digits) => String(n).padStart(digits, '0');

// A slot's text for page i of count: every {n} {N} {date} {file} {bates}.
export function hfLabel(text, i, count, s) {
  const b = s.bates || {};
  const digits = Math.min(12, Math.max(1, Number(b.digits) || 6));
  const bates = (b.prefix || '') + padNum((Number(b.start) || 1) + i, digits) + (b.suffix || '');
  return String(text || '')
    .split('{n}').join(String((Number(s.start) || 1) + i))
    .split('{N}').join(String(count))
    .split('{date}').join(String(s.date || ''))
    .split('{file}').join(String(s.file || ''))
    .split('{bates}').join(bates);
}

// Every label of every page (the font is chosen for all of them at once).
export function hfTexts(s, count) {
  const out = [];
  for (let i = 0; i < count; i++) {
    for (const [k] of HF_SLOTS) if (s.slots && s.slots[k]) out.push(hfLabel(s.slots[k], i, count, s));
  }
  return out;
}

// s: {slots, size, color, margin, start, date, file, bates}; font: regular.
export function drawHF(doc, page, i, count, s, font) {
  const g = pageGeom(page);
  const size = Number(s.size) || 9;
  const m = s.margin == null || s.margin === '' ? 28 : Number(s.margin);
  const rgb = rgbOf(s.color || HF_COLOR);
  const ops = [];
  for (const [k] of HF_SLOTS) {
    const text = s.slots && s.slots[k];
    if (!text) continue;
    const label = hfLabel(text, i, count, s);
    const tw = font.widthOfTextAtSize(label, size);
    const dx = k[1] === 'l' ? m : k[1] === 'c' ? g.DW / 2 - tw / 2 : g.DW - m - tw;
    const dy = k[0] === 't' ? m + 0.75 * size : g.DH - m;
    ops.push(labelOps(page, g, font, label, size, dx, dy, rgb));
  }
  if (ops.length) drawMarked(doc, page, DECO_TAGS.hf, 'q\n' + ops.join('\n') + '\nQ');
}
