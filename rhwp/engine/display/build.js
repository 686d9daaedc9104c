// One display list per page, in CSS pixels at 96 per inch (HWPUNIT / 75):
//   {t:'text', x, y (baseline), text, face, key, size, color, bold, italic, width,
//    ratio?, squeeze?} — width: the run's advance, letter spacing included;
//    ratio: the glyphs' horizontal scale in percent (width ratio), absent at
//    100; squeeze: the glyphs, not only the gaps, narrow to fill the width
//   {t:'rect', x, y, w, h, fill, stroke, sw}
//   {t:'line', x1, y1, x2, y2, stroke, sw, dash}
//   {t:'image', x, y, w, h, href (data: address), opacity?}
//   {t:'path', d (SVG path data), fill, stroke, sw, dash, cap?, fillRule?, opacity?}
//   {t:'group', transform?: [a b c d e f], clip?: {x, y, w, h} (in the group's
//    own coordinates), opacity?, items} — rotated, flipped or cropped objects
// plus `hits`, the placed lines (HWPUNIT) used for the caret and hit tests.
// The canvas painter and the SVG writer both draw exactly this list.

import { borderFillOf } from '../model.js';
import { styleOf } from '../layout/units.js';
import { emitColumnSeparators, emitPageBorder, headerFooterOrigin } from './page-frame.js';
import { emitEmbedded } from './objects.js';
import { emitPicture, layerFor } from './pictures.js';
import { emitTable, floatTablePlace } from './table.js';
import { emitHead } from './heads.js';
import { emitPageNotes, noteLabelItem } from './notes.js';
import { emitShape } from './shapes.js';
import { alignFloat } from '../layout/shapes.js';
import { formatNumber } from '../layout/number-format.js';
import { pageFieldText } from '../layout/page-fields.js';

export const PX = 1 / 75;
const r2 = (v) => Math.round(v * 100) / 100;

function isSpaceUnit(u) { return u.k === 'c' && (u.ch === ' ' || u.ch === '\u00a0' || u.ch === '\u3000'); }

function emitTextRuns(out, lay, line, ox, oy) {
  const { units } = lay;
  const xs = line.x;
  const base = oy + line.baseline;
  let i = line.start;
  const end = line.end;
  const fit = line.fit > 0 ? line.fit : 1;
  while (i < end) {
    const u = units[i];
    if (u.k !== 'c' || isSpaceUnit(u)) { i++; continue; }
    let j = i;
    let natural = 0;
    while (j < end) {
      const v = units[j];
      if (v.k !== 'c' || v.cs !== u.cs || (v.f !== u.f && (v.f.face !== u.f.face || v.f.key !== u.f.key || v.f.size !== u.f.size || v.f.offset !== u.f.offset || v.f.ratio !== u.f.ratio))) break;
      if (isSpaceUnit(v) && (j + 1 >= end || isSpaceUnit(units[j + 1]) || units[j + 1].k !== 'c')) break;
      const w = v.w * fit;
      natural += w;
      const gap = xs[j + 1 - line.start] - xs[j - line.start];
      j++;
      if (Math.abs(gap - w) > 1) break;
    }
    // Trailing spaces are gaps, not text.
    let k = j;
    while (k > i && isSpaceUnit(units[k - 1])) { k--; natural -= units[k].w * fit; }
    let text = '';
    for (let q = i; q < k; q++) text += units[q].ch;
    const st = styleOf(lay.doc, u.cs);
    const x = ox + xs[i - line.start];
    let y = base;
    if (st.superscript) y -= u.f.size * 0.35;
    else if (st.subscript) y += u.f.size * 0.15;
    // The stored offset is a share of the size downwards: −12 % raises the glyphs.
    if (u.f.offset) y += (u.f.offset * u.f.size) / 100;
    const width = natural;
    // Letter spacing tighter than the glyphs allow (−6 % of the size per
    // character and below) narrows the glyphs instead of piling them onto
    // each other: screen, SVG and PDF alike.
    let bare = 0;
    for (let q = i; q < k; q++) bare += (units[q].w * fit) / Math.max(0.1, 1 + units[q].f.spacing / 100);
    const squeeze = k - i > 1 && (width - bare) / (k - i - 1) < -0.06 * u.f.size * (u.f.ratio / 100);
    if (st.shade) out.push({ t: 'rect', x: r2(x * PX), y: r2((oy) * PX), w: r2(width * PX), h: r2(line.vertsize * PX), fill: st.shade, stroke: null, sw: 0 });
    out.push({
      t: 'text', x: r2(x * PX), y: r2(y * PX), text, face: u.f.face, key: u.f.key,
      size: r2(u.f.size * PX), color: st.color, bold: st.bold, italic: st.italic, width: r2(width * PX),
      ...(u.f.ratio !== 100 ? { ratio: u.f.ratio } : null),
      ...(squeeze ? { squeeze: true } : null),
    });
    const sw = r2(Math.max(0.6, (u.f.size * PX) / 16));
    if (st.underline) {
      const uy = r2((y + u.f.size * 0.12) * PX);
      out.push({ t: 'line', x1: r2(x * PX), y1: uy, x2: r2((x + width) * PX), y2: uy, stroke: st.underlineColor, sw, dash: null });
    }
    if (st.strike) {
      const sy = r2((y - u.f.size * 0.3) * PX);
      out.push({ t: 'line', x1: r2(x * PX), y1: sy, x2: r2((x + width) * PX), y2: sy, stroke: st.strikeColor, sw, dash: null });
    }
    i = j;
  }
}

// Position of an object placed by offsets: vertically from its paragraph
// (an object above which the text flows starts that much above the first
// line), the body or the paper; horizontally from the column/paragraph,
// the body or the paper, with its alignment.
function floatPlace(ctx, u, pl, line, ox, oy, box) {
  const p = u.place;
  const first = pl.lay.lines[0];
  const paraTop = oy + pl.y - (line.vertpos - first.vertpos);
  let y;
  if (p.vertRelTo === 'PAPER') y = p.vertOffset | 0;
  else if (p.vertRelTo === 'PAGE') y = box.y + (p.vertOffset | 0);
  else y = paraTop + (p.vertOffset | 0) - (p.textWrap === 'TOP_AND_BOTTOM' && pl.lay.stored && first.storedVert >= u.h ? u.h + (p.vertOffset | 0) : 0);
  let x0;
  let w;
  if (p.horzRelTo === 'PAPER') { x0 = 0; w = box.paperW; } else if (p.horzRelTo === 'PAGE') { x0 = box.x; w = box.w; } else { x0 = ox + pl.x; w = box.colW || box.w; }
  let x = x0 + (p.horzOffset | 0);
  if (p.horzAlign === 'CENTER') x = x0 + (w - u.ow) / 2 + (p.horzOffset | 0);
  else if (p.horzAlign === 'RIGHT') x = x0 + w - u.ow - (p.horzOffset | 0);
  return { x, y };
}

/** Draws one placed line and its inline objects; records it for hit tests. */
function emitLine(ctx, out, hits, pl, ox, oy, depth, where, box = ctx.box) {
  const line = pl.lay.lines[pl.li];
  const lx = ox + pl.x + line.left;
  const ly = oy + pl.y;
  pl.lay.doc = ctx.doc;
  // A table's later part on a page of its own: only the table is drawn.
  const cont = pl.slice && pl.slice.index > 0;
  if (!cont) {
    if (line.head) emitHead(ctx, out, line, lx + line.x[0], ly);
    emitTextRuns(out, pl.lay, line, lx, ly);
    hits.push({ para: pl.para, lay: pl.lay, li: pl.li, x: lx, y: ly, h: line.vertsize, where });
  }
  for (let i = line.start; i < line.end; i++) {
    const u = pl.lay.units[i];
    if (u.pageField && ctx.page) { out.push({ ...noteLabelItem(ctx.doc, u, lx + line.x[i - line.start], ly + line.baseline), text: pageFieldText(u.pageField, ctx.page, formatNumber) }); continue; }
    if (u.label) { out.push(noteLabelItem(ctx.doc, u, lx + line.x[i - line.start], ly + line.baseline)); continue; }
    if (u.k !== 'obj') continue;
    if (cont && u !== pl.slice.unit) continue;
    let x = lx + line.x[i - line.start];
    let top = ly + Math.max(0, line.baseline - u.h);
    // A table set like a character stands on the baseline with its outer
    // margins around it: the stored line is the table and both margins
    // tall, the table starting a top margin below the line's top.
    if (u.table && !u.float && u.obj.table && u.obj.table.outMargin) {
      const om = u.obj.table.outMargin;
      top = ly + Math.max(0, line.baseline - u.h - (om.bottom | 0) - (om.top | 0)) + (om.top | 0);
    }
    if (u.float) {
      let at = u.table ? floatTablePlace(u, pl, line, ox, oy, box) : floatPlace(ctx, u, pl, line, ox, oy, box);
      if (u.obj.shape) at = alignFloat(at, u.place, u.ow, u.h, box, ox + pl.x);
      x = at.x; top = at.y;
    }
    if (cont) top = ly;
    if (u.table && depth < 64) emitTable(ctx, layerFor(ctx, out, u.place, depth), hits, u.table, x, top, depth, emitBlock, pl.slice && u === pl.slice.unit ? pl.slice : null, u.obj.table);
    else if (u.obj.object) emitEmbedded(ctx, layerFor(ctx, out, u.place, depth), u.obj.object, u.cs, x, top, u.float ? undefined : ly + line.baseline);
    else if (u.obj.shape) emitShape(ctx, layerFor(ctx, out, u.place, depth), u.obj.shape, x, top, shapeIo(ctx, hits, depth), where);
    else if (u.obj.type === 'picture') emitPicture(ctx, layerFor(ctx, out, u.place, depth), u.obj.pic, x, top, u.ow, u.h);
  }
}

// What drawing objects borrow from the page: its line and picture emitting.
function shapeIo(ctx, hits, depth) {
  return {
    drawLines: (out, block, x, y, where) => { if (depth < 16) emitBlock(ctx, out, hits, block, x, y, depth + 1, where); },
    picture: (items, pic, w, h, x = 0, y = 0) => emitPicture(ctx, items, pic, x, y, w, h),
  };
}

function emitBlock(ctx, out, hits, block, ox, oy, depth, where) {
  for (const pl of block.lines) emitLine(ctx, out, hits, pl, ox, oy, depth, where);
}

/** A page number as its format shows it (every number shape the formats have). */
export function formatPageNumber(n, format) {
  return formatNumber(n, format);
}

function emitPageNumber(ctx, out, page) {
  const pn = page.pageNumber !== undefined ? page.pageNumber : page.section.pageNumber;
  if (!pn || !pn.pos || pn.pos === 'NONE' || (page.hide && page.hide.pageNumber)) return;
  let text = formatPageNumber(page.number, pn.format);
  if (pn.sideChar) text = `${pn.sideChar} ${text} ${pn.sideChar}`;
  const st = styleOf(ctx.doc, 0);
  const f = st.slot('latin');
  let w = 0;
  for (const ch of text) w += Math.round((ctx.fonts.advance(f.key, ch.codePointAt(0)) * f.size) / 1000);
  const m = page.section.page.margin;
  const top = /^TOP/.test(pn.pos);
  const y = top ? (m.top | 0) + (m.header | 0) / 2 + f.size * 0.35 : page.height - (m.bottom | 0) - (m.footer | 0) / 2 + f.size * 0.35;
  const left = (m.left | 0) + (m.gutter | 0);
  const right = page.width - (m.right | 0);
  let x;
  if (/LEFT/.test(pn.pos) || (/OUTSIDE/.test(pn.pos) && page.number % 2 === 0) || (/INSIDE/.test(pn.pos) && page.number % 2 === 1)) x = left;
  else if (/RIGHT|OUTSIDE|INSIDE/.test(pn.pos)) x = right - w;
  else x = (left + right - w) / 2;
  out.push({ t: 'text', x: r2(x * PX), y: r2(y * PX), text, face: f.face, key: f.key, size: r2(f.size * PX), color: '#000000', bold: false, italic: false, width: r2(w * PX) });
}

/**
 * The display list of a laid-out page: {width, height (px), items, hits}.
 * `hits` are placed lines with absolute HWPUNIT origins:
 * {para, lay, li, x, y, h, where} (where: {table, cell} inside tables, else
 * undefined for the body, {hf} for headers and footers).
 */
export function buildPage(ctx, page) {
  const out = [];
  const hits = [];
  ctx.page = page;
  ctx.box = { x: page.body.x, y: page.body.y, w: page.body.width, paperW: page.width, colW: page.body.width, h: page.body.height, paperH: page.height, number: page.number };
  // The page's background and border lie under everything, pictures behind the text included.
  const frame = [];
  emitPageBorder(frame, page, (id) => borderFillOf(ctx.doc, id));
  ctx.layers = { behind: [], front: [] };
  // Master pages lie behind the body (or in front when stored so); their lines take no caret.
  const masters = [];
  for (const { mp, block } of page.masters || []) emitBlock(ctx, mp.front ? ctx.layers.front : masters, [], block, page.body.x, page.body.y, 0, { master: mp });
  if (page.header) { const o = headerFooterOrigin(page, page.header, 'header'); emitBlock(ctx, out, hits, page.header.block, o.x, o.y, 0, { hf: page.header.hf }); }
  emitColumnSeparators(out, page);
  for (const pl of page.lines) emitLine(ctx, out, hits, pl, 0, 0, 0, undefined);
  emitPageNotes(page, out, (block, x, y, where) => emitBlock(ctx, out, hits, block, x, y, 0, where));
  if (page.footer) { const o = headerFooterOrigin(page, page.footer, 'footer'); emitBlock(ctx, out, hits, page.footer.block, o.x, o.y, 0, { hf: page.footer.hf }); }
  emitPageNumber(ctx, out, page);
  const items = frame.length || masters.length || ctx.layers.behind.length || ctx.layers.front.length ? [...frame, ...masters, ...ctx.layers.behind, ...out, ...ctx.layers.front] : out;
  ctx.layers = null;
  return { width: Math.round(page.width * PX), height: Math.round(page.height * PX), items, hits };
}
