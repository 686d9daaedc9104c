// One paragraph broken into lines with every unit's x position, in HWPUNIT
// relative to the paragraph's box. While a paragraph is unedited its stored
// line segments decide where lines break and how tall they are, so the
// document keeps the lines its author saw; an edited paragraph (its stored
// segments cleared) is broken afresh with the bundled fonts' widths.

import { paraShapeOf } from '../model.js';
import { paraUnits, styleOf } from './units.js';
import { breakLines, storedLines } from './linebreak.js';
import { layoutTable, tablesAbove } from './table.js';
import { shapesAbove } from './shapes.js';
import { measureHead } from './numbering.js';
import { labelNoteUnits } from './notes.js';
import { labelPageFields } from './page-fields.js';

const TAB_WIDTH = 4000;

// A line is as tall as its char shapes' heights: relative size and
// super/subscript shrink the glyphs, not the line (the author's program
// stores a 53 pt line for 65 % glyphs of a 53 pt shape).
function lineMetrics(doc, ps, units, start, end, fallbackSize) {
  let textH = 0;
  let objH = 0;
  for (let i = start; i < end; i++) {
    const u = units[i];
    if (u.k === 'obj') { if (!u.float) objH = Math.max(objH, u.h + (u.mv | 0)); }
    else if (u.f) textH = Math.max(textH, styleOf(doc, u.cs).height);
  }
  if (textH === 0 && objH === 0) textH = fallbackSize;
  const charH = textH || 0;
  const baseline = Math.max(Math.round(charH * 0.85), objH);
  const vertsize = objH ? objH + Math.round(charH * 0.15) : charH;
  const ref = charH || objH;
  let spacing;
  const ls = ps.lineSpacing;
  switch (ps.lineSpacingType) {
    case 'FIXED': spacing = ls - vertsize; break;
    case 'BETWEEN_LINES': spacing = ls; break;
    case 'AT_LEAST': spacing = Math.max(0, ls - vertsize); break;
    default: spacing = Math.round(ref * ((ls > 0 ? ls : 160) - 100) / 100);
  }
  if (objH && spacing < 0) spacing = 0;
  return { vertsize, textheight: charH, baseline, spacing };
}

function firstSize(doc, para) {
  const run = para.runs && para.runs[0];
  return styleOf(doc, run ? run.charShape | 0 : 0).height;
}

/**
 * Lays out a paragraph in a box `width` HWPUNIT wide.
 * ctx: {doc, fonts}. Returns {units, lines, height, stored} where each line
 * is {start, end, x: Int32Array positions (one per unit in the line, plus
 * the end), left, fit (≤ 1: the share of their widths the units take when a
 * stored line is narrowed to its segment), vertpos, vertsize, baseline,
 * spacing, stored, textheight, hx, hw (the line's box as a line segment
 * stores it: horzpos and horzsize)}.
 * `vertpos` is relative to the paragraph's first line (0) — the caller
 * places the paragraph; `stored` tells that breaks came from the file.
 */
export function layoutPara(ctx, para, width) {
  const { doc, fonts } = ctx;
  const cache = ctx.cache;
  const hit = cache && cache.get(para);
  if (hit && hit.width === width && hit.version === (para._v | 0)) return hit.result;
  const ps = paraShapeOf(doc, para.paraShape) || { align: 'JUSTIFY', indent: 0, left: 0, right: 0, prev: 0, next: 0, lineSpacingType: 'PERCENT', lineSpacing: 160 };
  const units = paraUnits(doc, fonts, para);
  labelNoteUnits(ctx, para, units);
  labelPageFields(ctx, para, units);
  // Inline tables take their laid-out size.
  for (const u of units) {
    if (u.k === 'obj' && u.obj.type === 'table') {
      u.table = layoutTable(ctx, u.obj.table, width);
      u.ow = u.table.box.w;
      u.w = u.float ? 0 : u.table.box.w;
      u.h = u.table.box.h;
      // Set like a character, its outer margins are part of its line.
      const om = u.obj.table.outMargin;
      if (!u.float && om) u.mv = Math.max(0, om.top | 0) + Math.max(0, om.bottom | 0);
    }
  }
  const left = ps.left | 0;
  const right = ps.right | 0;
  const indent = ps.indent | 0;
  const segs = para.changed ? null : para.lineSegs;
  // An edited paragraph keeps the line boxes it had before the edit for the
  // lines it still has at the same font height, so a keystroke that does not
  // add a line leaves everything after it where it was.
  const before = para.changed ? para._segsBefore : null;
  // A number or bullet before the text takes room on the first line (and,
  // with automatic indent, the following lines start under the text).
  const head = measureHead(ctx, para, para.runs && para.runs[0] ? para.runs[0].charShape | 0 : 0);
  // A stored segment's box already lies inside the paragraph's left and
  // right margins (its horzpos is the left margin, or more beside a
  // floating object): only the indent and the head are added to it.
  const lineLeft = (i) => {
    const base = segBox(i).stored ? 0 : left;
    if (i === 0) return base + Math.max(0, indent) + (head ? head.room : 0);
    const hang = Math.max(0, -indent);
    return base + (head && head.autoIndent ? Math.max(hang, Math.max(0, indent) + head.room) : hang);
  };
  const segBox = (i) => {
    const list = segs && segs.length ? segs : before;
    const s = list && list[Math.min(i, list.length - 1)];
    if (s && s.horzsize > 0) {
      // A stored start past the box (cell lines stored relative to the
      // page) would put the text outside it: the line keeps its width and
      // ends at the box's right edge at most.
      let x = s.horzpos | 0;
      if (x > 0 && x + s.horzsize > width + 100) x = Math.max(0, width - s.horzsize);
      return { x, w: s.horzsize, stored: true };
    }
    return { x: 0, w: width, stored: false };
  };
  const avail = (i) => Math.max(1, segBox(i).w - lineLeft(i) - (segBox(i).stored ? 0 : right));
  let broken = storedLines(units, segs);
  const stored = !!broken;
  const keepWords = ps.breakNonLatinWord === 'KEEP_WORD';
  if (!broken) broken = breakLines(units, avail, { keepWords, tabWidth: TAB_WIDTH });
  const size0 = firstSize(doc, para);
  const lines = [];
  let y = 0;
  for (let li = 0; li < broken.length; li++) {
    const { start, end } = broken[li];
    const box = segBox(li);
    const lx = box.x + lineLeft(li);
    const av = avail(li);
    // Resolve tab widths from the line start, then the natural widths.
    let x = 0;
    for (let i = start; i < end; i++) {
      const u = units[i];
      if (u.k === 'tab') u.w = Math.max(1, TAB_WIDTH - ((lx + x) % TAB_WIDTH));
      x += u.w;
    }
    // Trailing spaces and the line break do not take part in alignment.
    let visEnd = end;
    while (visEnd > start && (units[visEnd - 1].k === 'br' || (units[visEnd - 1].k === 'c' && /\s/.test(units[visEnd - 1].ch)))) visEnd--;
    let used = 0;
    for (let i = start; i < visEnd; i++) used += units[i].w;
    // A line that ends where an inline table or picture too wide for it
    // begins is not stretched either (the author's program breaks there as
    // at a line break).
    const last = li === broken.length - 1 || (end > start && units[end - 1].k === 'br')
      || (end < units.length && units[end].k === 'obj' && !units[end].float);
    let offset = 0;
    let extraPerSpace = 0;
    let extraPerChar = 0;
    const slack = av - used;
    const align = ps.align || 'JUSTIFY';
    if (align === 'RIGHT') offset = slack;
    else if (align === 'CENTER') offset = slack / 2;
    else if (slack > 0 && ((align === 'JUSTIFY' && !last) || align === 'DISTRIBUTE' || align === 'DISTRIBUTE_SPACE')) {
      let spaces = 0;
      for (let i = start; i < visEnd; i++) if (units[i].k === 'c' && units[i].ch === ' ') spaces++;
      if (spaces > 0 && align !== 'DISTRIBUTE') extraPerSpace = slack / spaces;
      else if (visEnd - start > 1) extraPerChar = slack / (visEnd - start - 1);
    }
    if (offset < 0) offset = 0;
    // A stored line ends inside its segment's width: where the bundled
    // faces are wider than the author's, the line is narrowed to fit
    // rather than run past the margin or the cell's edge.
    // Objects keep their size; only the text narrows.
    let objW = 0;
    for (let i = start; i < visEnd; i++) if (units[i].k === 'obj') objW += units[i].w;
    const fit = stored && slack < 0 && used - objW > 0 ? Math.max(0, av - objW) / (used - objW) : 1;
    const xs = new Int32Array(end - start + 1);
    let cx = offset;
    for (let i = start; i < end; i++) {
      xs[i - start] = Math.round(cx);
      const u = units[i];
      cx += u.k === 'obj' ? u.w : u.w * fit;
      if (i < visEnd) {
        if (extraPerSpace && u.k === 'c' && u.ch === ' ') cx += extraPerSpace;
        if (extraPerChar && i < visEnd - 1) cx += extraPerChar;
      }
    }
    xs[end - start] = Math.round(cx);
    const m = lineMetrics(doc, ps, units, start, end, size0);
    const seg = stored ? segs[li] : null;
    const old = !stored && before && before[li] && before[li].textheight === m.textheight ? before[li] : null;
    if (old && old.vertsize > 0) { m.vertsize = old.vertsize; m.baseline = old.baseline; m.spacing = old.spacing | 0; }
    if (!stored && li === 0) {
      // Laid out afresh, the first line goes below the paragraph's tables
      // and drawing objects that text flows above and below (the stored
      // layout had moved it).
      const room = Math.max(tablesAbove(units, !(before && before.length)), shapesAbove(units));
      m.vertsize += room; m.baseline += room;
    }
    const line = {
      start, end, x: xs, left: lx, fit,
      vertpos: seg ? seg.vertpos - segs[0].vertpos : y,
      vertsize: seg && seg.vertsize > 0 ? seg.vertsize : m.vertsize,
      baseline: seg && seg.baseline > 0 ? seg.baseline : m.baseline,
      spacing: seg ? seg.spacing | 0 : m.spacing,
      storedVert: seg ? seg.vertpos : null,
      textheight: seg ? seg.textheight | 0 : m.textheight,
      // The segment box a saved file stores for the line (horzpos/horzsize).
      hx: box.stored ? box.x : left,
      hw: box.stored ? box.w : Math.max(1, width - left - right),
    };
    if (li === 0 && head) line.head = head;
    if (seg && seg.vertsize > 0 && m.vertsize > seg.vertsize * 1.5) {
      // The stored box is far smaller than what the line holds (an inline
      // object grew): use our own metrics.
      line.vertsize = m.vertsize; line.baseline = m.baseline;
    }
    lines.push(line);
    y = line.vertpos + line.vertsize + line.spacing;
  }
  const result = { units, lines, height: y, stored, prev: ps.prev | 0, next: ps.next | 0, ps };
  if (cache) cache.set(para, { width, version: para._v | 0, result });
  return result;
}
