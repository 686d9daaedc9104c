// An open document: the model, its layout into pages and one display list
// per page. Edits invalidate the paragraphs they touched (and the paragraphs
// holding them, for table cells); the next relayout re-measures only those,
// re-paginates from cached lines and rebuilds the display lists of pages
// whose content moved — the frame repaints exactly the pages it is told.

import { walkParas, shapeLists } from './model.js';
import { createLayoutContext, layoutDocument } from './layout/document.js';
import { buildPage } from './display/build.js';
import { pageSvg } from './display/svg.js';
import { laidOutSegments } from './layout/segments.js';

function pageSignature(page) {
  const pn = page.pageNumber;
  let s = `${page.number}/${page.pageCount}|${pn ? pn.pos + pn.format + pn.sideChar : ''}|${page.hide ? JSON.stringify(page.hide) : ''}|${page.header ? page.header.block.lines.length : 0}|${page.footer ? page.footer.block.lines.length : 0}|`;
  for (const pl of page.lines) s += `${pl.para.uid}.${pl.para._v | 0}.${pl.li}@${pl.x},${pl.y};`;
  // The part of a table a page shows.
  for (const pl of page.lines) if (pl.slice) s += `/${pl.slice.y0}-${pl.slice.y1}`;
  if (page.header) for (const pl of page.header.block.lines) s += `h${pl.para.uid}.${pl.para._v | 0};`;
  if (page.footer) for (const pl of page.footer.block.lines) s += `f${pl.para.uid}.${pl.para._v | 0};`;
  // Footnotes, also the parts carried over to a page without body lines.
  for (const f of page.footnotes || []) for (const pl of f.block.lines) s += `n${pl.para.uid}.${pl.para._v | 0}.${pl.li}@${f.x},${pl.y};`;
  return s;
}

export class Editor {
  constructor(doc, fonts, { name = '', exporters = {}, warnings = [] } = {}) {
    this.doc = doc;
    this.fonts = fonts;
    this.name = name;
    this.exporters = exporters;
    // What the reader worked round when it read the document (texts).
    this.warnings = Array.isArray(warnings) ? warnings : [];
    this.ctx = createLayoutContext(doc, fonts);
    this.owner = new WeakMap(); // cell/text box paragraph -> paragraph holding its table or drawing object
    this.indexOwners();
    this.pages = [];
    this.lists = [];
    this.sigs = [];
    this.layout();
  }

  /** Records which body paragraph holds each table cell's and footnote's paragraphs. */
  indexOwners() {
    const visit = (paras, holder, depth) => {
      if (depth > 64) return;
      for (const p of paras) {
        if (holder) this.owner.set(p, holder);
        for (const run of p.runs) {
          // A footnote is drawn on the page of its reference; an endnote's
          // paragraphs are placed lines of their own.
          if (run.note) visit(run.note.paras, run.note.kind === 'footNote' ? p : null, depth + 1);
          if (run.shape) for (const { list } of shapeLists(run.shape)) visit(list.paras, p, depth + 1);
          if (run.type !== 'table') continue;
          for (const cell of run.table.cells) visit(cell.paras, p, depth + 1);
        }
      }
    };
    for (const s of this.doc.sections) {
      visit(s.paras, null, 0);
      for (const hf of [...s.headers, ...s.footers]) visit(hf.paras, null, 0);
    }
  }

  /** Lays the whole document out afresh (first open). */
  layout() {
    this.pages = layoutDocument(this.ctx);
    this.lists = new Array(this.pages.length).fill(null);
    this.sigs = this.pages.map(pageSignature);
  }

  /** Forgets the cached layout of a paragraph and of every paragraph holding it. */
  invalidate(para) {
    for (let p = para, n = 0; p && n < 64; p = this.owner.get(p), n++) {
      p._v = (p._v | 0) + 1;
      this.ctx.cache.delete(p);
    }
  }

  /**
   * Re-lays out after edits (the edited paragraphs already invalidated).
   * Returns the indexes of pages whose drawing changed, and whether the
   * page count changed.
   */
  relayout() {
    const pages = layoutDocument(this.ctx);
    const changed = [];
    const lists = new Array(pages.length).fill(null);
    const sigs = pages.map(pageSignature);
    for (let i = 0; i < pages.length; i++) {
      if (i < this.sigs.length && sigs[i] === this.sigs[i]) lists[i] = this.lists[i];
      else changed.push(i);
    }
    const countChanged = pages.length !== this.pages.length;
    this.pages = pages;
    this.lists = lists;
    this.sigs = sigs;
    return { changed, countChanged };
  }

  get pageCount() { return this.pages.length; }

  /** The display list of page i (built on first need). */
  displayList(i) {
    if (i < 0 || i >= this.pages.length) throw new RangeError('no page ' + i);
    if (!this.lists[i]) this.lists[i] = buildPage(this.ctx, this.pages[i]);
    return this.lists[i];
  }

  pageSvg(i) { return pageSvg(this.displayList(i)); }

  get dirty() { return !!this.doc.dirty; }

  markSaved() { this.doc.dirty = false; }

  async exportHwpx() {
    if (!this.exporters.hwpx) throw new Error('Saving as HWPX is not available.');
    return this.withLaidSegments(() => this.exporters.hwpx(this.doc));
  }

  async exportHwp() {
    if (!this.exporters.hwp) throw new Error('Saving as HWP is not available yet.');
    return this.withLaidSegments(() => this.exporters.hwp(this.doc));
  }

  /**
   * Runs a save with the segments of the lines as laid out given to the
   * paragraphs that need them (edited ones and those an edit moved; see
   * layout/segments.js), as a transient field the writers read.
   */
  async withLaidSegments(save) {
    const paras = this.allParas();
    const laid = (p) => { const h = this.ctx.cache.get(p); return h && h.version === (p._v | 0); };
    // Text boxes are laid out when their page is drawn.
    if (paras.some((p) => p.changed && !laid(p))) for (let i = 0; i < this.pages.length; i++) this.displayList(i);
    const segs = laidOutSegments(this.ctx, this.pages, this.doc);
    for (const [p, s] of segs) Object.defineProperty(p, '_laidSegs', { value: s, writable: true, configurable: true, enumerable: false });
    try {
      return await save();
    } finally {
      // (A save begun meanwhile keeps the segments it set.)
      for (const [p, s] of segs) if (p._laidSegs === s) delete p._laidSegs;
    }
  }

  /** The formats this document can be saved in. */
  get formats() { return ['hwpx', 'hwp'].filter((f) => this.exporters[f]); }

  /** What saving in `target` would leave out: [{key, label, count}], empty for the document's own format. */
  losses(target) { return this.exporters.losses ? this.exporters.losses(this.doc, target) : []; }

  /** Every paragraph in document order (bodies, cells, text boxes, notes, headers, footers). */
  allParas() {
    const out = [];
    walkParas(this.doc, (p) => { out.push(p); return false; }, { shapes: true, notes: true });
    return out;
  }
}
