// Character and paragraph shapes back to DocInfo record bodies. A shape is
// written by patching the body it was read from (or a template), field by
// field, only where the model differs from what that body says: bits and
// fields this reader does not know survive, and an unchanged shape gives
// back exactly its stored bytes.

import { LANGS } from '../model.js';
import { colorRef } from './records.js';
import { parseCharShape, parseParaShape, PARA_SCALE, ALIGNS, LINE_SPACING, VERT_ALIGNS, BREAK_LATIN, UNDERLINE_SHAPES } from './docinfo.js';

/** A 74-byte character shape body: 10 pt, black, plain, first faces. */
export function defaultCharShapeBody() {
  const b = new Uint8Array(74);
  const dv = new DataView(b.buffer);
  b.fill(100, 14, 21); // ratios
  b.fill(100, 28, 35); // relative sizes
  dv.setInt32(42, 1000, true);
  b[50] = 10; b[51] = 10; // shadow gaps
  dv.setUint32(60, 0xffffffff, true); // no shade
  dv.setUint32(64, 0xb2b2b2, true);
  return b;
}

/** A 54-byte paragraph shape body: justified, 160 % line spacing, Korean text broken anywhere. */
export function defaultParaShapeBody() {
  const b = new Uint8Array(54);
  const dv = new DataView(b.buffer);
  dv.setInt32(24, 160, true);
  dv.setUint32(50, 160, true);
  return b;
}

const setBits = (v, shift, width, x) => ((v & ~(((1 << width) - 1) << shift)) | ((x & ((1 << width) - 1)) << shift)) >>> 0;

/** @returns {Uint8Array} the body for `cs`, patched from `base` */
export function charShapeBody(base, cs) {
  const was = parseCharShape(base, 0);
  const b = base.slice();
  const dv = new DataView(b.buffer);
  LANGS.forEach((l, i) => {
    if (cs.fontRef[l] !== was.fontRef[l]) dv.setUint16(i * 2, cs.fontRef[l] | 0, true);
    if (cs.ratio[l] !== was.ratio[l]) b[14 + i] = cs.ratio[l];
    if (cs.spacing[l] !== was.spacing[l]) dv.setInt8(21 + i, cs.spacing[l]);
    if (cs.relSize[l] !== was.relSize[l]) b[28 + i] = cs.relSize[l];
    if (cs.offset[l] !== was.offset[l]) dv.setInt8(35 + i, cs.offset[l]);
  });
  if (cs.height !== was.height) dv.setInt32(42, Math.round(cs.height), true);
  let p = dv.getUint32(46, true);
  if (cs.italic !== was.italic) p = setBits(p, 0, 1, cs.italic ? 1 : 0);
  if (cs.bold !== was.bold) p = setBits(p, 1, 1, cs.bold ? 1 : 0);
  if (cs.underline !== was.underline) p = setBits(p, 2, 2, cs.underline ? 1 : 0);
  if (!cs.strike && was.strike && ((p >>> 2) & 3) === 2) p = setBits(p, 2, 2, 0);
  if (cs.underlineShape !== was.underlineShape) p = setBits(p, 4, 4, Math.max(0, UNDERLINE_SHAPES.indexOf(cs.underlineShape)));
  if (cs.strike !== was.strike) p = setBits(p, 18, 3, cs.strike ? 1 : 0);
  if (cs.superscript !== was.superscript) p = setBits(p, 15, 1, cs.superscript ? 1 : 0);
  if (cs.subscript !== was.subscript) p = setBits(p, 16, 1, cs.subscript ? 1 : 0);
  dv.setUint32(46, p, true);
  if (cs.color !== was.color) dv.setUint32(52, colorRef(cs.color), true);
  if (cs.underlineColor !== was.underlineColor) dv.setUint32(56, colorRef(cs.underlineColor), true);
  if (cs.shadeColor !== was.shadeColor) dv.setUint32(60, cs.shadeColor ? colorRef(cs.shadeColor) : 0xffffffff, true);
  if (b.length >= 70 && cs.borderFill !== was.borderFill) dv.setUint16(68, cs.borderFill | 0, true);
  if (b.length >= 74 && cs.strikeColor !== was.strikeColor) dv.setUint32(70, colorRef(cs.strikeColor), true);
  return b;
}

/** @returns {Uint8Array} the body for `ps`, patched from `base` */
export function paraShapeBody(base, ps) {
  const was = parseParaShape(base, 0);
  const b = base.slice();
  const dv = new DataView(b.buffer);
  const newer = b.length >= 54;
  let p = dv.getUint32(0, true);
  if (ps.align !== was.align) p = setBits(p, 2, 3, Math.max(0, ALIGNS.indexOf(ps.align)));
  if (ps.vertAlign !== was.vertAlign) p = setBits(p, 20, 2, Math.max(0, VERT_ALIGNS.indexOf(ps.vertAlign)));
  if (ps.breakLatinWord !== was.breakLatinWord) p = setBits(p, 5, 2, Math.max(0, BREAK_LATIN.indexOf(ps.breakLatinWord)));
  if (ps.breakNonLatinWord !== was.breakNonLatinWord) p = setBits(p, 7, 1, ps.breakNonLatinWord === 'KEEP_WORD' ? 1 : 0);
  if (ps.widowOrphan !== was.widowOrphan) p = setBits(p, 16, 1, ps.widowOrphan ? 1 : 0);
  if (ps.keepWithNext !== was.keepWithNext) p = setBits(p, 17, 1, ps.keepWithNext ? 1 : 0);
  if (ps.keepLines !== was.keepLines) p = setBits(p, 18, 1, ps.keepLines ? 1 : 0);
  if (ps.pageBreakBefore !== was.pageBreakBefore) p = setBits(p, 19, 1, ps.pageBreakBefore ? 1 : 0);
  const type = Math.max(0, LINE_SPACING.indexOf(ps.lineSpacingType));
  if (!newer && ps.lineSpacingType !== was.lineSpacingType) p = setBits(p, 0, 2, type);
  dv.setUint32(0, p, true);
  const margins = [['left', 4], ['right', 8], ['indent', 12], ['prev', 16], ['next', 20]];
  for (const [k, off] of margins) if (ps[k] !== was[k]) dv.setInt32(off, Math.round(ps[k] * PARA_SCALE), true);
  if (ps.tabDef !== was.tabDef) dv.setUint16(28, ps.tabDef | 0, true);
  if (ps.borderFill !== was.borderFill) dv.setUint16(32, ps.borderFill | 0, true);
  const spacing = Math.round(ps.lineSpacingType === 'PERCENT' ? ps.lineSpacing : ps.lineSpacing * PARA_SCALE);
  const spacingChanged = ps.lineSpacing !== was.lineSpacing || ps.lineSpacingType !== was.lineSpacingType;
  if (newer) {
    if (ps.lineSpacingType !== was.lineSpacingType) dv.setUint32(46, setBits(dv.getUint32(46, true), 0, 5, type), true);
    if (spacingChanged) {
      dv.setUint32(50, spacing, true);
      dv.setInt32(24, spacing, true);
    }
  } else if (spacingChanged) dv.setInt32(24, spacing, true);
  return b;
}
