// Overlay records that never become PDF comments (pictures, edited-text
// patches, redaction marks) stay in the overlay through a page rewrite:
// they follow their page object to its new index and are carried from the
// page's old display space into its new one (rotation, crop). Comments are
// written into the file before a rewrite and come back from it. No DOM.
import { pageMap, unmapperOf } from '../pdf/geometry.js';
import { subtypeOf } from '../pdf/write.js';
import { pageLeaves } from '../pdf/prune.js';

export const isComment = (r) => !!(r && subtypeOf(r));

function entriesOf(annos) {
  return annos instanceof Map ? [...annos.entries()] : Object.entries(annos || {});
}

// annos split into {comments, kept}: two Maps of page index → records.
export function splitRecords(annos) {
  const comments = new Map();
  const kept = new Map();
  for (const [k, list] of entriesOf(annos)) {
    if (!Array.isArray(list)) continue;
    const i = Number(k);
    const c = list.filter(isComment);
    const o = list.filter((r) => r && !isComment(r));
    if (c.length) comments.set(i, c);
    if (o.length) kept.set(i, o);
  }
  return { comments, kept };
}

// What the rewrite needs to know of a document's pages: ref and mapping.
export function pageFrames(doc) {
  return pageLeaves(doc).map((p) => ({ ref: p.ref, m: pageMap(p) }));
}

function boxThrough(f, x, y, w, h) {
  const pts = [f(x, y), f(x + w, y), f(x, y + h), f(x + w, y + h)];
  const xs = pts.map((p) => p[0]);
  const ys = pts.map((p) => p[1]);
  const x0 = Math.min(...xs);
  const y0 = Math.min(...ys);
  return { x: x0, y: y0, w: Math.max(...xs) - x0, h: Math.max(...ys) - y0 };
}

// A copy of record r with every point sent through f (display → display).
export function moveRecord(r, f) {
  const c = JSON.parse(JSON.stringify(r));
  if (['x', 'y', 'w', 'h'].every((k) => typeof c[k] === 'number')) Object.assign(c, boxThrough(f, c.x, c.y, c.w, c.h));
  else if (typeof c.x === 'number' && typeof c.y === 'number') [c.x, c.y] = f(c.x, c.y);
  if (Array.isArray(c.rects)) c.rects = c.rects.map((q) => ({ ...q, ...boxThrough(f, q.x, q.y, q.w, q.h) }));
  if (Array.isArray(c.pts)) c.pts = c.pts.map((p) => { const [x, y] = f(p.x, p.y); return { ...p, x, y }; });
  if (typeof c.x1 === 'number') { [c.x1, c.y1] = f(c.x1, c.y1); [c.x2, c.y2] = f(c.x2, c.y2); }
  return c;
}

// kept: page index → records in the old document; before/after: the
// pageFrames of the document before and after the rewrite. → new Map of
// page index → records; records of removed pages are gone.
export function remapRecords(kept, before, after) {
  const at = new Map(after.map((p, i) => [p.ref, i]));
  const out = new Map();
  for (const [i, list] of kept) {
    const old = before[i];
    const j = old ? at.get(old.ref) : undefined;
    if (j === undefined) continue;
    const unmap = unmapperOf(after[j].m.map);
    const f = (x, y) => { const [ux, uy] = old.m.map(x, y); return unmap(ux, uy); };
    out.set(j, (out.get(j) || []).concat(list.map((r) => moveRecord(r, f))));
  }
  return out;
}
