// Footnotes and endnotes in the layout: the number a reference shows in the
// text (and the automatic number that opens the note), the footnotes each
// page carries at its foot with the room they take from the body, and the
// endnotes that follow the last body line of their section or document.

import { charWidth, styleOf } from './units.js';
import { placeBlock } from './flow.js';
import { formatNumber } from './number-format.js';
import { shapeLists } from '../model.js';
import { noteShape } from '../note-shapes.js';

export { noteShape };

// Nesting walked looking for notes inside tables and text boxes; readers
// bound nesting to 32 already.
const MAX_DEPTH = 32;
// A reference number is drawn at REF_SCALE of its text's size, raised by
// REF_RAISE of that size (the proportions superscript text is drawn with).
const REF_SCALE = 0.7;
const REF_RAISE = 0.35;
// A raised reference keeps this share of its text's size free before it:
// text read out of the PDF (pdftotext breaks words at gaps of a tenth of
// the size) then keeps the word before a reference apart from its number.
const REF_GAP = 0.15;

/** A note number in one of the formats' number shapes; 'USER_CHAR' shows the document's symbol. */
export function formatNoteNumber(n, format, userChar = '') {
  if (format === 'USER_CHAR' && userChar) return userChar;
  return formatNumber(n, format);
}

/**
 * Calls fn(note, holderPara) for the notes a run references, itself or
 * inside the tables, text boxes and captions it holds, in document order.
 */
export function notesInRun(run, fn, holder, depth = 0) {
  if (!run || depth > MAX_DEPTH) return;
  if (run.note) { fn(run.note, holder); return; }
  const inner = (paras) => {
    for (const p of paras || []) for (const r of p.runs) notesInRun(r, fn, p, depth + 1);
  };
  if (run.type === 'table') for (const cell of run.table.cells) inner(cell.paras);
  else if (run.shape) for (const { list } of shapeLists(run.shape)) inner(list.paras);
}

/**
 * Numbers every note of the document in order, as the author's program
 * does after every edit: from the section's start number, counted on or
 * restarted per section as its shape says, set anew by a new-number control
 * of the note's kind. Notes numbered per page keep the number the file
 * stores (the page a note falls on is known only after pagination, and an
 * unedited file's numbers are right). Returns Map(note -> label),
 * Map(note -> section index) and Map(note -> [referencing paragraph, its
 * body paragraph]).
 */
export function numberNotes(doc) {
  const labels = new Map();
  const sectionOf = new Map();
  const holders = new Map(); // note -> [the paragraph referencing it, the body paragraph holding that]
  const count = { footNote: 0, endNote: 0 };
  const NEW_NUM_KIND = { FOOTNOTE: 'footNote', ENDNOTE: 'endNote' };
  doc.sections.forEach((section, si) => {
    for (const kind of ['footNote', 'endNote']) {
      const sh = noteShape(section, kind);
      if (si === 0 || sh.numbering !== 'CONTINUOUS') count[kind] = sh.start - 1;
    }
    let top = null;
    const seen = (note, holder) => {
      if (labels.has(note)) return;
      holders.set(note, [holder, top]);
      const sh = noteShape(section, note.kind);
      count[note.kind]++;
      if (sh.numbering === 'ON_PAGE' && note.number > 0) count[note.kind] = note.number;
      labels.set(note, formatNoteNumber(count[note.kind], sh.format, sh.userChar));
      sectionOf.set(note, si);
    };
    for (const p of section.paras) {
      top = p;
      for (const r of p.runs) {
        const kind = r.newNum && NEW_NUM_KIND[r.newNum.numType];
        if (kind) count[kind] = Math.max(0, (r.newNum.num | 0) - 1);
        else notesInRun(r, seen, p);
      }
    }
  });
  return { labels, sectionOf, holders };
}

function notesOf(ctx) {
  if (!ctx.notes || ctx.notes.doc !== ctx.doc) ctx.notes = { doc: ctx.doc, ...numberNotes(ctx.doc) };
  return ctx.notes;
}

/**
 * Numbers the notes afresh (each layout of the document: edits may have
 * added notes). A note whose number changed has its reference and its own
 * paragraphs laid out again, and their pages drawn again.
 */
export function resetNotes(ctx) {
  const old = ctx.notes && ctx.notes.doc === ctx.doc ? ctx.notes : null;
  ctx.notes = null;
  if (!old) return;
  const now = notesOf(ctx);
  for (const [note, label] of now.labels) {
    if (!old.labels.has(note) || old.labels.get(note) === label) continue;
    for (const p of [...now.holders.get(note), ...note.paras]) {
      if (!p) continue;
      ctx.cache.delete(p);
      p._v = (p._v | 0) + 1;
    }
  }
}

/**
 * Gives the units of references and of automatic numbers their label
 * ({label, lf: font slot, raise, gap}) and width, before the line breaker
 * measures them. A reference shows prefix, number and suffix raised; the
 * number opening a note shows them as the note shape says.
 */
export function labelNoteUnits(ctx, para, units) {
  let noteOfPara = null;
  for (const u of units) {
    if (u.k !== 'ctrl') continue;
    const run = para.runs[u.run];
    if (!run) continue;
    let text = null;
    let raised = false;
    if (run.note) {
      const n = notesOf(ctx);
      const sh = noteShape(ctx.doc.sections[n.sectionOf.get(run.note) | 0], run.note.kind);
      text = (run.note.prefix ?? sh.prefix) + (n.labels.get(run.note) || '') + (run.note.suffix ?? sh.suffix);
      raised = true;
    } else if (run.autoNum && (run.autoNum.kind === 'FOOTNOTE' || run.autoNum.kind === 'ENDNOTE')) {
      const a = run.autoNum;
      if (noteOfPara === null) noteOfPara = noteHolding(ctx, para);
      const n = notesOf(ctx);
      const label = noteOfPara && n.labels.get(noteOfPara);
      text = a.prefix + (label || formatNoteNumber(a.number, a.format, a.userChar)) + a.suffix;
      raised = a.superscript;
    }
    if (text == null) continue;
    const st = styleOf(ctx.doc, u.cs);
    const base = st.slot('latin');
    const lf = raised ? { ...base, size: base.size * REF_SCALE } : base;
    const gap = raised ? Math.round(base.size * REF_GAP) : 0;
    let w = gap;
    for (const ch of text) w += charWidth(ctx.fonts, lf, ch.codePointAt(0));
    u.label = text;
    u.lf = lf;
    u.raise = raised ? base.size * REF_RAISE : 0;
    u.gap = gap;
    u.w = w;
  }
}

// The note whose paragraphs include para (indexed once per layout context).
function noteHolding(ctx, para) {
  const n = notesOf(ctx);
  if (!n.byPara) {
    n.byPara = new Map();
    for (const note of n.labels.keys()) for (const p of note.paras) n.byPara.set(p, note);
  }
  return n.byPara.get(para) || false;
}

/** Length of a separator line in a column `colW` wide. */
export function separatorLength(line, colW) {
  const len = line.length | 0;
  if (len === 0) return 0;
  if (len === -1) return 14173; // 5 cm
  if (len === -2) return 5669; // 2 cm
  if (len === -3) return colW / 3;
  if (len < 0) return colW;
  return Math.min(len, colW);
}

/** Footnotes referenced on one placed line: [note], in order. */
export function footnotesOfLine(lay, line, para) {
  const out = [];
  for (let i = line.start; i < line.end; i++) {
    const u = lay.units[i];
    if (u.k !== 'ctrl' && u.k !== 'obj') continue;
    notesInRun(para.runs[u.run], (note) => { if (note.kind === 'footNote') out.push(note); }, para);
  }
  return out;
}

/** A note's text laid out in a column `width` wide (cached with its paragraphs). */
export function noteBlock(ctx, note, width) {
  return placeBlock(ctx, note.paras, width);
}

/**
 * Height the footnotes of a column take from its body: the notes, the
 * space between them, the separator with the space above and below it.
 * @param {{block:{height:number}}[]} list
 */
export function footnoteRoom(list, sh) {
  if (!list.length) return 0;
  let h = sh.spacing.above + sh.spacing.below;
  list.forEach((f, i) => { h += f.block.height + (i ? sh.spacing.between : 0); });
  return h;
}

/**
 * Endnotes to set after the body of section `si`: every endnote of the
 * document after the last section when they go at the document's end,
 * else the section's own: notes in number order.
 */
export function endNotesAfter(ctx, si) {
  const { doc } = ctx;
  const n = notesOf(ctx);
  const last = si === doc.sections.length - 1;
  const out = [];
  for (const [note, s] of n.sectionOf) {
    if (note.kind !== 'endNote') continue;
    const atSectionEnd = noteShape(doc.sections[s], 'endNote').placement === 'END_OF_SECTION';
    if (atSectionEnd ? s === si : last) out.push(note);
  }
  return out;
}

/**
 * What pagination needs of the footnotes: the notes a line references,
 * laid out where the section places them (the foot of the line's column,
 * of the whole body, or of the rightmost column); the room the notes that
 * share that place take (with those). Each page gets `footnotes`:
 * [{note, block, col, x, width}], col -1 for notes across the body.
 */
export function footnoteTracker(ctx, section) {
  const sh = noteShape(section, 'footNote');
  const pending = []; // footnote parts carried over to the next page
  // Where the notes of a line in column `col` go: {col, x, width} (x from the body's left).
  const placeOf = (zone, col, body) => {
    if (zone.cols.length < 2 || sh.placement === 'EACH_COLUMN') return { col, x: zone.cols[col].x, width: zone.cols[col].w };
    if (sh.placement === 'MERGED_COLUMN') return { col: -1, x: 0, width: body.width };
    let last = 0;
    zone.cols.forEach((c, i) => { if (c.x > zone.cols[last].x) last = i; });
    return { col: last, x: zone.cols[last].x, width: zone.cols[last].w };
  };
  return {
    shape: sh,
    /** The footnotes a line in column `col` of `zone` references, laid out where they go. */
    ofLine(lay, line, para, zone, col, body) {
      const notes = footnotesOfLine(lay, line, para);
      if (!notes.length) return notes;
      const at = placeOf(zone, col, body);
      return notes.map((note) => ({ note, block: noteBlock(ctx, note, at.width), col: at.col, x: body.x + at.x, width: at.width, holder: para }));
    },
    /**
     * Room the footnotes sharing the place of column `col`'s take, `fresh`
     * ones added; at least the room the page is known to need (page.noteRoom).
     */
    room(page, zone, col, body, fresh) {
      const at = placeOf(zone, col, body).col;
      const list = page.footnotes.filter((f) => f.col === at);
      return Math.max(page.noteRoom | 0, footnoteRoom(fresh.length ? list.concat(fresh) : list, sh));
    },
    /**
     * Adds the footnotes of a line whose foot is `bottom` (from the body's
     * top) to its page. Notes that do not fit below it go on at the foot of
     * the next page: the last to fit is cut between its lines.
     */
    add(page, fresh, col, bottom, body) {
      for (const f of fresh) {
        page.footnotes.push(f);
        // Notes across the body referenced from a column after the first
        // take room the columns before had already filled.
        if (f.col === -1 && col > 0) { this.merged = true; page.notesGrew = true; }
      }
      if (fresh.length) carryOver(page, fresh[0].col, footnoteRoom(page.footnotes.filter((f) => f.col === fresh[0].col), sh) - (body.height - bottom));
    },
    /** Puts the parts carried over from the page before at the foot of a new page, first. */
    carry(page, zone, body) {
      if (!pending.length) return;
      const at = placeOf(zone, 0, body);
      for (const f of pending.splice(0)) {
        page.footnotes.push({ ...f, col: at.col, x: body.x + at.x });
        page.paras.add(f.holder);
      }
      carryOver(page, at.col, footnoteRoom(page.footnotes.filter((f) => f.col === at.col), sh) - body.height);
    },
    /** Whether parts wait for a next page (the section's text ended before they fitted). */
    get carrying() { return pending.length > 0; },
    /** Room a page's notes across the body take in the end. */
    finalRoom(page) {
      return footnoteRoom(page.footnotes.filter((f) => f.col === -1), sh);
    },
    merged: false,
  };

  // Takes `over` HWPUNIT off the page's footnotes at place `col`, from the
  // last: whole notes that no line of fits, then the lines of the last one
  // that runs past the room left, into `pending`.
  function carryOver(page, col, over) {
    const moved = [];
    for (let i = page.footnotes.length - 1; over > 0 && i >= 0; i--) {
      const f = page.footnotes[i];
      if (f.col !== col) continue;
      const lines = f.block.lines;
      // Keep the lines that end within the note's height less `over`.
      const keepTo = f.block.height - over;
      let k = 0;
      while (k < lines.length && lines[k].y + lines[k].lay.lines[lines[k].li].vertsize <= keepTo) k++;
      const others = page.footnotes.filter((g) => g.col === col).length;
      if (k === 0 && others > 1) {
        page.footnotes.splice(i, 1);
        moved.unshift(f);
        over -= f.block.height + sh.spacing.between;
        continue;
      }
      if (k === 0 || k === lines.length) break; // one line taller than the page: it stays
      const cut = lines[k].y;
      page.footnotes[i] = { ...f, block: { height: cut, lines: lines.slice(0, k) } };
      moved.unshift({ ...f, block: { height: f.block.height - cut, lines: lines.slice(k).map((l) => ({ ...l, y: l.y - cut })) }, continued: true });
      break;
    }
    pending.push(...moved);
  }
}
