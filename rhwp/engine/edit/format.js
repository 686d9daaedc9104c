// Character and paragraph formatting over a range. New shapes come from
// addCharShape/addParaShape (an equal existing shape is reused), so a
// document gains at most one shape per distinct look.

import { addCharShape, addParaShape, charShapeOf } from '../model.js';
import { unitSkeleton } from '../layout/units.js';
import { changed } from './text.js';

// Splits text runs so [from, to) of the paragraph is whole runs; returns the
// run indexes inside the range.
function isolate(para, from, to) {
  const cut = (off) => {
    const u = unitSkeleton(para);
    if (off <= 0 || off >= u.length) return;
    const x = u[off];
    if (x.at === 0) return;
    const run = para.runs[x.run];
    const tail = { ...run, text: run.text.slice(x.at) };
    delete tail.src;
    para.runs.splice(x.run, 1, { ...run, text: run.text.slice(0, x.at) }, tail);
  };
  cut(to);
  cut(from);
  const u = unitSkeleton(para);
  const runs = new Set();
  for (let i = from; i < Math.min(to, u.length); i++) if (u[i].k === 'c') runs.add(u[i].run);
  return [...runs];
}

/** [{para, from, to}] pieces of a selection over an ordered paragraph list. */
export function pieces(list, a, b) {
  if (a.para === b.para) return [{ para: a.para, from: a.off, to: b.off }];
  const ia = list.indexOf(a.para);
  const ib = list.indexOf(b.para);
  if (ia < 0 || ib < 0) return [{ para: a.para, from: a.off, to: unitSkeleton(a.para).length }];
  const out = [];
  for (let i = ia; i <= ib; i++) {
    const p = list[i];
    out.push({ para: p, from: i === ia ? a.off : 0, to: i === ib ? b.off : unitSkeleton(p).length });
  }
  return out;
}

/** Whether every character of the pieces has the flag (bold, italic, ...). */
export function allHave(doc, parts, flag) {
  let any = false;
  for (const { para, from, to } of parts) {
    const u = unitSkeleton(para);
    for (let i = from; i < Math.min(to, u.length); i++) {
      if (u[i].k !== 'c') continue;
      any = true;
      if (!charShapeOf(doc, para.runs[u[i].run].charShape)[flag]) return false;
    }
  }
  return any;
}

/**
 * Applies `change(charShape) -> changes` to every character of the pieces.
 * Returns true when something changed.
 */
export function formatChars(doc, h, parts, change) {
  let did = false;
  for (const { para, from, to } of parts) {
    if (to <= from) continue;
    h.para(para);
    const idx = isolate(para, from, to);
    let local = false;
    for (const r of idx) {
      const run = para.runs[r];
      const cs = charShapeOf(doc, run.charShape);
      const next = addCharShape(doc, run.charShape, change(cs));
      if (next !== run.charShape) { run.charShape = next; local = true; }
    }
    if (local) { changed(doc, para); did = true; }
  }
  return did;
}

/** Sets a paragraph shape field (e.g. {align:'CENTER'}) on paragraphs. */
export function formatParas(doc, h, paras, changes) {
  let did = false;
  for (const para of paras) {
    const next = addParaShape(doc, para.paraShape, changes);
    if (next === para.paraShape) continue;
    h.para(para);
    para.paraShape = next;
    changed(doc, para);
    did = true;
  }
  return did;
}

