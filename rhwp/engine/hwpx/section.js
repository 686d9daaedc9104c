// Contents/sectionN.xml -> model Section: paragraphs and their runs, page
// setup, columns, headers and footers, page numbers, tables and pictures.
// Every element the model does not describe stays reachable through `src`
// (the parsed element) so that the writer can put it back unchanged.

import { createPara, createSection, textRun } from '../model.js';
import { child, childrenNamed, intAttr, boolAttr, strAttr } from '../shared/xml.js';
import { colorOf, mmWidth } from './header.js';
import { isEmbedded, readEmbedded } from './embeds.js';
import { readShapeElement, SHAPE_KINDS } from './shapes.js';
import { readNotePrs, readNoteCtrl } from './notes-read.js';
import { readShapeCommon, readLineShape } from './shape-common.js';
import { margins, objectPos } from './placement.js';

// Tables in cells in tables...: real documents nest a few levels; the bound
// keeps a hostile part from recursing without end.
const MAX_NESTING = 32;
// Rows or columns of one table: the authoring program allows far fewer; a
// damaged address or span beyond this is cut back to it.
const MAX_TABLE_SIDE = 10000;

// Drawing objects whose outline, fill and text box the model describes.
const DRAWING_OBJECTS = SHAPE_KINDS;

function clamp(v, lo, hi) {
  return Math.min(hi, Math.max(lo, v));
}

// Characters the format writes as elements inside hp:t, and the text that
// stands for them in the model (the writer maps them back).
export const SPECIAL_CHARS = Object.freeze({ nbSpace: '\u00A0', fwSpace: '\u2007', hyphen: '\u00AD' });

/** Page setup from hp:secPr. The stored width/height are those of the sheet upright; NARROWLY turns it. */
function readSecPr(el, section) {
  const masters = childrenNamed(el, 'masterPage').map((m) => strAttr(m, 'idRef')).filter(Boolean);
  if (masters.length) section.masterPageRefs = masters.slice(0, 8);
  const pagePr = child(el, 'pagePr');
  if (pagePr) {
    const w = intAttr(pagePr, 'width', 59528);
    const h = intAttr(pagePr, 'height', 84188);
    const landscape = strAttr(pagePr, 'landscape', 'WIDELY') === 'NARROWLY';
    const m = child(pagePr, 'margin');
    section.page = {
      width: landscape ? Math.max(w, h) : w,
      height: landscape ? Math.min(w, h) : h,
      landscape,
      margin: {
        left: intAttr(m, 'left', 8504), right: intAttr(m, 'right', 8504), top: intAttr(m, 'top', 5668),
        bottom: intAttr(m, 'bottom', 4252), header: intAttr(m, 'header', 4252), footer: intAttr(m, 'footer', 4252),
        gutter: intAttr(m, 'gutter', 0),
      },
    };
  }
  section.outlineShape = intAttr(el, 'outlineShapeIDRef', 0);
  const startNum = child(el, 'startNum');
  if (startNum) section.startPageNumber = intAttr(startNum, 'page', 0);
  section.notes = readNotePrs(el);
  const vis = child(el, 'visibility');
  if (vis) {
    section.hideFirst = {
      header: boolAttr(vis, 'hideFirstHeader'), footer: boolAttr(vis, 'hideFirstFooter'), pageNumber: boolAttr(vis, 'hideFirstPageNum'),
      masterPage: boolAttr(vis, 'hideFirstMasterPage'),
    };
    section.pageBorderShow = { border: strAttr(vis, 'border', 'SHOW_ALL'), fill: strAttr(vis, 'fill', 'SHOW_ALL') };
  }
  section.pageBorders = childrenNamed(el, 'pageBorderFill').slice(0, 3).map((b) => ({
    type: strAttr(b, 'type', 'BOTH'), borderFill: intAttr(b, 'borderFillIDRef'), textBorder: strAttr(b, 'textBorder', 'PAPER'),
    headerInside: boolAttr(b, 'headerInside'), footerInside: boolAttr(b, 'footerInside'), fillArea: strAttr(b, 'fillArea', 'PAPER'),
    offset: margins(child(b, 'offset')),
  }));
}

/** hp:colPr: count, gap, type, direction, widths when not equal, separator line. */
function readColumns(el) {
  const def = {
    count: Math.max(1, intAttr(el, 'colCount', 1)), gap: intAttr(el, 'sameGap', 0),
    type: strAttr(el, 'type', 'NEWSPAPER'), layout: strAttr(el, 'layout', 'LEFT'),
  };
  const sizes = childrenNamed(el, 'colSz');
  if (!boolAttr(el, 'sameSz', true) && sizes.length === def.count) {
    def.widths = sizes.map((c) => ({ width: intAttr(c, 'width'), gap: intAttr(c, 'gap') }));
  }
  const line = child(el, 'colLine');
  if (line) def.line = { type: strAttr(line, 'type', 'NONE'), width: mmWidth(strAttr(line, 'width', '0.1 mm')), color: colorOf(strAttr(line, 'color')) || '#000000' };
  return def;
}

class Reader {
  constructor(doc, warnings) {
    this.doc = doc;
    this.warnings = warnings;
    this.deleting = false;
    this.section = null;
  }

  warn(msg) {
    if (this.warnings.length < 1000) this.warnings.push(msg);
  }

  /** Paragraphs of a container (hs:sec or hp:subList). */
  paras(container, depth) {
    const out = [];
    for (const el of childrenNamed(container, 'p')) out.push(this.para(el, depth));
    return out;
  }

  para(el, depth) {
    const para = createPara({
      id: strAttr(el, 'id'),
      paraShape: intAttr(el, 'paraPrIDRef', 0),
      style: intAttr(el, 'styleIDRef', 0),
      pageBreak: boolAttr(el, 'pageBreak'),
      columnBreak: boolAttr(el, 'columnBreak'),
      src: { el, extra: [] },
    });
    for (const c of el.children) {
      if (c.name === '#text') continue;
      if (c.local === 'run') this.run(c, para, depth);
      else if (c.local === 'linesegarray') {
        for (const s of childrenNamed(c, 'lineseg')) {
          para.lineSegs.push({
            textpos: intAttr(s, 'textpos'), vertpos: intAttr(s, 'vertpos'), vertsize: intAttr(s, 'vertsize'),
            textheight: intAttr(s, 'textheight'), baseline: intAttr(s, 'baseline'), spacing: intAttr(s, 'spacing'),
            horzpos: intAttr(s, 'horzpos'), horzsize: intAttr(s, 'horzsize'), flags: intAttr(s, 'flags'),
          });
        }
      } else para.src.extra.push(c);
    }
    if (!para.runs.length) para.runs.push(textRun(0, ''));
    return para;
  }

  run(el, para, depth) {
    const cs = intAttr(el, 'charPrIDRef', 0);
    const before = para.runs.length;
    const push = (run) => {
      if (this.deleting) run.deleted = true;
      para.runs.push(run);
    };
    const pushText = (text) => {
      if (!text) return;
      const last = para.runs[para.runs.length - 1];
      if (para.runs.length > before && last.type === 'text' && last.charShape === cs && !!last.deleted === this.deleting) {
        last.text += text;
      } else push(textRun(cs, text));
    };
    for (const c of el.children) {
      if (c.name === '#text') continue;
      switch (c.local) {
        case 't':
          for (const t of c.children) {
            if (t.name === '#text') pushText(t.text);
            else if (SPECIAL_CHARS[t.local]) pushText(SPECIAL_CHARS[t.local]);
            else if (t.local === 'tab') push({ type: 'tab', charShape: cs, src: t });
            else if (t.local === 'lineBreak') push({ type: 'lineBreak', charShape: cs, src: t });
            else {
              // tracked-change marks and other marks inside text: kept in place
              const mark = { type: 'ctrl', charShape: cs, name: t.local, src: t, inText: true };
              if (t.local === 'deleteBegin') { push(mark); this.deleting = true; continue; }
              if (t.local === 'deleteEnd') { this.deleting = false; push(mark); continue; }
              push(mark);
            }
          }
          break;
        case 'tbl':
          if (depth >= MAX_NESTING) {
            this.warn('tables nested too deep: the innermost are kept but not shown');
            push({ type: 'ctrl', charShape: cs, name: c.local, src: c });
          } else push({ type: 'table', charShape: cs, table: this.table(c, depth + 1) });
          break;
        case 'pic':
          push({ type: 'picture', charShape: cs, pic: this.picture(c) });
          break;
        case 'secPr':
          readSecPr(c, this.section);
          push({ type: 'ctrl', charShape: cs, name: 'secPr', src: c });
          break;
        case 'ctrl': {
          this.ctrlData = null;
          const run = { type: 'ctrl', charShape: cs, name: this.ctrl(c, para, depth), src: c };
          if (this.ctrlData) Object.assign(run, this.ctrlData);
          readNoteCtrl(this, c, run, depth, MAX_NESTING);
          push(run);
          break;
        }
        default:
          if (DRAWING_OBJECTS.has(c.local)) push({ type: 'ctrl', charShape: cs, name: c.local, src: c, shape: this.shape(c, depth) });
          else if (isEmbedded(c.local)) {
            const object = readEmbedded(c, (m) => this.warn(m));
            push(object ? { type: 'ctrl', charShape: cs, name: c.local, src: c, object } : { type: 'ctrl', charShape: cs, name: c.local, src: c });
          } else {
            // An element of a later format version: kept, and said.
            this.warn(`a control (${c.local}) is kept but not drawn`);
            push({ type: 'ctrl', charShape: cs, name: c.local, src: c });
          }
      }
    }
    if (para.runs.length === before) para.runs.push(textRun(cs, ''));
    // Each model run remembers the hp:run it came from, so the writer can
    // keep the run's own attributes.
    for (let i = before; i < para.runs.length; i++) para.runs[i].runSrc = el;
  }

  /** Reads what the section needs from an hp:ctrl; returns the name of its content. */
  ctrl(el, para, depth) {
    const inner = el.children.find((c) => c.name !== '#text');
    if (!inner) return 'ctrl';
    const section = this.section;
    switch (inner.local) {
      case 'colPr': {
        // Each definition starts its own set of columns; the section's is its first.
        const columns = readColumns(inner);
        this.ctrlData = { columns };
        if (!this.haveColumns) { section.columns = columns; this.haveColumns = true; }
        break;
      }
      case 'pageHiding':
        this.ctrlData = { pageHiding: {
          header: boolAttr(inner, 'hideHeader'), footer: boolAttr(inner, 'hideFooter'), masterPage: boolAttr(inner, 'hideMasterPage'),
          border: boolAttr(inner, 'hideBorder'), fill: boolAttr(inner, 'hideFill'), pageNumber: boolAttr(inner, 'hidePageNum'),
        } };
        break;
      case 'newNum':
        this.ctrlData = { newNum: { numType: strAttr(inner, 'numType', 'PAGE'), num: intAttr(inner, 'num', 1) } };
        break;
      case 'header':
      case 'footer': {
        const sub = child(inner, 'subList');
        const hf = {
          applyTo: strAttr(inner, 'applyPageType', 'BOTH'),
          paras: sub && depth < MAX_NESTING ? this.paras(sub, depth + 1) : [],
          textWidth: intAttr(sub, 'textWidth'),
          textHeight: intAttr(sub, 'textHeight'),
          vertAlign: strAttr(sub, 'vertAlign', 'TOP'),
          anchor: para,
          src: { el: inner, subList: sub },
        };
        if (sub) hf.src.orig = hf.paras.slice();
        (inner.local === 'header' ? section.headers : section.footers).push(hf);
        break;
      }
      case 'pageNum':
        // Shown from the page of its paragraph on (the section keeps the last one read).
        section.pageNumber = {
          pos: strAttr(inner, 'pos', 'BOTTOM_CENTER'),
          format: strAttr(inner, 'formatType', 'DIGIT'),
          sideChar: strAttr(inner, 'sideChar', ''),
        };
        this.ctrlData = { pageNumber: section.pageNumber };
        break;
      default:
        break;
    }
    return inner.local;
  }

  table(el, depth) {
    const sz = child(el, 'sz');
    const table = {
      rows: intAttr(el, 'rowCnt'),
      cols: intAttr(el, 'colCnt'),
      cellSpacing: intAttr(el, 'cellSpacing'),
      borderFill: intAttr(el, 'borderFillIDRef'),
      width: intAttr(sz, 'width'),
      height: intAttr(sz, 'height'),
      pos: objectPos(el),
      outMargin: margins(child(el, 'outMargin')),
      inMargin: margins(child(el, 'inMargin')),
      repeatHeader: boolAttr(el, 'repeatHeader'),
      pageBreak: strAttr(el, 'pageBreak', 'CELL'),
      caption: null,
      cells: [],
      changed: false,
      src: { el },
    };
    const cap = child(el, 'caption');
    const capList = cap && child(cap, 'subList');
    if (capList) {
      table.caption = {
        side: strAttr(cap, 'side', 'LEFT'), fullSize: boolAttr(cap, 'fullSz'), width: intAttr(cap, 'width'),
        gap: intAttr(cap, 'gap'), lastWidth: intAttr(cap, 'lastWidth'), paras: this.paras(capList, depth),
        src: { el: cap, subList: capList },
      };
    }
    for (const tr of childrenNamed(el, 'tr')) {
      for (const tc of childrenNamed(tr, 'tc')) {
        const addr = child(tc, 'cellAddr');
        const span = child(tc, 'cellSpan');
        const csz = child(tc, 'cellSz');
        const sub = child(tc, 'subList');
        const row = clamp(intAttr(addr, 'rowAddr'), 0, MAX_TABLE_SIDE - 1);
        const col = clamp(intAttr(addr, 'colAddr'), 0, MAX_TABLE_SIDE - 1);
        const cell = {
          row,
          col,
          rowSpan: clamp(intAttr(span, 'rowSpan', 1), 1, MAX_TABLE_SIDE - row),
          colSpan: clamp(intAttr(span, 'colSpan', 1), 1, MAX_TABLE_SIDE - col),
          width: intAttr(csz, 'width'),
          height: intAttr(csz, 'height'),
          margin: boolAttr(tc, 'hasMargin') ? margins(child(tc, 'cellMargin')) : { ...table.inMargin },
          borderFill: intAttr(tc, 'borderFillIDRef'),
          vertAlign: strAttr(sub, 'vertAlign', 'CENTER'),
          header: boolAttr(tc, 'header'),
          paras: sub ? this.paras(sub, depth) : [],
          src: { el: tc, subList: sub },
        };
        cell.src.orig = cell.paras.slice();
        table.cells.push(cell);
      }
    }
    // rowCnt/colCnt may be missing or wrong in damaged files; the cells decide
    let rows = 0;
    let cols = 0;
    for (const c of table.cells) {
      rows = Math.max(rows, c.row + c.rowSpan);
      cols = Math.max(cols, c.col + c.colSpan);
    }
    if (rows !== table.rows || cols !== table.cols) {
      this.warn(`a table says ${table.rows} × ${table.cols} cells but its cells cover ${rows} × ${cols}`);
      table.rows = rows;
      table.cols = cols;
    }
    return table;
  }

  /** Size, placement, transform, outline, fill, geometry, text box and members of a drawing object. */
  shape(el, depth) {
    const shape = readShapeElement(el, depth, {
      paras: (sub, d) => this.paras(sub, d), picture: (c) => this.picture(c), warn: (m) => this.warn(m),
    });
    shape.pos = objectPos(el);
    return shape;
  }

  picture(el) {
    const sz = child(el, 'sz');
    const cur = child(el, 'curSz');
    const org = child(el, 'orgSz');
    const img = child(el, 'img');
    const clip = child(el, 'imgClip');
    const dim = child(el, 'imgDim');
    let crop = null;
    if (clip && dim) {
      const dw = intAttr(dim, 'dimwidth');
      const dh = intAttr(dim, 'dimheight');
      const c = {
        left: intAttr(clip, 'left'), top: intAttr(clip, 'top'),
        right: Math.max(0, dw - intAttr(clip, 'right', dw)), bottom: Math.max(0, dh - intAttr(clip, 'bottom', dh)),
      };
      if (c.left || c.top || c.right || c.bottom) crop = c;
    }
    const binId = strAttr(img, 'binaryItemIDRef');
    if (binId && !this.doc.binData.has(binId)) this.warn(`picture refers to missing binary item “${binId}”`);
    const common = readShapeCommon(el);
    const line = readLineShape(el);
    return {
      dim: dim ? { width: intAttr(dim, 'dimwidth'), height: intAttr(dim, 'dimheight') } : null,
      flipH: common.flipH, flipV: common.flipV, angle: common.angle,
      line: line && line.style !== 'NONE' && line.width > 0 ? { color: line.color, width: line.width, style: line.style } : null,
      effect: strAttr(img, 'effect', 'REAL_PIC'), bright: intAttr(img, 'bright'), contrast: intAttr(img, 'contrast'),
      binId,
      width: intAttr(sz, 'width') || intAttr(cur, 'width'),
      height: intAttr(sz, 'height') || intAttr(cur, 'height'),
      orgWidth: intAttr(org, 'width'),
      orgHeight: intAttr(org, 'height'),
      pos: objectPos(el),
      outMargin: margins(child(el, 'outMargin')),
      crop,
      src: { el },
    };
  }
}

/**
 * The paragraphs of a master page part's list (hm:masterPage > hp:subList),
 * read like any other paragraph list; the part itself stays as stored.
 */
export function readListParas(list, doc, warnings, section) {
  const r = new Reader(doc, warnings);
  r.section = section;
  return r.paras(list, 1);
}

/**
 * Reads one section part.
 * @param {import('../shared/xml.js').XmlElement} root  hs:sec
 * @returns {import('../model.js').Section}
 */
export function readSection(root, doc, warnings) {
  const r = new Reader(doc, warnings);
  const section = createSection();
  r.section = section;
  section.paras = r.paras(root, 0);
  section.src = { el: root, orig: section.paras.slice() };
  if (!section.paras.length) {
    warnings.push('a section without paragraphs got an empty one');
    section.paras.push(createPara({ runs: [textRun(0, '')] }));
  }
  return section;
}
