// A new DocInfo stream from the model, for documents that were not read
// from HWP (converted from HWPX): faces, border fills, character and
// paragraph shapes, tab definitions, styles and bin data items.

import { LANGS } from '../model.js';
import { TAG, Writer, encodeRecord, colorRef } from './records.js';
import { concatBytes } from '../shared/bytes.js';
import { LINE_TYPES, LINE_WIDTHS_MM, PARA_SCALE } from './docinfo.js';
import { charShapeBody, paraShapeBody, defaultCharShapeBody, defaultParaShapeBody } from './shapes-write.js';
import { faceBody } from './write.js';

const TAB_TYPES = ['LEFT', 'RIGHT', 'CENTER', 'DECIMAL'];
const hwpToMm = (v) => (v * 25.4) / 7200;

function widthIndex(width) {
  const mm = hwpToMm(width || 0);
  let best = 0;
  LINE_WIDTHS_MM.forEach((w, i) => { if (Math.abs(w - mm) < Math.abs(LINE_WIDTHS_MM[best] - mm)) best = i; });
  return best;
}

function borderFillBody(bf) {
  const w = new Writer(64);
  // Bits 2-4 and 5-7: the slash and back slash diagonals (2: corner to corner).
  const on = (v) => (v && v !== 'NONE' ? 2 : 0);
  w.u16((on(bf.slash) << 2) | (on(bf.backSlash) << 5));
  const b = bf.borders || {};
  for (const side of ['left', 'right', 'top', 'bottom', 'diagonal']) {
    const x = b[side] || { type: 'NONE', width: 0, color: '#000000' };
    w.u8(Math.max(0, LINE_TYPES.indexOf(x.type))).u8(widthIndex(x.width)).u32(colorRef(x.color));
  }
  if (bf.fill && bf.fill.faceColor) {
    w.u32(1).u32(colorRef(bf.fill.faceColor)).u32(colorRef(bf.fill.hatchColor || '#000000')).i32(bf.fill.hatchStyle == null ? -1 : Number(bf.fill.hatchStyle) || -1);
  } else w.u32(0);
  w.u32(0); // no additional fill data
  return w.done();
}

function tabDefBody(td) {
  const w = new Writer(16);
  w.u32((td.autoLeft ? 1 : 0) | (td.autoRight ? 2 : 0));
  const stops = td.stops || [];
  w.i32(stops.length);
  for (const s of stops) w.u32(Math.round(s.pos * PARA_SCALE)).u8(Math.max(0, TAB_TYPES.indexOf(s.type))).u8(Math.max(0, LINE_TYPES.indexOf(s.leader))).u16(0);
  return w.done();
}

function styleBody(st, charCount, paraCount) {
  const w = new Writer(48);
  w.str(st.name || '').str(st.engName || '');
  w.u8(st.type === 'CHAR' ? 1 : 0).u8(st.next | 0).i16(1042);
  w.u16(Math.min(st.paraShape | 0, Math.max(0, paraCount - 1))).u16(Math.min(st.charShape | 0, Math.max(0, charCount - 1)));
  w.u16(0);
  return w.done();
}

/**
 * @param {import('../model.js').Doc} doc
 * @param {{binIds: string[], sections: number}} plan  bin data keys in stream order (id = index + 1)
 * @returns {Uint8Array} decompressed DocInfo stream
 */
export function buildDocInfo(doc, plan) {
  const recs = [];
  const rec = (tag, level, body) => recs.push(encodeRecord(tag, level, body));
  const startPage = (doc.beginNumbers && doc.beginNumbers.page) || 1;
  rec(TAG.DOCUMENT_PROPERTIES, 0, new Writer(26).u16(plan.sections).u16(startPage).u16(1).u16(1).u16(1).u16(1).u16(1)
    .u32(0).u32(0).u32(0).done());
  // Border fills count from 1 in both formats; the model's index 0 stands for none.
  const borderFills = doc.borderFills.slice(1);
  const tabDefs = doc.tabDefs && doc.tabDefs.length ? doc.tabDefs : [{ autoLeft: false, autoRight: false, stops: [] }];
  const ids = new Writer(72);
  ids.i32(plan.binIds.length);
  for (const l of LANGS) ids.i32(doc.fonts[l].length);
  ids.i32(borderFills.length).i32(doc.charShapes.length).i32(tabDefs.length).i32(0).i32(0).i32(doc.paraShapes.length)
    .i32(doc.styles.length).i32(0).i32(0).i32(0);
  rec(TAG.ID_MAPPINGS, 0, ids.done());
  plan.binIds.forEach((key, i) => {
    const item = doc.binData.get(key);
    rec(TAG.BIN_DATA, 1, new Writer(16).u16(1).u16(i + 1).str((item.ext || 'bin').toLowerCase()).done());
  });
  for (const l of LANGS) for (const f of doc.fonts[l]) rec(TAG.FACE_NAME, 1, faceBody(f));
  for (const bf of borderFills) rec(TAG.BORDER_FILL, 1, borderFillBody(bf));
  const base = defaultCharShapeBody();
  for (const cs of doc.charShapes) rec(TAG.CHAR_SHAPE, 1, charShapeBody(base, cs));
  for (const td of tabDefs) rec(TAG.TAB_DEF, 1, tabDefBody(td));
  const pbase = defaultParaShapeBody();
  for (const ps of doc.paraShapes) rec(TAG.PARA_SHAPE, 1, paraShapeBody(pbase, { ...ps, tabDef: Math.min(ps.tabDef | 0, tabDefs.length - 1) }));
  const styles = doc.styles.length ? doc.styles : [{ name: '바탕글', engName: 'Normal', type: 'PARA', next: 0, paraShape: 0, charShape: 0 }];
  for (const st of styles) rec(TAG.STYLE, 1, styleBody(st, doc.charShapes.length, doc.paraShapes.length));
  rec(TAG.COMPATIBLE_DOCUMENT, 0, new Writer(4).u32(0).done());
  rec(TAG.LAYOUT_COMPATIBILITY, 1, new Uint8Array(20));
  return concatBytes(recs);
}
