// Paragraph heads: the number or bullet a paragraph shows before its text
// (numbered lists, outline numbering of the "개요" styles, bullets). Heads
// are layout only; nothing is added to the document's text.
//
// Counting follows the document order (body, then the cells and text boxes
// of each paragraph's objects, in the order their paragraphs come): every
// numbering definition keeps one counter per level through the whole
// document. A paragraph at level L counts its level on (or starts it at the
// level's start number), gives levels above it that were never set their
// start number, and clears the levels below it, which start afresh the next
// time they come. Outline paragraphs count with the numbering their section
// names for its outline. Headers and footers count on their own.
//
// A head's text is its level's pattern with "^n" replaced by level n's
// counter in level n's number shape ("^1.^2." gives "3.2."). It is drawn at
// the start of the paragraph's first line in the head's character shape (or
// the paragraph's first one), and the text starts after it: the head's width
// (its text's plus the width adjustment, or for a head of fixed width the
// adjustment itself, never less than its text) and its distance to the text
// (a share of the font size, or a length). With automatic indent the
// following lines start where the text of the first starts.

import { langOf, shapeLists } from '../model.js';
import { formatNumber, parenthesized } from './number-format.js';
import { styleOf, charWidth } from './units.js';

/** Definitions a document may hold (ids 1..MAX_DEFS); more are ignored with a warning. */
export const MAX_DEFS = 10000;
/** Levels of a numbering (1-7 in older files, 1-10 in newer ones). */
export const MAX_LEVELS = 10;
/** Longest head pattern kept (a real one is a few characters). */
export const MAX_HEAD_TEXT = 64;
const MAX_NESTING = 32;

/** The heading of a paragraph shape that shows none. */
export function noHeading() {
  return { type: 'NONE', id: 0, level: 0, checked: false };
}

// Bullet characters the authoring program stores in the private use area:
// the symbol font's code (U+F000 + its byte). Each is drawn as the Unicode
// sign that looks like it, since the bundled faces have no such area.
const SYMBOL_BULLETS = {
  0x46: '☞', 0x6c: '●', 0x6d: '❍', 0x6e: '■', 0x6f: '□', 0x70: '□', 0x71: '❑', 0x72: '❒', 0x73: '◆',
  0x74: '◆', 0x75: '◆', 0x76: '❖', 0x77: '◆', 0x9e: '·', 0x9f: '•', 0xa0: '▫', 0xa1: '○', 0xa2: '○',
  0xa4: '◉', 0xa5: '◎', 0xa7: '▪', 0xa8: '□', 0xaa: '✦', 0xab: '★', 0xd8: '➢', 0xe8: '➔', 0xf0: '⇨',
  0xfb: '✗', 0xfc: '✓', 0xfd: '☒', 0xfe: '☑',
};

// Signs the bundled faces lack, drawn as the nearest one they have.
const LOOKALIKE = {
  '❍': '○', '❏': '□', '❐': '□', '❑': '□', '❒': '□', '▫': '□', '☐': '□', '▪': '■', '✦': '◆', '♦': '◆', '⬥': '◆',
  '➢': '▶', '▸': '▶', '►': '▶', '➔': '→', '✗': '×', '✘': '×', '✓': '√', '✔': '√', '☒': '▣', '☑': '▣',
  '\u00ad': '-',
};

/**
 * A stored bullet character as the sign to draw: private symbol-font codes
 * as their Unicode look-alikes, and (given `has(cp)`, whether the face
 * draws a code point) signs the face lacks as one it has; '•' when nothing
 * better is known.
 */
export function bulletSign(ch, has = () => true) {
  let s = String(ch || '');
  const cp = s.codePointAt(0);
  if (!cp) return '•';
  if (cp >= 0xf000 && cp <= 0xf0ff) s = SYMBOL_BULLETS[cp - 0xf000] || '•';
  else if (cp >= 0xe000 && cp <= 0xf8ff) return '•';
  if (LOOKALIKE[s] && (s === '\u00ad' || !has(s.codePointAt(0)))) s = LOOKALIKE[s];
  return has(s.codePointAt(0)) ? s : '•';
}

/** Level `i` of a numbering, or null. */
function levelOf(def, i) {
  return (def && def.levels && def.levels[i]) || null;
}

/**
 * The text of a head pattern: each "^n" (n = 1..9, or 10 written "^0"...)
 * replaced by level n's counter in level n's shape. `values[i]` is level
 * i's counter (undefined: never set, its start number is shown).
 */
export function headText(def, values, pattern) {
  return String(pattern || '').replace(/\^([0-9])/g, (m, d) => {
    const i = d === '0' ? 9 : Number(d) - 1;
    const lv = levelOf(def, i);
    if (!lv) return '';
    const v = values[i] === undefined ? lv.start : values[i];
    return formatNumber(v, lv.format);
  });
}

/** Counts one paragraph of `def` at `level` on in `values`; returns the head or null. */
function countOn(def, values, level) {
  const lv = levelOf(def, level);
  if (!lv) return null;
  for (let i = 0; i < level; i++) {
    if (values[i] === undefined) values[i] = levelOf(def, i) ? levelOf(def, i).start : 1;
  }
  values[level] = values[level] === undefined ? lv.start : values[level] + 1;
  for (let i = level + 1; i < MAX_LEVELS; i++) values[i] = undefined;
  const text = headText(def, values, lv.text);
  return text ? { text, lv } : null;
}

function headFor(doc, para, state, section) {
  const ps = doc.paraShapes[para.paraShape];
  const h = ps && ps.heading;
  if (!h || h.type === 'NONE') return null;
  if (h.type === 'BULLET') {
    const b = doc.bullets && doc.bullets[h.id];
    if (!b) return null;
    const ch = h.checked && b.checkedChar ? b.checkedChar : b.char;
    // A picture bullet whose picture the package holds shows the picture.
    const image = b.image && b.imageBin && doc.binData && doc.binData.has(b.imageBin) ? b.imageBin : '';
    return { text: ch, bullet: true, image, lv: b.head };
  }
  const id = h.type === 'OUTLINE' ? ((section && section.outlineShape) || 1) : h.id;
  const def = doc.numberings && doc.numberings[id];
  if (!def) return null;
  const key = (h.type === 'OUTLINE' ? 'o' : 'n') + id;
  let values = state.get(key);
  if (!values) { values = []; state.set(key, values); }
  return countOn(def, values, Math.max(0, Math.min(MAX_LEVELS - 1, h.level | 0)));
}

/** The paragraph lists inside a run: a table's cells and caption, a drawing object's text boxes and caption, a note. */
function innerLists(run) {
  const out = [];
  if (run.type === 'table' && run.table) {
    for (const c of run.table.cells || []) out.push(c.paras || []);
    if (run.table.caption && run.table.caption.paras) out.push(run.table.caption.paras);
  }
  if (run.shape) for (const { list } of shapeLists(run.shape)) out.push(list.paras || []);
  if (run.note && run.note.paras) out.push(run.note.paras);
  return out;
}

/**
 * Works out the head of every numbered or bulleted paragraph of the
 * document into ctx.heads (para -> {text, lv}). A paragraph whose head text
 * changed since the last time (an edit elsewhere renumbered it) and the
 * paragraphs holding it get a new layout version, so their cached layout
 * and drawn pages are redone.
 */
export function assignHeads(ctx) {
  const { doc } = ctx;
  if (!ctx.headKeys) ctx.headKeys = new WeakMap();
  const heads = new WeakMap();
  const any = (doc.numberings && doc.numberings.length) || (doc.bullets && doc.bullets.length);
  ctx.heads = heads;
  if (!any) return;
  const holders = [];
  const visit = (paras, state, section, depth) => {
    if (depth > MAX_NESTING) return;
    for (const para of paras) {
      const head = headFor(doc, para, state, section);
      if (head) heads.set(para, head);
      const key = head ? head.text + (head.image ? '|' + head.image : '') : '';
      const before = ctx.headKeys.get(para);
      if (before !== undefined && before !== key) {
        para._v = (para._v | 0) + 1;
        for (const h of holders) h._v = (h._v | 0) + 1;
      }
      ctx.headKeys.set(para, key);
      holders.push(para);
      for (const run of para.runs || []) {
        if (run.type !== 'table' && !run.shape && !run.note) continue;
        for (const list of innerLists(run)) visit(list, state, section, depth + 1);
      }
      holders.pop();
    }
  };
  const body = new Map();
  for (const section of doc.sections) {
    visit(section.paras, body, section, 0);
    for (const hf of [...(section.headers || []), ...(section.footers || [])]) visit(hf.paras || [], new Map(), section, 0);
  }
}

/**
 * The measured head of a paragraph for layoutPara, or null:
 * {units:[{ch, f, w}], textW, room, shift (head x from its box start),
 * autoIndent, cs}; `firstCs` is the paragraph's first character shape.
 */
export function measureHead(ctx, para, firstCs) {
  const head = ctx.heads && ctx.heads.get(para);
  if (!head) return null;
  const lv = head.lv || {};
  const cs = lv.charShape >= 0 && ctx.doc.charShapes[lv.charShape] ? lv.charShape : firstCs;
  const st = styleOf(ctx.doc, cs);
  const units = [];
  let textW = 0;
  let text = head.text;
  const size = st.slot('hangul').size;
  const fonts = ctx.fonts;
  const has = (cp) => !fonts || typeof fonts.font !== 'function' || fonts.font(st.slot(langOf(cp)).key).hasGlyphForCodePoint(cp);
  if (head.image) {
    // A picture bullet: a square as high as the font.
    textW = size;
    text = '';
  } else if (head.bullet) {
    text = bulletSign(text, has);
  } else {
    // Circled numbers the face cannot draw (㉑ and on in the serif face,
    // the circled ideographs in every one) are written in parentheses.
    text = Array.from(text, (ch) => (has(ch.codePointAt(0)) ? ch : parenthesized(ch) || ch)).join('');
  }
  for (const ch of text) {
    const cp = ch.codePointAt(0);
    const f = st.slot(langOf(cp));
    const w = charWidth(ctx.fonts, f, cp);
    units.push({ ch, f, w });
    textW += w;
  }
  // The width adjustment widens a head that follows its text's width, and is
  // the width of one that does not (unless its text is wider).
  const adjust = Math.max(0, lv.widthAdjust | 0);
  const boxW = lv.useInstWidth === false ? Math.max(textW, adjust) : textW + adjust;
  const gap = lv.textOffsetType === 'HWPUNIT' ? Math.max(0, lv.textOffset | 0) : Math.round((size * Math.max(0, lv.textOffset | 0)) / 100);
  const shift = lv.align === 'RIGHT' ? boxW - textW : lv.align === 'CENTER' ? (boxW - textW) / 2 : 0;
  return { text, units, textW, room: boxW + gap, shift, autoIndent: lv.autoIndent !== false, cs,
    image: head.image ? { binId: head.image, size } : null };
}
