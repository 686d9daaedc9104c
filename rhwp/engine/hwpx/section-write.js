// Writes a section part back. Elements of paragraphs the editor did not touch
// are copied from the source byte for byte; a changed paragraph (para.changed)
// is regenerated from the model, its controls, tables and pictures copied
// from their source (with changes inside them applied); a paragraph list that
// gained, lost or reordered paragraphs is rewritten as a list; a table with
// `changed` set (rows or columns added/removed) is rebuilt from its cells.

import { escapeAttr, escapeText, emitElement, markDirty, startTagWith } from '../shared/xml.js';
import { SPECIAL_CHARS } from './section.js';
import { noteXml, autoNumXml } from './notes-write.js';
import { shapeLists } from '../model.js';

// Tabs and line breaks typed into a text run are written as the elements they stand for.
const CHAR_ELEMENT = { ...Object.fromEntries(Object.entries(SPECIAL_CHARS).map(([k, v]) => [v, k])), '\t': 'tab', '\n': 'lineBreak' };
const SPECIAL_RE = new RegExp(`[${Object.values(SPECIAL_CHARS).join('')}\\t\\n]`, 'g');

function prefixOf(el, dflt = 'hp:') {
  if (!el) return dflt;
  const i = el.name.indexOf(':');
  return i < 0 ? '' : el.name.slice(0, i + 1);
}

function closeTagOf(el) {
  return `</${el.name}>`;
}

class SectionWriter {
  /**
   * @param {{src:string, root:*}} part
   * @param {Map<*, string>} [sources] text of every part by its root element: an object
   *        cut from one section and pasted into another is copied from its own part
   */
  constructor(part, sources = new Map()) {
    this.src = part.src;
    this.root = part.root;
    this.sources = sources;
    this.roots = new WeakMap();
    this.hp = prefixOf(findFirst(part.root, 'p') || null, 'hp:');
    this.replace = new Map();
    this.dirty = new Set();
    this.used = new Set(); // cell elements already written once (a copied cell must not reuse one)
    // A paragraph's source element belongs to the first paragraph that names
    // it; copies made by editing are written from the model.
    this.owner = new Map();
  }

  rootOf(el) {
    if (this.roots.has(el)) return this.roots.get(el);
    let r = el;
    for (let n = 0; r.parent && n < 1024; n++) r = r.parent;
    this.roots.set(el, r);
    return r;
  }

  /** True when el was read from this part (offsets into this.src). */
  mine(el) {
    return !!el && this.rootOf(el) === this.root;
  }

  emit(el) {
    if (this.mine(el)) return emitElement(this.src, el, this.replace, this.dirty);
    const other = this.sources.get(this.rootOf(el));
    return other ? other.slice(el.start, el.end) : '';
  }

  set(el, fn) {
    this.replace.set(el, fn);
    markDirty(this.dirty, el);
  }

  /** True when any paragraph under `paras` needs writing; registers what must be replaced. */
  plan(paras, listSrc) {
    let touched = false;
    for (const p of paras) {
      if (this.planPara(p)) touched = true;
    }
    const sameList = listSrc && listSrc.orig && listSrc.orig.length === paras.length
      && paras.every((p, i) => p === listSrc.orig[i] && this.elOf(p));
    if (!sameList && listSrc && listSrc.container) {
      const c = listSrc.container;
      this.set(c, () => {
        // elements other than paragraphs keep their side of the list
        const firstP = c.children.find((x) => x.local === 'p');
        const others = c.children.filter((x) => x.name !== '#text' && x.local !== 'p');
        const before = others.filter((x) => firstP && x.start < firstP.start).map((x) => this.emit(x)).join('');
        const after = others.filter((x) => !firstP || x.start > firstP.start).map((x) => this.emit(x)).join('');
        const open = c.selfClosing ? startTagWith(this.src, c, {}, true) : this.src.slice(c.start, c.openEnd);
        return open + before + this.list(paras) + after + closeTagOf(c);
      });
      return true;
    }
    return touched;
  }

  /** The paragraph's own source element, or null when it has none or another paragraph owns it. */
  elOf(p) {
    const el = p.src && p.src.el;
    if (!el || !this.mine(el)) return null;
    if (!this.owner.has(el)) this.owner.set(el, p);
    return this.owner.get(el) === p ? el : null;
  }

  planPara(p) {
    let touched = false;
    for (const run of p.runs) {
      if (run.type === 'table' && this.planTable(run.table)) touched = true;
      if (run.type === 'ctrl' && run.shape) {
        // Text boxes of the object and of its group members, and its caption.
        for (const { list: box } of shapeLists(run.shape)) {
          if (this.plan(box.paras, box.src && box.src.subList ? { container: box.src.subList, orig: box.src.orig } : null)) touched = true;
        }
      }
      const note = run.type === 'ctrl' && run.note;
      if (note && this.plan(note.paras, note.src && { container: note.src.subList, orig: note.src.orig })) touched = true;
    }
    const el = this.elOf(p);
    if (p.changed || !el) {
      if (el) this.set(el, () => this.para(p));
      return true;
    }
    // A paragraph an edit moved stores where it now stands (its other bytes as read).
    const segs = p._laidSegs;
    const lsa = segs && el.children.find((c) => c.local === 'linesegarray');
    if (lsa && lsa.children.filter((c) => c.local === 'lineseg').length === segs.length) {
      this.set(lsa, () => this.lineSegArray(segs, lsa.name));
      return true;
    }
    return touched;
  }

  lineSegArray(segs, name = `${this.hp}linesegarray`) {
    const hp = this.hp;
    let out = `<${name}>`;
    for (const s of segs) {
      out += `<${hp}lineseg textpos="${s.textpos | 0}" vertpos="${s.vertpos | 0}" vertsize="${s.vertsize | 0}" textheight="${s.textheight | 0}"`
        + ` baseline="${s.baseline | 0}" spacing="${s.spacing | 0}" horzpos="${s.horzpos | 0}" horzsize="${s.horzsize | 0}" flags="${s.flags >>> 0}"/>`;
    }
    return `${out}</${name}>`;
  }

  planTable(table) {
    let touched = false;
    for (const cell of table.cells) {
      const listSrc = cell.src && cell.src.subList ? { container: cell.src.subList, orig: cell.src.orig } : null;
      if (this.plan(cell.paras, table.changed ? null : listSrc)) touched = true;
    }
    if (table.changed && table.src && table.src.el) {
      this.set(table.src.el, () => this.table(table));
      return true;
    }
    return touched;
  }

  list(paras) {
    return paras.map((p) => this.paraAny(p)).join('');
  }

  /** A paragraph, copied when untouched and its source not yet used, else regenerated. */
  paraAny(p) {
    const el = this.elOf(p);
    return el && !p.changed ? this.emit(el) : this.para(p);
  }

  para(p) {
    const hp = this.hp;
    const el = this.elOf(p);
    // break flags the source leaves out stay out while they are off
    const flag = (name, on) => (on ? 1 : el && el.attrs[name] === undefined ? null : 0);
    const attrs = {
      paraPrIDRef: p.paraShape, styleIDRef: p.style, pageBreak: flag('pageBreak', p.pageBreak), columnBreak: flag('columnBreak', p.columnBreak),
    };
    let out = el
      ? startTagWith(this.src, el, attrs, true)
      : `<${hp}p id="0" paraPrIDRef="${attrs.paraPrIDRef}" styleIDRef="${attrs.styleIDRef}" pageBreak="${p.pageBreak ? 1 : 0}" columnBreak="${p.columnBreak ? 1 : 0}" merged="0">`;
    out += this.runs(p.runs);
    if (el) for (const x of p.src.extra || []) out += this.emit(x);
    // The lines the editor laid the paragraph out in (set for the save, see
    // layout/segments.js), else those stored.
    const segs = p._laidSegs && p._laidSegs.length ? p._laidSegs : p.lineSegs;
    if (segs && segs.length) out += this.lineSegArray(segs);
    return `${out}</${el ? el.name : `${hp}p`}>`;
  }

  /** Consecutive model runs with one char shape become one hp:run; text-like runs share an hp:t. */
  runs(runs) {
    const hp = this.hp;
    let out = '';
    let i = 0;
    while (i < runs.length) {
      const cs = runs[i].charShape;
      const runSrc = runs[i].runSrc;
      let j = i;
      while (j < runs.length && runs[j].charShape === cs) j++;
      const group = runs.slice(i, j);
      i = j;
      const open = runSrc && runSrc.local === 'run' && this.mine(runSrc)
        ? startTagWith(this.src, runSrc, { charPrIDRef: cs }, true)
        : `<${hp}run charPrIDRef="${cs}">`;
      let body = '';
      let t = null; // open hp:t content
      const flush = () => {
        if (t !== null) body += t ? `<${hp}t>${t}</${hp}t>` : '';
        t = null;
      };
      for (const r of group) {
        if (r.type === 'text') {
          if (!r.text) continue;
          t = (t || '') + escapeText(r.text).replace(SPECIAL_RE, (ch) => `<${hp}${CHAR_ELEMENT[ch]}/>`);
        } else if (r.type === 'tab' || r.type === 'lineBreak') {
          t = (t || '') + (r.src && r.src.local === r.type ? this.emit(r.src) : `<${hp}${r.type}/>`);
        } else if (r.type === 'ctrl' && r.inText) {
          t = (t || '') + this.emit(r.src);
        } else {
          flush();
          if (r.type === 'table') body += this.tableAny(r.table);
          else if (r.type === 'picture') body += r.pic.src && r.pic.src.el ? this.emit(r.pic.src.el) : '';
          else if (r.src) body += this.emit(r.src);
          else if (r.note) {
            // A note added while editing: written whole (its id only needs to differ from the file's own).
            this.notes = (this.notes | 0) + 1;
            body += noteXml(r.note, 2000000000 + this.notes, this.list(r.note.paras), this.hp);
          } else if (r.autoNum) body += autoNumXml(r.autoNum, this.hp);
        }
      }
      flush();
      out += body ? `${open}${body}</${hp}run>` : `${open.slice(0, -1)}/>`;
    }
    return out;
  }

  tableAny(table) {
    if (table.src && table.src.el && !table.changed) return this.emit(table.src.el);
    return this.table(table);
  }

  /** Rebuilds hp:tbl from the model's cells, keeping the table's and each cell's own elements. */
  table(table) {
    const hp = this.hp;
    const el = table.src && this.mine(table.src.el) ? table.src.el : null;
    const attrs = { rowCnt: table.rows, colCnt: table.cols, cellSpacing: table.cellSpacing, borderFillIDRef: table.borderFill };
    let out;
    if (el) {
      out = startTagWith(this.src, el, attrs, true);
      for (const c of el.children) {
        if (c.name === '#text' || c.local === 'tr') continue;
        if (c.local === 'sz') out += startTagWith(this.src, c, { width: table.width, height: table.height });
        else out += this.emit(c);
      }
    } else {
      out = `<${hp}tbl id="0" zOrder="0" numberingType="TABLE" textWrap="${escapeAttr(table.pos.textWrap)}" textFlow="BOTH_SIDES" lock="0" dropcapstyle="None" pageBreak="CELL" repeatHeader="${table.repeatHeader ? 1 : 0}" rowCnt="${table.rows}" colCnt="${table.cols}" cellSpacing="${table.cellSpacing}" borderFillIDRef="${table.borderFill}" noAdjust="0">`
        + `<${hp}sz width="${table.width}" widthRelTo="ABSOLUTE" height="${table.height}" heightRelTo="ABSOLUTE" protect="0"/>`
        + `<${hp}pos treatAsChar="${table.pos.treatAsChar ? 1 : 0}" affectLSpacing="0" flowWithText="1" allowOverlap="0" holdAnchorAndSO="0" vertRelTo="${escapeAttr(table.pos.vertRelTo)}" horzRelTo="${escapeAttr(table.pos.horzRelTo)}" vertAlign="${escapeAttr(table.pos.vertAlign)}" horzAlign="${escapeAttr(table.pos.horzAlign)}" vertOffset="${table.pos.vertOffset}" horzOffset="${table.pos.horzOffset}"/>`
        + marginEl(hp, 'outMargin', table.outMargin) + marginEl(hp, 'inMargin', table.inMargin);
    }
    const rows = new Map();
    for (const cell of table.cells) {
      if (!rows.has(cell.row)) rows.set(cell.row, []);
      rows.get(cell.row).push(cell);
    }
    const trEl = el && el.children.find((c) => c.local === 'tr');
    const trOpen = trEl ? this.src.slice(trEl.start, trEl.openEnd) : `<${hp}tr>`;
    const trClose = trEl ? closeTagOf(trEl) : `</${hp}tr>`;
    for (const r of [...rows.keys()].sort((a, b) => a - b)) {
      out += trOpen;
      for (const cell of rows.get(r).sort((a, b) => a.col - b.col)) out += this.cell(cell, table);
      out += trClose;
    }
    return `${out}</${el ? el.name : `${hp}tbl`}>`;
  }

  cell(cell, table) {
    const hp = this.hp;
    const tc = cell.src && this.mine(cell.src.el) && !this.used.has(cell.src.el) ? cell.src.el : null;
    if (tc) this.used.add(tc);
    const sub = tc && cell.src.subList;
    let out = tc
      ? startTagWith(this.src, tc, { borderFillIDRef: cell.borderFill, header: cell.header ? 1 : 0 }, true)
      : `<${hp}tc name="" header="${cell.header ? 1 : 0}" hasMargin="0" protect="0" editable="0" dirty="0" borderFillIDRef="${cell.borderFill || table.borderFill}">`;
    out += sub
      ? startTagWith(this.src, sub, { vertAlign: cell.vertAlign }, true)
      : `<${hp}subList id="" textDirection="HORIZONTAL" lineWrap="BREAK" vertAlign="${escapeAttr(cell.vertAlign || 'CENTER')}" linkListIDRef="0" linkListNextIDRef="0" textWidth="0" textHeight="0" hasTextRef="0" hasNumRef="0">`;
    out += this.list(cell.paras);
    out += sub ? closeTagOf(sub) : `</${hp}subList>`;
    out += `<${hp}cellAddr colAddr="${cell.col}" rowAddr="${cell.row}"/>`
      + `<${hp}cellSpan colSpan="${cell.colSpan}" rowSpan="${cell.rowSpan}"/>`
      + `<${hp}cellSz width="${cell.width}" height="${cell.height}"/>`
      + marginEl(hp, 'cellMargin', cell.margin);
    if (tc) {
      for (const c of tc.children) {
        if (c.name === '#text' || ['subList', 'cellAddr', 'cellSpan', 'cellSz', 'cellMargin'].includes(c.local)) continue;
        out += this.emit(c);
      }
    }
    return `${out}</${tc ? tc.name : `${hp}tc`}>`;
  }
}

function marginEl(hp, name, m) {
  return `<${hp}${name} left="${m.left | 0}" right="${m.right | 0}" top="${m.top | 0}" bottom="${m.bottom | 0}"/>`;
}

function findFirst(el, local, depth = 0) {
  if (depth > 8) return null;
  for (const c of el.children) {
    if (c.local === local) return c;
  }
  for (const c of el.children) {
    if (c.children) {
      const f = findFirst(c, local, depth + 1);
      if (f) return f;
    }
  }
  return null;
}

/**
 * The section part's new text, or null when nothing in it changed.
 * @param {import('../model.js').Section} section
 * @param {{src:string, root:*, prolog:string}} part
 * @param {Map<*, string>} [sources] every section part's text by its root element
 */
export function writeSection(section, part, sources) {
  const w = new SectionWriter(part, sources);
  let touched = w.plan(section.paras, { container: part.root, orig: section.src && section.src.orig });
  for (const hf of [...section.headers, ...section.footers]) {
    const listSrc = hf.src && hf.src.subList ? { container: hf.src.subList, orig: hf.src.orig } : null;
    if (w.plan(hf.paras, listSrc)) touched = true;
  }
  if (!touched) return null;
  return part.prolog + w.emit(part.root) + part.src.slice(part.root.end);
}
