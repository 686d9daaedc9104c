// Text edits on the model. A position is {para, off}: `off` counts the
// paragraph's units (characters, tabs, line breaks, inline objects and
// invisible controls; see unitSkeleton). Controls (section and column
// setup, header/footer holders, fields) and inline tables/pictures are never
// removed by text deletion: they stay in the paragraph, so deleting text
// cannot lose a document's structure.
//
// Every function records what it changes in the history (`h`) first and
// reports touched paragraphs to `touch(para)`.

import { createPara, textRun, markChanged } from '../model.js';
import { unitSkeleton } from '../layout/units.js';

/** Marks a paragraph edited, keeping its former line boxes for the layout. */
export function changed(doc, para) {
  if (!para.changed && !para._segsBefore) {
    Object.defineProperty(para, '_segsBefore', { value: para.lineSegs, writable: true, configurable: true, enumerable: false });
  }
  markChanged(doc, para);
}

function ensureTextRun(para, cs) {
  if (!para.runs.some((r) => r.type === 'text' && !r.deleted)) para.runs.push(textRun(cs, ''));
}

// Drops empty text runs, keeping one so the paragraph knows its char shape.
function tidy(para) {
  const keep = para.runs.filter((r) => !(r.type === 'text' && !r.deleted && r.text === ''));
  if (!keep.some((r) => r.type === 'text' && !r.deleted)) {
    const first = para.runs.find((r) => r.type === 'text');
    keep.push(first ? { ...first, text: '' } : textRun(0, ''));
  }
  // Adjacent text runs of one shape merge (the writer sees one run).
  const out = [];
  for (const r of keep) {
    const prev = out[out.length - 1];
    if (prev && prev.type === 'text' && r.type === 'text' && !prev.deleted && !r.deleted && prev.charShape === r.charShape && !prev.src && !r.src) prev.text += r.text;
    else out.push(r);
  }
  para.runs = out;
}

/** Char shape a character typed at `off` takes: the one before it, else after. */
export function charShapeAt(para, off) {
  const u = unitSkeleton(para);
  const prev = u[off - 1];
  const next = u[off];
  const pick = (x) => (x ? para.runs[x.run].charShape | 0 : null);
  if (prev && prev.k !== 'ctrl') return pick(prev);
  if (next) return pick(next);
  const t = para.runs.find((r) => r.type === 'text');
  return t ? t.charShape | 0 : 0;
}

// Splits runs so that a run boundary falls at unit offset `off`; returns the
// run index that starts there (runs.length at the end).
function splitAt(para, off) {
  const u = unitSkeleton(para);
  if (off >= u.length) return para.runs.length;
  const x = u[off];
  const run = para.runs[x.run];
  if (x.at === 0) return x.run;
  const head = { ...run, text: run.text.slice(0, x.at) };
  const tail = { ...run, text: run.text.slice(x.at) };
  // The file's own element stays with the first half only.
  delete tail.src;
  para.runs.splice(x.run, 1, head, tail);
  return x.run + 1;
}

/**
 * Inserts text (no line breaks: Enter splits paragraphs) at pos. `cs`
 * forces a char shape (formatting chosen before typing); returns the
 * position after the text.
 */
export function insertText(doc, h, pos, text, cs = null) {
  const { para } = pos;
  if (!text) return pos;
  h.para(para);
  const shape = cs == null ? charShapeAt(para, pos.off) : cs;
  const u = unitSkeleton(para);
  const prev = u[pos.off - 1];
  const next = u[pos.off];
  const clean = String(text).replace(/\r\n?|\n/g, ' ');
  if (prev && prev.k === 'c' && (para.runs[prev.run].charShape | 0) === shape) {
    const run = para.runs[prev.run];
    run.text = run.text.slice(0, prev.at + prev.len) + clean + run.text.slice(prev.at + prev.len);
  } else if (next && next.k === 'c' && (para.runs[next.run].charShape | 0) === shape) {
    const run = para.runs[next.run];
    run.text = run.text.slice(0, next.at) + clean + run.text.slice(next.at);
  } else {
    const empty = u.length === 0 ? para.runs.findIndex((r) => r.type === 'text' && !r.deleted && r.text === '') : -1;
    if (empty >= 0 && (para.runs[empty].charShape | 0) === shape) para.runs[empty].text = clean;
    else {
      const at = splitAt(para, pos.off);
      para.runs.splice(at, 0, textRun(shape, clean));
    }
  }
  tidy(para);
  changed(doc, para);
  return { para, off: pos.off + unitSkeleton({ runs: [textRun(0, clean)] }).length };
}

/** Inserts a tab or line break run at pos. */
/** Inserts a prepared run (a control the caller made) at pos; the caret goes after it. */
export function insertRun(doc, h, pos, run) {
  const { para } = pos;
  h.para(para);
  const at = splitAt(para, pos.off);
  para.runs.splice(at, 0, run);
  tidy(para);
  changed(doc, para);
  return { para, off: pos.off + 1 };
}

export function insertBreak(doc, h, pos, type) {
  const { para } = pos;
  h.para(para);
  const cs = charShapeAt(para, pos.off);
  const at = splitAt(para, pos.off);
  para.runs.splice(at, 0, { type, charShape: cs });
  tidy(para);
  changed(doc, para);
  return { para, off: pos.off + 1 };
}

/** Removes units [from, to) of one paragraph, keeping controls and objects. */
export function deleteInPara(doc, h, para, from, to) {
  if (to <= from) return 0;
  h.para(para);
  const u = unitSkeleton(para);
  let removed = 0;
  const kept = [];
  for (let i = Math.min(to, u.length) - 1; i >= from; i--) {
    const x = u[i];
    const run = para.runs[x.run];
    if (x.k === 'c') {
      run.text = run.text.slice(0, x.at) + run.text.slice(x.at + x.len);
      removed++;
    } else if (x.k === 'tab' || x.k === 'br') {
      para.runs.splice(x.run, 1);
      removed++;
    } else {
      kept.push(x);
    }
  }
  tidy(para);
  changed(doc, para);
  return removed;
}

/**
 * Splits a paragraph at pos (Enter): the text after the caret goes to a new
 * paragraph of the same shape and style, inserted after it in `list`.
 * Returns the position at the start of the new paragraph.
 */
export function splitPara(doc, h, list, pos) {
  const { para } = pos;
  const idx = list.indexOf(para);
  if (idx < 0) return pos;
  h.para(para);
  h.list(list);
  const cs = charShapeAt(para, pos.off);
  const at = splitAt(para, pos.off);
  const tail = para.runs.slice(at);
  // Controls stay with the first paragraph (a section's setup lives there).
  const moved = tail.filter((r) => r.type !== 'ctrl');
  const stay = tail.filter((r) => r.type === 'ctrl');
  para.runs = para.runs.slice(0, at).concat(stay);
  const next = createPara({ paraShape: para.paraShape, style: para.style, runs: moved.map((r) => ({ ...r })) });
  for (const r of next.runs) delete r.src;
  next.runs.forEach((r, i) => { if (r.type === 'table' || r.type === 'picture') next.runs[i] = moved[i]; });
  ensureTextRun(next, cs);
  ensureTextRun(para, cs);
  tidy(para);
  tidy(next);
  changed(doc, para);
  changed(doc, next);
  list.splice(idx + 1, 0, next);
  return { para: next, off: 0, created: next };
}

/** Joins list[idx + 1] onto list[idx] (Backspace at a paragraph's start / Delete at its end). */
export function joinParas(doc, h, list, idx) {
  const a = list[idx];
  const b = list[idx + 1];
  if (!a || !b) return null;
  h.para(a);
  h.para(b);
  h.list(list);
  const off = unitSkeleton(a).length;
  a.runs = a.runs.concat(b.runs.map((r) => {
    if (r.type === 'table' || r.type === 'picture' || r.type === 'ctrl') return r;
    const c = { ...r };
    delete c.src;
    return c;
  }));
  tidy(a);
  changed(doc, a);
  list.splice(idx + 1, 1);
  return { para: a, off };
}

/**
 * Deletes from position a to position b (a before b) within one list of
 * paragraphs: the tails, heads and paragraphs in between; joins the ends.
 */
export function deleteRange(doc, h, list, a, b) {
  if (a.para === b.para) {
    deleteInPara(doc, h, a.para, a.off, b.off);
    return { para: a.para, off: a.off };
  }
  const ia = list.indexOf(a.para);
  const ib = list.indexOf(b.para);
  if (ia < 0 || ib < 0 || ib < ia) return a;
  deleteInPara(doc, h, a.para, a.off, unitSkeleton(a.para).length);
  deleteInPara(doc, h, b.para, 0, b.off);
  // Paragraphs in between lose their text; what they hold besides stays.
  for (let i = ib - 1; i > ia; i--) {
    const p = list[i];
    deleteInPara(doc, h, p, 0, unitSkeleton(p).length);
    joinParas(doc, h, list, i - 1 === ia ? ia : i - 1);
  }
  const j = list.indexOf(b.para);
  joinParas(doc, h, list, j - 1);
  return { para: a.para, off: a.off };
}

/** Plain text of units [from, to) of a paragraph (tabs, line breaks as \t, \n). */
export function textOf(para, from, to) {
  const u = unitSkeleton(para);
  let s = '';
  for (let i = from; i < Math.min(to, u.length); i++) if (u[i].ch) s += u[i].ch;
  return s;
}
