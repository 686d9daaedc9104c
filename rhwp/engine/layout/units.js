// A paragraph as a flat list of units: the caret steps over units, the line
// breaker measures them, and each unit knows its position in the stored
// character count (textpos of a line segment), where a tab and every
// control take 8 positions, a line break 1 and a text character one per
// UTF-16 code unit.
//
// Unit kinds: 'c' character, 'tab', 'br' line break, 'obj' table, picture,
// form control, equation, chart or OLE object (drawn inline), 'ctrl' an
// invisible control (section and column setup, header/footer definitions,
// fields, shapes we do not draw) of no width.

import { bundledKey } from './fonts.js';
import { createCharShape, faceName, langOf } from '../model.js';
import { isShapeRun } from './shapes.js';

export const CONTROL_WIDTH = 8;

/** The char shape record of an id, or a 10 pt default when the document has none. */
export function charShapeOf(doc, id) {
  return doc.charShapes[id] || doc.charShapes[0] || DEFAULT_SHAPE;
}
const DEFAULT_SHAPE = createCharShape({ id: 0 });

/** Wide (full-width) characters: Korean, CJK, full-width forms. */
export function isWide(cp) {
  return (cp >= 0x1100 && cp <= 0x11ff) || (cp >= 0x2e80 && cp <= 0xa4cf) || (cp >= 0xac00 && cp <= 0xd7af)
    || (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xfe30 && cp <= 0xfe4f) || (cp >= 0xff00 && cp <= 0xffef);
}

/**
 * Resolved drawing style of a char shape: decorations, colour, and per
 * language slot the document's face name, the bundled key that stands for
 * it, the size (height × relative size) and width ratio / letter spacing.
 * Cached on the doc per char shape id; edits that add shapes do not change
 * existing ids, so the cache stays valid.
 */
export function styleOf(doc, id) {
  if (!doc._styleCache) Object.defineProperty(doc, '_styleCache', { value: new Map(), writable: true });
  let s = doc._styleCache.get(id);
  if (s) return s;
  const cs = charShapeOf(doc, id);
  const bold = !!cs.bold;
  const slots = {};
  s = {
    id,
    height: cs.height > 0 ? cs.height : 1000,
    bold,
    italic: !!cs.italic,
    underline: !!cs.underline,
    strike: !!cs.strike,
    superscript: !!cs.superscript,
    subscript: !!cs.subscript,
    color: cs.color || '#000000',
    underlineColor: cs.underlineColor || cs.color || '#000000',
    strikeColor: cs.strikeColor || cs.color || '#000000',
    shade: cs.shadeColor && cs.shadeColor.toLowerCase() !== '#ffffff' ? cs.shadeColor : null,
    slot(lang) {
      let f = slots[lang];
      if (!f) {
        const face = faceName(doc, cs, lang) || faceName(doc, cs, 'hangul') || '';
        const per = (o, d) => (o && typeof o === 'object' ? (o[lang] ?? d) : (typeof o === 'number' ? o : d));
        const rel = per(cs.relSize, 100);
        let size = (this.height * (rel > 0 ? rel : 100)) / 100;
        if (this.superscript || this.subscript) size *= 0.7;
        f = slots[lang] = {
          face,
          key: bundledKey(face, bold),
          size,
          ratio: per(cs.ratio, 100) > 0 ? per(cs.ratio, 100) : 100,
          spacing: per(cs.spacing, 0),
          offset: per(cs.offset, 0),
        };
      }
      return f;
    },
  };
  doc._styleCache.set(id, s);
  return s;
}

/**
 * Width in HWPUNIT of one code point in a resolved slot: the advance at the
 * slot's size narrowed or widened by the width ratio, then the letter
 * spacing as a share of that same width. Spacing is taken from the
 * character's own width, not from the size: the digits of
 * hwpx/hwpmcp__table-text.hwpx, given −24 to −31 % so that "151,459,074,040"
 * fills its 4,708-unit cell in one stored line, come to 0.69–0.76 of their
 * width that way, while a share of the size would leave half the cell empty
 * and pile the digits onto each other.
 */
export function charWidth(fonts, f, cp) {
  const adv = (fonts.advance(f.key, cp) * f.size * f.ratio) / 100000;
  return Math.round(adv * (1 + f.spacing / 100));
}

/**
 * Units of a paragraph. Each unit: {k, cs, pos, ch?, f?, w, run, at?, obj?}:
 * `run` indexes para.runs, `at` is the offset inside a text run, `f` the
 * resolved font slot.
 * `pos` is the stored character position where the unit starts.
 */
export function paraUnits(doc, fonts, para) {
  const units = [];
  let pos = 0;
  const runs = para.runs || [];
  for (let r = 0; r < runs.length; r++) {
    const run = runs[r];
    const cs = run.charShape | 0;
    if (run.deleted) {
      // Tracked deletions are hidden but keep their stored positions.
      pos += run.type === 'text' ? (run.text || '').length : (run.type === 'lineBreak' ? 1 : CONTROL_WIDTH);
    } else if (run.type === 'text') {
      const st = styleOf(doc, cs);
      const t = run.text || '';
      for (let i = 0; i < t.length;) {
        const cp = t.codePointAt(i);
        const len = cp > 0xffff ? 2 : 1;
        const f = st.slot(langOf(cp));
        units.push({ k: 'c', cs, pos, ch: t.substr(i, len), f, w: charWidth(fonts, f, cp), run: r, at: i });
        pos += len;
        i += len;
      }
    } else if (run.type === 'tab') {
      units.push({ k: 'tab', cs, pos, ch: '\t', f: styleOf(doc, cs).slot('hangul'), w: 0, run: r });
      pos += CONTROL_WIDTH;
    } else if (run.type === 'lineBreak') {
      units.push({ k: 'br', cs, pos, ch: '\n', f: styleOf(doc, cs).slot('hangul'), w: 0, run: r });
      pos += 1;
    } else if (run.type === 'table' || run.type === 'picture' || isEmbeddedRun(run) || isShapeRun(run)) {
      const size = isEmbeddedRun(run) && run.object.kind === 'text' ? textObjectSize(doc, fonts, run) : objectSize(run);
      const place = run.type === 'picture' ? (run.pic || {}).pos : run.type === 'table' ? (run.table || {}).pos : (run.object || run.shape).pos;
      // Objects not set like a character sit at their own offsets: they take
      // no room in the line (the stored lines already flow around them).
      const float = !!(place && place.treatAsChar === false);
      units.push({ k: 'obj', cs, pos, w: float ? 0 : size.width, h: size.height, ow: size.width, run: r, obj: run, float, place });
      pos += CONTROL_WIDTH;
    } else {
      units.push({ k: 'ctrl', cs, pos, w: 0, run: r });
      pos += CONTROL_WIDTH;
    }
  }
  return units;
}

/** A form control, equation, chart or OLE object: drawn with its own size. */
export function isEmbeddedRun(run) {
  return run.type === 'ctrl' && !!run.object && !run.deleted;
}

/**
 * Size of text set like a character (characters drawn over each other, a
 * word with its note above): the main text's width in the run's shape, one
 * line high.
 */
export function textObjectSize(doc, fonts, run) {
  const st = styleOf(doc, run.charShape | 0);
  let width = 0;
  for (const ch of Array.from(run.object.text.main || '').slice(0, 200)) width += charWidth(fonts, st.slot(langOf(ch.codePointAt(0))), ch.codePointAt(0));
  return { width, height: st.slot('hangul').size };
}

/** Outer size of an inline table or picture in HWPUNIT. */
export function objectSize(run) {
  if (isEmbeddedRun(run)) return { width: Math.max(0, run.object.width | 0), height: Math.max(0, run.object.height | 0) };
  if (isShapeRun(run)) return { width: Math.max(0, run.shape.width | 0), height: Math.max(0, run.shape.height | 0) };
  if (run.type === 'picture') {
    const p = run.pic || {};
    return { width: Math.max(0, p.width | 0), height: Math.max(0, p.height | 0) };
  }
  const t = run.table || {};
  if (t.width > 0 && t.height > 0) return { width: t.width, height: t.height };
  // Sum of the first row's cell widths and of the first column's heights.
  let w = 0; let h = 0;
  for (const c of t.cells || []) {
    if (c.row === 0) w += c.width | 0;
    if (c.col === 0) h += c.height | 0;
  }
  return { width: w, height: h };
}

/**
 * The same units as paraUnits without measuring: [{k, run, at, len}] —
 * what editing needs to map a caret offset to a run and an offset in it.
 */
export function unitSkeleton(para) {
  const out = [];
  const runs = para.runs || [];
  for (let r = 0; r < runs.length; r++) {
    const run = runs[r];
    if (run.deleted) continue;
    if (run.type === 'text') {
      const t = run.text || '';
      for (let i = 0; i < t.length;) {
        const len = t.codePointAt(i) > 0xffff ? 2 : 1;
        out.push({ k: 'c', run: r, at: i, len, ch: t.substr(i, len) });
        i += len;
      }
    } else if (run.type === 'tab') out.push({ k: 'tab', run: r, at: 0, len: 1, ch: '\t' });
    else if (run.type === 'lineBreak') out.push({ k: 'br', run: r, at: 0, len: 1, ch: '\n' });
    else if (run.type === 'table' || run.type === 'picture' || isEmbeddedRun(run) || isShapeRun(run)) out.push({ k: 'obj', run: r, at: 0, len: 1 });
    else out.push({ k: 'ctrl', run: r, at: 0, len: 0 });
  }
  return out;
}
