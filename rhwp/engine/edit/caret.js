// Caret geometry and hit testing over the laid-out pages. Positions are
// {para, off}; rectangles are CSS pixels on a page: {page, x, y, h}.

import { PX } from '../display/build.js';

const lineOf = (hit) => hit.lay.lines[hit.li];

/** The body paragraph a paragraph sits in (itself for body text). */
export function topOwner(ed, para) {
  let p = para;
  for (let n = 0; n < 64 && ed.owner.get(p); n++) p = ed.owner.get(p);
  return p;
}

/** Pages that may show a paragraph, most likely first. */
function pagesOf(ed, para, hint) {
  const top = topOwner(ed, para);
  const out = [];
  ed.pages.forEach((pg, i) => { if (pg.paras.has(top)) out.push(i); });
  if (!out.length) {
    // Header/footer text: the hinted page, else the first.
    out.push(hint != null && hint < ed.pages.length ? hint : 0);
    if (hint != null) ed.pages.forEach((_, i) => { if (i !== hint) out.push(i); });
  }
  return out;
}

/** The placed line holding a position: {page, hit} or null. */
export function findLine(ed, pos, hint) {
  for (const i of pagesOf(ed, pos.para, hint)) {
    const list = ed.displayList(i);
    let best = null;
    for (const hit of list.hits) {
      if (hit.para !== pos.para) continue;
      const ln = lineOf(hit);
      if (pos.off >= ln.start && (pos.off < ln.end || (pos.off === ln.end && hit.li === hit.lay.lines.length - 1))) return { page: i, hit };
      if (pos.off === ln.end) best = { page: i, hit };
    }
    if (best) return best;
  }
  return null;
}

/** Caret rectangle of a position, or null when it is not laid out. */
export function caretRect(ed, pos, hint) {
  const f = findLine(ed, pos, hint);
  if (!f) return null;
  const { hit } = f;
  const ln = lineOf(hit);
  const i = Math.max(0, Math.min(pos.off - ln.start, ln.x.length - 1));
  return { page: f.page, x: (hit.x + ln.x[i]) * PX, y: hit.y * PX, h: Math.max(8, ln.vertsize * PX) };
}

function nearestOffset(hit, xHu) {
  const ln = lineOf(hit);
  const units = hit.lay.units;
  let best = ln.start;
  let bestD = Infinity;
  let last = ln.end;
  // The caret may not stand after a line's closing break or trailing hang.
  if (last > ln.start && units[last - 1] && units[last - 1].k === 'br') last--;
  if (hit.li < hit.lay.lines.length - 1 && last > ln.start && last === ln.end) last--;
  for (let o = ln.start; o <= last; o++) {
    const d = Math.abs(hit.x + ln.x[o - ln.start] - xHu);
    if (d < bestD) { bestD = d; best = o; }
  }
  return best;
}

/** Position nearest to a point (CSS pixels) on page `page`, or null. */
export function hitTest(ed, page, xPx, yPx) {
  if (page < 0 || page >= ed.pages.length) return null;
  const list = ed.displayList(page);
  const x = xPx / PX;
  const y = yPx / PX;
  let best = null;
  let bestScore = Infinity;
  for (const hit of list.hits) {
    const ln = lineOf(hit);
    const x0 = hit.x + ln.x[0];
    const x1 = hit.x + ln.x[ln.x.length - 1];
    const dy = y < hit.y ? hit.y - y : (y > hit.y + hit.h ? y - hit.y - hit.h : 0);
    const dx = x < x0 ? x0 - x : (x > x1 ? x - x1 : 0);
    // Vertical distance first; inner (smaller) lines win among equals.
    const score = dy * 4 + dx + hit.h / 1000;
    if (score < bestScore) { bestScore = score; best = hit; }
  }
  if (!best) return null;
  return { para: best.para, off: nearestOffset(best, x) };
}

/** Start and end offsets of the line holding pos. */
export function lineBounds(ed, pos, hint) {
  const f = findLine(ed, pos, hint);
  if (!f) return null;
  const ln = lineOf(f.hit);
  let end = ln.end;
  const units = f.hit.lay.units;
  if (end > ln.start && f.hit.li < f.hit.lay.lines.length - 1) end--;
  else if (end > ln.start && units[end - 1] && units[end - 1].k === 'br') end--;
  return { start: ln.start, end };
}
