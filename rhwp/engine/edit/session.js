// An editing session over an Editor: the caret and selection, the
// operations the frame's keys and commands call, undo/redo, and the
// relayout after each change (only touched paragraphs are re-measured; the
// result names the pages to repaint).

import { unitSkeleton } from '../layout/units.js';
import { addCharShape, charShapeOf, paraShapeOf, walkParas } from '../model.js';
import { History } from './history.js';
import * as T from './text.js';
import { pieces, allHave, formatChars, formatParas } from './format.js';
import { insertRow, deleteRow, insertCol, deleteCol } from './table.js';
import { caretRect, hitTest, lineBounds, topOwner } from './caret.js';
import { insertNote } from './notes.js';
import { columnStep } from './columns-nav.js';

const len = (para) => unitSkeleton(para).length;
const FLAGS = { bold: 'bold', italic: 'italic', underline: 'underline', strike: 'strike' };

export class Session {
  constructor(ed) {
    this.ed = ed;
    this.doc = ed.doc;
    this.history = new History();
    const first = this.flow()[0];
    this.caret = { para: first, off: first ? this.skipCtrl(first, 0, 1) : 0 };
    this.anchor = null; // selection anchor; null when nothing is selected
    this.pending = null; // char shape chosen for the next typed text
    this.hintPage = 0;
  }

  // ---- where paragraphs live ----

  /** The list holding a paragraph and, for cells, its table and cell. */
  container(para) {
    let found = null;
    walkParas(this.doc, (p, where) => {
      if (p !== para) return false;
      if (where.kind === 'cell') found = { list: where.cell.paras, table: where.table, cell: where.cell };
      else if (where.kind === 'body') found = { list: where.section.paras, section: where.section };
      else if (where.kind === 'note') found = { list: where.note.paras, note: where.note };
      else if (where.kind === 'shape') found = { list: where.list.paras, shape: where.shape };
      else {
        const hf = [...where.section.headers, ...where.section.footers].find((x) => x.paras.includes(p));
        found = { list: hf ? hf.paras : [p] };
      }
      return true;
    }, { notes: true, shapes: true });
    return found || { list: [para] };
  }

  /** Paragraphs in caret order (document order, cells and text boxes after their holder). */
  flow() {
    if (!this._flow) {
      const out = [];
      walkParas(this.doc, (p, w) => { if (w.kind === 'body' || w.kind === 'cell' || w.kind === 'shape') out.push(p); return false; }, { shapes: true });
      this._flow = out;
    }
    return this._flow;
  }

  /**
   * The paragraphs the caret steps, selects and formats through from
   * `para`: its note's own when it is in a footnote or endnote (the body
   * does not run on into a note's text), else the document's flow.
   */
  flowOf(para) {
    const f = this.flow();
    if (f.includes(para)) return f;
    const c = this.container(para);
    return c.note ? c.note.paras : f;
  }

  skipCtrl(para, off, dir) {
    const u = unitSkeleton(para);
    let o = off;
    // The caret never rests just after an invisible control at a paragraph's start.
    while (dir > 0 && o < u.length && u[o].k === 'ctrl' && u.slice(0, o + 1).every((x) => x.k === 'ctrl')) o++;
    return o;
  }

  // ---- selection ----

  get hasSelection() {
    return !!this.anchor && !(this.anchor.para === this.caret.para && this.anchor.off === this.caret.off);
  }

  /** Ordered [start, end] of the selection (start === end when empty). */
  range() {
    const a = this.anchor || this.caret;
    const b = this.caret;
    if (a.para === b.para) return a.off <= b.off ? [a, b] : [b, a];
    const f = this.flowOf(b.para);
    return f.indexOf(a.para) <= f.indexOf(b.para) ? [a, b] : [b, a];
  }

  selectedText() {
    if (!this.hasSelection) return '';
    const [a, b] = this.range();
    if (a.para === b.para) return T.textOf(a.para, a.off, b.off);
    const f = this.flowOf(a.para);
    const parts = [];
    for (let i = f.indexOf(a.para); i <= f.indexOf(b.para) && i >= 0; i++) {
      const p = f[i];
      parts.push(T.textOf(p, p === a.para ? a.off : 0, p === b.para ? b.off : len(p)));
    }
    return parts.join('\n');
  }

  setCaret(pos, extend = false) {
    if (!pos) return;
    if (extend) { if (!this.anchor) this.anchor = { ...this.caret }; } else this.anchor = null;
    this.caret = { para: pos.para, off: Math.max(0, Math.min(pos.off, len(pos.para))) };
    this.pending = null;
  }

  selectAll() {
    const f = this.flowOf(this.caret.para);
    if (!f.length) return;
    this.anchor = { para: f[0], off: 0 };
    const last = f[f.length - 1];
    this.caret = { para: last, off: len(last) };
  }

  // ---- moving ----

  move(dir, extend) {
    const c = this.caret;
    let pos = null;
    const f = this.flowOf(c.para);
    const i = f.indexOf(c.para);
    if (dir === 'left') {
      if (!extend && this.hasSelection) pos = this.range()[0];
      else if (c.off > 0) pos = { para: c.para, off: c.off - 1 };
      else if (i > 0) pos = { para: f[i - 1], off: len(f[i - 1]) };
    } else if (dir === 'right') {
      if (!extend && this.hasSelection) pos = this.range()[1];
      else if (c.off < len(c.para)) pos = { para: c.para, off: c.off + 1 };
      else if (i >= 0 && i < f.length - 1) pos = { para: f[i + 1], off: this.skipCtrl(f[i + 1], 0, 1) };
    } else if (dir === 'home' || dir === 'end') {
      const b = lineBounds(this.ed, c, this.hintPage);
      if (b) pos = { para: c.para, off: dir === 'home' ? b.start : b.end };
    } else if (dir === 'up' || dir === 'down') {
      const jump = columnStep(this.ed, c, dir, this.goalX, this.hintPage);
      if (jump) { this.setCaret(jump, extend); this.goalX = null; return true; }
      const r = caretRect(this.ed, c, this.hintPage);
      if (r) {
        // Step away from the caret's line until a point hits another line
        // (lines have gaps between them); past a page's edge, the next page.
        const keep = this.goalX ?? r.x;
        const sign = dir === 'up' ? -1 : 1;
        let page = r.page;
        let y = dir === 'up' ? r.y - 1 : r.y + r.h + 1;
        for (let step = 0; step < 400 && !pos; step++) {
          const h = this.ed.displayList(page).height;
          if (y < 0) { if (page === 0) break; page--; y = this.ed.displayList(page).height - 1; }
          else if (y > h) { if (page >= this.ed.pageCount - 1) break; page++; y = 1; }
          const hit = hitTest(this.ed, page, keep, y);
          const rr = hit && caretRect(this.ed, hit, page);
          if (hit && rr && (rr.page !== r.page || (sign > 0 ? rr.y > r.y + 1 : rr.y < r.y - 1))) pos = hit;
          y += sign * 3;
        }
        if (pos) { this.setCaret(pos, extend); this.goalX = keep; return true; }
      }
    } else if (dir === 'docStart' || dir === 'docEnd') {
      pos = dir === 'docStart' ? { para: f[0], off: 0 } : { para: f[f.length - 1], off: len(f[f.length - 1]) };
    }
    this.goalX = null;
    if (!pos) { if (!extend) this.anchor = null; return false; }
    this.setCaret(pos, extend);
    return true;
  }

  // ---- edits ----

  begin() { this.history.begin(this.snapshotCaret()); this.touched = new Set(); this.tables = new Set(); }

  snapshotCaret() { return { para: this.caret.para, off: this.caret.off }; }

  end(kind = '') {
    this.history.commit(this.snapshotCaret(), kind);
    return this.relayout([...this.touched]);
  }

  relayout(paras) {
    this._flow = null;
    this.ed.indexOwners();
    for (const p of paras) this.ed.invalidate(p);
    return this.ed.relayout();
  }

  // Records and marks a paragraph touched (used by every edit below).
  hook() {
    const h = this.history;
    const touched = this.touched;
    return {
      para: (p) => { h.para(p); touched.add(p); },
      list: (a) => h.list(a),
      table: (t) => h.table(t),
    };
  }

  deleteSelectionInside(h) {
    const [a, b] = this.range();
    const { list } = this.container(a.para);
    const end = list.includes(b.para) ? b : { para: a.para, off: len(a.para) };
    const pos = T.deleteRange(this.doc, h, list, a, end);
    this.anchor = null;
    this.caret = pos;
  }

  /** Types text at the caret (replacing a selection). Returns relayout info. */
  typeText(text) {
    if (!text || !this.caret.para) return null;
    this.begin();
    const h = this.hook();
    if (this.hasSelection) this.deleteSelectionInside(h);
    const lines = String(text).replace(/\r\n?/g, '\n').split('\n');
    lines.forEach((line, k) => {
      if (k > 0) {
        const { list } = this.container(this.caret.para);
        this.caret = T.splitPara(this.doc, h, list, this.caret);
        if (this.caret.created) { this.touched.add(this.caret.created); delete this.caret.created; }
      }
      const parts = line.split('\t');
      parts.forEach((part, j) => {
        if (j > 0) this.caret = T.insertBreak(this.doc, h, this.caret, 'tab');
        if (part) this.caret = T.insertText(this.doc, h, this.caret, part, this.pending);
      });
    });
    return this.end(lines.length === 1 && !text.includes('\t') ? 'type' : '');
  }

  enter() {
    if (!this.caret.para) return null;
    this.begin();
    const h = this.hook();
    if (this.hasSelection) this.deleteSelectionInside(h);
    const { list } = this.container(this.caret.para);
    const pos = T.splitPara(this.doc, h, list, this.caret);
    if (pos.created) { this.touched.add(pos.created); this.ed.owner.set(pos.created, this.ed.owner.get(this.caret.para)); }
    this.caret = { para: pos.para, off: 0 };
    return this.end();
  }

  lineBreak() {
    if (!this.caret.para) return null;
    this.begin();
    const h = this.hook();
    if (this.hasSelection) this.deleteSelectionInside(h);
    this.caret = T.insertBreak(this.doc, h, this.caret, 'lineBreak');
    return this.end();
  }

  backspace() { return this.erase(-1); }

  del() { return this.erase(1); }

  erase(dir) {
    if (!this.caret.para) return null;
    this.begin();
    const h = this.hook();
    if (this.hasSelection) {
      this.deleteSelectionInside(h);
      return this.end();
    }
    const c = this.caret;
    const { list } = this.container(c.para);
    const idx = list.indexOf(c.para);
    const u = unitSkeleton(c.para);
    if (dir < 0) {
      let o = c.off;
      while (o > 0 && (u[o - 1].k === 'ctrl' || u[o - 1].k === 'obj')) o--;
      if (o > 0) {
        T.deleteInPara(this.doc, h, c.para, o - 1, o);
        this.caret = { para: c.para, off: o - 1 };
      } else if (idx > 0 && u.slice(0, c.off).every((x) => x.k === 'ctrl')) {
        const pos = T.joinParas(this.doc, h, list, idx - 1);
        if (pos) this.caret = pos;
      }
    } else {
      let o = c.off;
      while (o < u.length && (u[o].k === 'ctrl' || u[o].k === 'obj')) o++;
      if (o < u.length) T.deleteInPara(this.doc, h, c.para, o, o + 1);
      else if (idx >= 0 && idx < list.length - 1) T.joinParas(this.doc, h, list, idx);
    }
    return this.end();
  }

  cut() {
    if (!this.hasSelection) return null;
    this.begin();
    this.deleteSelectionInside(this.hook());
    return this.end();
  }

  // ---- formatting ----

  selectionPieces() {
    const [a, b] = this.range();
    return pieces(this.flowOf(a.para), a, b);
  }

  /** The char shape at the caret (or of the pending formatting). */
  caretShape() {
    if (this.pending != null) return charShapeOf(this.doc, this.pending);
    const c = this.caret;
    return charShapeOf(this.doc, T.charShapeAt(c.para, c.off));
  }

  isActive(flag) {
    if (this.hasSelection) return allHave(this.doc, this.selectionPieces(), flag);
    return !!this.caretShape()[flag];
  }

  toggle(flag) {
    if (!FLAGS[flag]) return null;
    const on = !this.isActive(flag);
    return this.formatCharsWith(() => ({ [flag]: on }));
  }

  /** Applies char shape changes to the selection, or to what is typed next. */
  formatCharsWith(fn) {
    if (!this.hasSelection) {
      const base = this.pending != null ? this.pending : T.charShapeAt(this.caret.para, this.caret.off);
      this.pending = addCharShape(this.doc, base, fn(charShapeOf(this.doc, base)));
      return { changed: [], countChanged: false, pendingOnly: true };
    }
    this.begin();
    formatChars(this.doc, this.hook(), this.selectionPieces(), fn);
    return this.end();
  }

  setFontSize(pt) {
    const height = Math.round(Math.max(1, Math.min(4096, pt)) * 100);
    return this.formatCharsWith(() => ({ height }));
  }

  growFont(stepPt) {
    return this.formatCharsWith((cs) => ({ height: Math.max(100, Math.min(409600, cs.height + stepPt * 100)) }));
  }

  selectedParas() {
    return this.selectionPieces().map((p) => p.para);
  }

  align(value) {
    if (!this.caret.para) return null;
    this.begin();
    formatParas(this.doc, this.hook(), this.selectedParas(), { align: value });
    return this.end();
  }

  caretAlign() {
    const ps = paraShapeOf(this.doc, this.caret.para.paraShape);
    return ps ? ps.align : 'JUSTIFY';
  }

  // ---- notes ----

  /** Whether a note can go at the caret: in body text, table cells and text boxes, not in notes, headers or footers. */
  canInsertNote() {
    const w = this.whereOf(this.caret.para);
    return !!w && (w.kind === 'body' || w.kind === 'cell' || w.kind === 'shape');
  }

  /** Inserts a footnote or endnote at the caret where one can go; the caret goes into it. */
  insertNote(kind) {
    if (!this.canInsertNote()) return null;
    const section = this.whereOf(this.caret.para).section;
    this.begin();
    const h = this.hook();
    if (this.hasSelection) this.deleteSelectionInside(h);
    const { ref, para } = insertNote(this.doc, h, this.caret, kind, section);
    this.touched.add(ref.para);
    this.touched.add(para);
    this.caret = { para, off: len(para) };
    return this.end();
  }

  /** Where a paragraph lives (walkParas' `where`), or null. */
  whereOf(para) {
    let found = null;
    walkParas(this.doc, (p, where) => { if (p === para) { found = where; return true; } return false; }, { notes: true, shapes: true });
    return found;
  }

  // ---- tables ----

  /** {table, cell, holder} of the caret, or null outside tables. */
  cellAtCaret() {
    const c = this.container(this.caret.para);
    if (!c.table) return null;
    return { table: c.table, cell: c.cell, holder: this.ed.owner.get(this.caret.para) };
  }

  tableOp(kind) {
    const at = this.cellAtCaret();
    if (!at) return null;
    const { table, cell, holder } = at;
    this.begin();
    const h = this.hook();
    h.table(table);
    if (holder) { h.para(holder); T.changed(this.doc, holder); }
    let ok = true;
    if (kind === 'row-above') insertRow(table, cell.row, cell.row);
    else if (kind === 'row-below') insertRow(table, cell.row + (cell.rowSpan || 1), cell.row);
    else if (kind === 'col-left') insertCol(table, cell.col, cell.col);
    else if (kind === 'col-right') insertCol(table, cell.col + (cell.colSpan || 1), cell.col);
    else if (kind === 'delete-row' || kind === 'delete-col') {
      // The caret leaves the removed cells first: to the table's holder.
      ok = kind === 'delete-row' ? deleteRow(table, cell.row) : deleteCol(table, cell.col);
      if (ok) {
        const still = table.cells.includes(cell) ? cell : (table.cells[0] || null);
        const p = still && still.paras[0];
        this.caret = p ? { para: p, off: 0 } : { para: holder, off: 0 };
        this.anchor = null;
      }
    }
    const res = this.end();
    return ok ? res : null;
  }

  // ---- undo ----

  undo() { return this.applyHistory(this.history.undo()); }

  redo() { return this.applyHistory(this.history.redo()); }

  applyHistory(r) {
    if (!r) return null;
    this.doc.dirty = true;
    this.ed.indexOwners();
    const touched = new Set(r.touched);
    for (const t of r.tables) for (const c of t.cells) for (const p of c.paras) touched.add(p);
    const res = this.relayout([...touched]);
    if (r.caret && (this.flow().includes(r.caret.para) || this.container(r.caret.para).note)) this.caret = { para: r.caret.para, off: Math.min(r.caret.off, len(r.caret.para)) };
    else this.caret = { para: this.flow()[0], off: 0 };
    this.anchor = null;
    return res;
  }

  caretRect() { return caretRect(this.ed, this.caret, this.hintPage); }

  hit(page, x, y) { return hitTest(this.ed, page, x, y); }

  topOwner(p) { return topOwner(this.ed, p); }
}
