// DocInfo stream: document properties, ID mappings, face names, border
// fills, character and paragraph shapes, styles and bin data items, read
// into the shared model. Every parsed entry keeps its record (`raw.rec`) so
// the writer can tell what changed and write the rest as read.

import { createCharShape, createParaShape, LANGS } from '../model.js';
import { Reader, TAG, colorOf } from './records.js';

// Paragraph margins, indents, spacing, line spacing other than percent, and
// tab stop positions are stored at twice their HWPUNIT size (the XML
// format's "HwpUnitChar" values are half the binary ones: a 15 pt fixed line
// spacing is stored as 3000).
export const PARA_SCALE = 2;

export const ALIGNS = ['JUSTIFY', 'LEFT', 'RIGHT', 'CENTER', 'DISTRIBUTE', 'DISTRIBUTE_SPACE'];
export const LINE_SPACING = ['PERCENT', 'FIXED', 'BETWEEN_LINES', 'AT_LEAST'];
export const VERT_ALIGNS = ['BASELINE', 'TOP', 'CENTER', 'BOTTOM'];
export const BREAK_LATIN = ['KEEP_WORD', 'HYPHENATION', 'BREAK_WORD'];
// Line kinds by stored number (a file saved in both formats has 3 where the
// XML says DASH).
export const LINE_TYPES = ['NONE', 'SOLID', 'DOT', 'DASH', 'DASH_DOT', 'DASH_DOT_DOT', 'LONG_DASH', 'CIRCLE',
  'DOUBLE_SLIM', 'SLIM_THICK', 'THICK_SLIM', 'SLIM_THICK_SLIM', 'WAVE', 'DOUBLE_WAVE', 'THICK_3D', 'THICK_3D_REVERS',
  '3D', '3D_REVERS'];
export const UNDERLINE_SHAPES = ['SOLID', 'DOT', 'DASH', 'DASH_DOT', 'DASH_DOT_DOT', 'LONG_DASH', 'CIRCLE',
  'DOUBLE_SLIM', 'SLIM_THICK', 'THICK_SLIM', 'SLIM_THICK_SLIM', 'WAVE', 'DOUBLE_WAVE', 'THICK_3D', 'THICK_3D_REVERS',
  '3D', '3D_REVERS'];
// Border widths by index, in millimetres.
export const LINE_WIDTHS_MM = [0.1, 0.12, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0];
const FACE_TYPES = ['REP', 'TTF', 'HFT'];
const NO_COLOR = 0xffffffff;

const mmToHwp = (mm) => Math.round((mm * 7200) / 25.4);

/** ID mapping slots: bin data, the seven face lists, then the shape tables. */
export const IDMAP = Object.freeze({ binData: 0, faces: 1, borderFill: 8, charShape: 9, tabDef: 10, numbering: 11,
  bullet: 12, paraShape: 13, style: 14, memoShape: 15 });

export function parseCharShape(body, id) {
  const r = new Reader(body);
  const per = (read) => { const o = {}; for (const l of LANGS) o[l] = read(); return o; };
  const fontRef = per(() => r.u16());
  const ratio = per(() => r.u8());
  const spacing = per(() => r.i8());
  const relSize = per(() => r.u8());
  const offset = per(() => r.i8());
  const height = r.i32();
  const props = r.u32();
  r.skip(2); // shadow gaps
  const color = r.u32();
  const underlineColor = r.u32();
  const shade = r.u32();
  r.skip(4); // shadow colour
  const borderFill = body.length >= 70 ? r.u16() : 0;
  const strikeColor = body.length >= 74 ? r.u32() : 0;
  return createCharShape({
    id, height, fontRef, ratio, spacing, relSize, offset,
    italic: !!(props & 1), bold: !!(props & 2),
    // Underline position 1 is below, 3 above; 2 (through the middle) is
    // how older files store a strike-through line.
    underline: ((props >>> 2) & 3) === 1 || ((props >>> 2) & 3) === 3,
    underlineShape: UNDERLINE_SHAPES[(props >>> 4) & 15] || 'SOLID',
    underlineColor: colorOf(underlineColor),
    strike: ((props >>> 18) & 7) !== 0 || ((props >>> 2) & 3) === 2,
    strikeColor: colorOf(strikeColor),
    superscript: !!(props & (1 << 15)), subscript: !!(props & (1 << 16)),
    color: colorOf(color),
    shadeColor: shade === NO_COLOR ? null : colorOf(shade),
    // HWP counts border fills from 1 in char shapes and paragraph shapes.
    borderFill,
    raw: { body },
  });
}

export function parseParaShape(body, id) {
  const r = new Reader(body);
  const p1 = r.u32();
  const left = r.i32(); const right = r.i32(); const indent = r.i32();
  const prev = r.i32(); const next = r.i32(); const oldSpacing = r.i32();
  const tabDef = r.u16(); r.u16(); // numbering / bullet id
  const borderFill = r.u16();
  r.skip(8); // border offsets
  r.u32(); // properties 2
  const p3 = body.length >= 50 ? r.u32() : 0;
  const spacing = body.length >= 54 ? r.u32() : 0;
  const newer = body.length >= 54;
  const type = LINE_SPACING[newer ? p3 & 31 : p1 & 3] || 'PERCENT';
  const stored = newer ? spacing : oldSpacing;
  return createParaShape({
    id,
    align: ALIGNS[(p1 >>> 2) & 7] || 'JUSTIFY',
    vertAlign: VERT_ALIGNS[(p1 >>> 20) & 3],
    left: left / PARA_SCALE, right: right / PARA_SCALE, indent: indent / PARA_SCALE,
    prev: prev / PARA_SCALE, next: next / PARA_SCALE,
    lineSpacingType: type,
    lineSpacing: type === 'PERCENT' ? stored : stored / PARA_SCALE,
    borderFill, tabDef,
    breakLatinWord: BREAK_LATIN[(p1 >>> 5) & 3] || 'KEEP_WORD',
    breakNonLatinWord: (p1 >>> 7) & 1 ? 'KEEP_WORD' : 'BREAK_WORD',
    widowOrphan: !!(p1 & (1 << 16)), keepWithNext: !!(p1 & (1 << 17)),
    keepLines: !!(p1 & (1 << 18)), pageBreakBefore: !!(p1 & (1 << 19)),
    raw: { body },
  });
}

function parseFace(body, id) {
  const r = new Reader(body);
  const props = r.u8();
  const name = r.str();
  let substitute = null;
  if (props & 0x80) {
    const t = r.u8();
    substitute = { type: FACE_TYPES[t] || '', name: r.str() };
  }
  return { id, name, type: FACE_TYPES[props & 3] || '', substitute, raw: { body } };
}

function parseBorder(r) {
  const type = r.u8();
  const width = r.u8();
  const color = r.u32();
  return { type: LINE_TYPES[type] || 'SOLID', width: mmToHwp(LINE_WIDTHS_MM[width] ?? 0.1), color: colorOf(color) };
}

// A gradation (kind u8, angle, centre x and y, steps, colour count u32,
// positions when more than two colours, the colours) as the one colour
// nearest to it: the average of its colours.
function gradationColor(body, at) {
  if (at + 21 > body.length) return null;
  const r = new Reader(body, at + 17);
  const count = r.u32();
  if (count < 1 || count > 64) return null;
  const start = at + 21 + (count > 2 ? count * 4 : 0);
  if (start + count * 4 > body.length) return null;
  const c = new Reader(body, start);
  let red = 0; let green = 0; let blue = 0;
  for (let k = 0; k < count; k++) {
    const v = c.u32();
    red += v & 0xff; green += (v >>> 8) & 0xff; blue += (v >>> 16) & 0xff;
  }
  const hex = (v) => Math.round(v / count).toString(16).padStart(2, '0');
  return `#${hex(red)}${hex(green)}${hex(blue)}`;
}

function parseBorderFill(body, id) {
  const r = new Reader(body);
  const props = r.u16();
  const left = parseBorder(r); const right = parseBorder(r); const top = parseBorder(r); const bottom = parseBorder(r);
  const diagonal = parseBorder(r);
  const fillType = r.u32();
  let fill = null;
  if (fillType & 1) {
    const face = r.u32(); const hatch = r.u32(); const style = r.i32();
    if (face !== NO_COLOR) fill = { faceColor: colorOf(face), hatchColor: colorOf(hatch), hatchStyle: style < 0 ? null : String(style) };
  }
  if ((fillType & 4) && !fill) {
    const grad = gradationColor(body, r.pos);
    if (grad) fill = { faceColor: grad, hatchColor: null, hatchStyle: null, gradation: true };
  }
  // Bits 2-4 and 5-7: the slash and back slash diagonals (0 none).
  return { id, borders: { left, right, top, bottom, diagonal }, fill, raw: { body },
    slash: (props >>> 2) & 7 ? 'CENTER' : 'NONE', backSlash: (props >>> 5) & 7 ? 'CENTER' : 'NONE' };
}

const TAB_TYPES = ['LEFT', 'RIGHT', 'CENTER', 'DECIMAL'];

function parseTabDef(body, id) {
  const r = new Reader(body);
  const props = r.u32();
  const count = Math.min(r.i32(), Math.floor((body.length - 8) / 8));
  const stops = [];
  for (let i = 0; i < count; i++) {
    const pos = r.u32(); const type = r.u8(); const leader = r.u8(); r.u16();
    stops.push({ pos: pos / PARA_SCALE, type: TAB_TYPES[type] || 'LEFT', leader: LINE_TYPES[leader] || 'NONE' });
  }
  return { id, autoLeft: !!(props & 1), autoRight: !!(props & 2), stops };
}

function parseStyle(body, id) {
  const r = new Reader(body);
  const name = r.str();
  const engName = r.str();
  const props = r.u8();
  const next = r.u8();
  r.i16(); // language
  const paraShape = r.u16();
  const charShape = r.u16();
  return { id, type: (props & 7) === 1 ? 'CHAR' : 'PARA', name, engName, paraShape, charShape, next, raw: { body } };
}

function parseBinItem(body) {
  const r = new Reader(body);
  const props = r.u16();
  const kind = props & 15; // 0 link, 1 embedded, 2 storage
  const item = { kind, compress: (props >>> 4) & 3 };
  if (kind === 0) { item.absPath = r.str(); item.relPath = r.str(); } else {
    item.binId = r.u16();
    if (kind === 1) item.ext = r.str().toLowerCase();
  }
  return item;
}

/** Stream name of an embedded bin item: "BinData/BIN" + 4 upper-case hex digits + "." + ext. */
export function binStreamName(binId, ext) {
  return 'BinData/BIN' + binId.toString(16).toUpperCase().padStart(4, '0') + '.' + ext;
}

/**
 * @param {import('./records.js').Rec[]} recs
 * @param {string[]} warnings
 */
export function parseDocInfo(recs, warnings) {
  const out = {
    props: null, idMappings: [], fonts: Object.fromEntries(LANGS.map((l) => [l, []])),
    charShapes: [], paraShapes: [], borderFills: [{ id: 0, borders: null, fill: null, raw: null }], styles: [],
    binItems: [], tabDefs: [], recs,
  };
  let faceIndex = 0;
  for (const rec of recs) {
    switch (rec.tag) {
      case TAG.DOCUMENT_PROPERTIES: {
        const r = new Reader(rec.body);
        out.props = { sections: r.u16(), startPage: r.u16() };
        break;
      }
      case TAG.ID_MAPPINGS: {
        const r = new Reader(rec.body);
        for (let i = 0; i < rec.body.length / 4; i++) out.idMappings.push(r.i32());
        break;
      }
      case TAG.FACE_NAME: {
        // Faces come grouped by language in ID mapping order.
        let lang = 0; let before = 0;
        while (lang < 6 && faceIndex >= before + (out.idMappings[IDMAP.faces + lang] || 0)) {
          before += out.idMappings[IDMAP.faces + lang] || 0;
          lang++;
        }
        const list = out.fonts[LANGS[lang]];
        list.push(parseFace(rec.body, list.length));
        faceIndex++;
        break;
      }
      case TAG.BORDER_FILL: out.borderFills.push(parseBorderFill(rec.body, out.borderFills.length)); break;
      case TAG.CHAR_SHAPE: out.charShapes.push(parseCharShape(rec.body, out.charShapes.length)); break;
      case TAG.PARA_SHAPE: out.paraShapes.push(parseParaShape(rec.body, out.paraShapes.length)); break;
      case TAG.TAB_DEF: out.tabDefs.push(parseTabDef(rec.body, out.tabDefs.length)); break;
      case TAG.STYLE: out.styles.push(parseStyle(rec.body, out.styles.length)); break;
      case TAG.BIN_DATA: out.binItems.push(parseBinItem(rec.body)); break;
      default: break;
    }
  }
  if (!out.charShapes.length) warnings.push('the document defines no character shapes');
  if (!out.paraShapes.length) warnings.push('the document defines no paragraph shapes');
  return out;
}
