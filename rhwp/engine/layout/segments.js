// Line segments of the current layout, for writers that store them with
// each paragraph. A file whose edited paragraphs keep stale or default
// segments reopens with its lines stacked or broken onto new pages (readers
// trust stored vertical positions), so a save gives the writer, for every
// edited paragraph, the lines the editor shows: textpos of each line's first
// character, vertpos from the origin the format counts from (the column
// area for body text, the top of the cell, text box or note for theirs),
// its heights, spacing and box. Paragraphs after an edit keep their stored
// segments with only vertpos moved to where they now stand; nothing is
// given for a paragraph that did not move, so unedited documents save as
// they were read.

import { shapeLists } from '../model.js';
import { placeBlock } from './flow.js';

const MAX_DEPTH = 32;
// First and last segment of its line: what the author's program stores for
// an ordinary line of text.
const LINE_FLAGS = 0x60000;

function unitEnd(u) {
  if (u.k === 'c') return u.pos + u.ch.length;
  if (u.k === 'br') return u.pos + 1;
  return u.pos + 8;
}

function freshSeg(lay, line, vertpos) {
  const units = lay.units;
  const textpos = line.start < units.length ? units[line.start].pos : (units.length ? unitEnd(units[units.length - 1]) : 0);
  return {
    textpos, vertpos: Math.round(vertpos), vertsize: line.vertsize | 0,
    textheight: (line.textheight || line.vertsize) | 0, baseline: line.baseline | 0, spacing: line.spacing | 0,
    horzpos: line.hx | 0, horzsize: line.hw | 0, flags: LINE_FLAGS,
  };
}

/**
 * Collects segments from placed lines of one list ({para, lay, li, v} in
 * order): every line of a changed paragraph; after one, the stored
 * segments of paragraphs whose lines moved.
 */
function collect(out, placed) {
  let edited = false;
  const byPara = new Map();
  for (const pl of placed) {
    let e = byPara.get(pl.para);
    if (!e) { e = { lay: pl.lay, v: [] }; byPara.set(pl.para, e); }
    if (e.v[pl.li] === undefined) e.v[pl.li] = pl.v;
  }
  for (const [para, { lay, v }] of byPara) {
    if (para.changed) {
      edited = true;
      if (v.length !== lay.lines.length || v.some((x) => x === undefined)) continue;
      out.set(para, lay.lines.map((line, li) => freshSeg(lay, line, v[li])));
    } else if (edited && lay.stored && para.lineSegs.length === lay.lines.length && v.length === lay.lines.length) {
      if (v.every((x, li) => x === undefined || Math.round(x) === para.lineSegs[li].vertpos)) continue;
      if (v.some((x) => x === undefined)) continue;
      out.set(para, para.lineSegs.map((s, li) => ({ ...s, vertpos: Math.round(v[li]) })));
    }
  }
}

/** Every list of paragraphs held by the paragraphs of `paras` (cells, text boxes, notes), nested. */
function innerLists(paras, visit, depth) {
  if (depth > MAX_DEPTH) return;
  for (const p of paras) {
    for (const run of p.runs || []) {
      const lists = [];
      if (run.type === 'table' && run.table) for (const cell of run.table.cells || []) lists.push(cell.paras || []);
      if (run.shape) for (const { list } of shapeLists(run.shape)) lists.push(list.paras || []);
      if (run.note) lists.push(run.note.paras || []);
      for (const l of lists) { visit(l); innerLists(l, visit, depth + 1); }
    }
  }
}

/**
 * Map paragraph -> segments for the paragraphs a save must store anew.
 * `pages` is the editor's current layout, `ctx` its layout context
 * (cache of laid-out paragraphs). Lines whose layout is stale are left out.
 */
export function laidOutSegments(ctx, pages, doc) {
  const out = new Map();
  const current = (para, lay) => { const hit = ctx.cache && ctx.cache.get(para); return !!hit && hit.result === lay && hit.version === (para._v | 0); };
  // Body text (and endnotes flowing after it), per section.
  const placed = new Map();
  for (const page of pages) {
    let list = placed.get(page.section);
    if (!list) { list = []; placed.set(page.section, list); }
    for (const pl of page.lines) if (pl.vy !== undefined && current(pl.para, pl.lay)) list.push({ para: pl.para, lay: pl.lay, li: pl.li, v: pl.vy });
  }
  const inBody = new Set();
  for (const list of placed.values()) { collect(out, list); for (const pl of list) inBody.add(pl.para); }
  // Lists laid out as blocks: placed again as their layout placed them.
  const visit = (paras) => {
    if (!paras.length || !paras.some((p) => p.changed) || inBody.has(paras[0])) return;
    const hit = ctx.cache && ctx.cache.get(paras[0]);
    if (!hit || paras.some((p) => { const h = ctx.cache.get(p); return !h || h.width !== hit.width || h.version !== (p._v | 0); })) return;
    const block = placeBlock(ctx, paras, hit.width);
    collect(out, block.lines.map((pl) => ({ para: pl.para, lay: pl.lay, li: pl.li, v: pl.y })));
  };
  for (const s of doc.sections) {
    innerLists(s.paras, visit, 0);
    for (const hf of [...(s.headers || []), ...(s.footers || [])]) { visit(hf.paras || []); innerLists(hf.paras || [], visit, 0); }
  }
  return out;
}
