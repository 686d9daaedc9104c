// Contents/header.xml: font faces per language, character and paragraph
// shapes, border fills and styles, read into the model. The parsed part is
// kept so that the writer can append new shapes and leave the rest as it was.

import { LANGS, HWPUNIT_PER_MM, createCharShape, createParaShape, perLang } from '../model.js';
import { child, childrenNamed, intAttr, boolAttr, strAttr } from '../shared/xml.js';
import { readNumberingDefs } from './numbering-read.js';

const LANG_OF_ATTR = {
  HANGUL: 'hangul', LATIN: 'latin', HANJA: 'hanja', JAPANESE: 'japanese', OTHER: 'other', SYMBOL: 'symbol', USER: 'user',
};

// Ids beyond this many past the item count are refused: a hostile id would
// otherwise make the index-is-id arrays huge.
const MAX_ID_SLACK = 1000;

/** '#RRGGBB' lower-cased, null for 'none' or anything unreadable. */
export function colorOf(v) {
  if (!v || v === 'none') return null;
  const m = /^#([0-9a-fA-F]{6})$/.exec(v);
  if (m) return `#${m[1].toLowerCase()}`;
  const m8 = /^#[0-9a-fA-F]{2}([0-9a-fA-F]{6})$/.exec(v); // '#AARRGGBB'
  return m8 ? `#${m8[1].toLowerCase()}` : null;
}

/** Border width as stored ("0.12 mm") in HWPUNIT. */
export function mmWidth(v) {
  const n = Number.parseFloat(v);
  return Number.isFinite(n) && n >= 0 ? Math.round(n * HWPUNIT_PER_MM) : 0;
}

function perLangAttrs(el, dflt) {
  return perLang((l) => intAttr(el, l, dflt));
}

/** Puts items at their id, filling gaps with `filler(id)`; refuses absurd ids. */
function placeById(items, filler, warnings, what) {
  const out = [];
  const limit = items.length + MAX_ID_SLACK;
  for (const item of items) {
    if (!(item.id >= 0 && item.id < limit)) {
      warnings.push(`${what} with id ${item.id} ignored`);
      continue;
    }
    out[item.id] = item;
  }
  for (let i = 0; i < out.length; i++) if (!out[i]) out[i] = filler(i);
  return out;
}

function readFonts(refList, doc) {
  const fontfaces = child(refList, 'fontfaces');
  if (!fontfaces) return;
  for (const ff of childrenNamed(fontfaces, 'fontface')) {
    const lang = LANG_OF_ATTR[strAttr(ff, 'lang').toUpperCase()];
    if (!lang) continue;
    const faces = [];
    for (const f of childrenNamed(ff, 'font')) {
      const subst = child(f, 'substFont');
      const face = {
        id: intAttr(f, 'id', faces.length),
        name: strAttr(f, 'face'),
        type: strAttr(f, 'type'),
        substitute: subst ? { name: strAttr(subst, 'face'), type: strAttr(subst, 'type') } : null,
      };
      faces[face.id >= 0 && face.id < 10000 ? face.id : faces.length] = face;
    }
    for (let i = 0; i < faces.length; i++) if (!faces[i]) faces[i] = { id: i, name: '', type: '', substitute: null };
    doc.fonts[lang] = faces;
  }
}

function readBorder(el) {
  return el
    ? { type: strAttr(el, 'type', 'NONE'), width: mmWidth(strAttr(el, 'width', '0.1 mm')), color: colorOf(strAttr(el, 'color')) || '#000000' }
    : { type: 'NONE', width: 0, color: '#000000' };
}

// A gradation as the one colour nearest to it: the average of its colours.
function gradationColor(grad) {
  const colors = grad ? childrenNamed(grad, 'color').map((c) => colorOf(strAttr(c, 'value'))).filter(Boolean).slice(0, 64) : [];
  if (!colors.length) return null;
  const sum = [0, 0, 0];
  for (const c of colors) for (let k = 0; k < 3; k++) sum[k] += parseInt(c.slice(1 + 2 * k, 3 + 2 * k), 16);
  return '#' + sum.map((v) => Math.round(v / colors.length).toString(16).padStart(2, '0')).join('');
}

function readBorderFill(el) {
  const fillBrush = child(el, 'fillBrush');
  const win = fillBrush && child(fillBrush, 'winBrush');
  const grad = !win && fillBrush ? gradationColor(child(fillBrush, 'gradation')) : null;
  return {
    id: intAttr(el, 'id', -1),
    borders: {
      left: readBorder(child(el, 'leftBorder')),
      right: readBorder(child(el, 'rightBorder')),
      top: readBorder(child(el, 'topBorder')),
      bottom: readBorder(child(el, 'bottomBorder')),
      diagonal: readBorder(child(el, 'diagonal')),
    },
    // Diagonal lines across the cell ('NONE' when not drawn).
    slash: strAttr(child(el, 'slash'), 'type', 'NONE'),
    backSlash: strAttr(child(el, 'backSlash'), 'type', 'NONE'),
    fill: win
      ? {
        faceColor: colorOf(strAttr(win, 'faceColor')),
        hatchColor: colorOf(strAttr(win, 'hatchColor')),
        hatchStyle: win.attrs.hatchStyle === undefined ? null : win.attrs.hatchStyle,
      }
      : (grad ? { faceColor: grad, hatchColor: null, hatchStyle: null, gradation: true } : null),
    raw: { el },
  };
}

/** The model's CharShape for an hh:charPr element. */
export function readCharPr(el) {
  const underline = child(el, 'underline');
  const strike = child(el, 'strikeout');
  const uType = strAttr(underline, 'type', 'NONE');
  const sShape = strAttr(strike, 'shape', 'NONE');
  return createCharShape({
    id: intAttr(el, 'id', -1),
    height: intAttr(el, 'height', 1000),
    fontRef: perLangAttrs(child(el, 'fontRef'), 0),
    ratio: perLangAttrs(child(el, 'ratio'), 100),
    spacing: perLangAttrs(child(el, 'spacing'), 0),
    relSize: perLangAttrs(child(el, 'relSz'), 100),
    offset: perLangAttrs(child(el, 'offset'), 0),
    bold: !!child(el, 'bold'),
    italic: !!child(el, 'italic'),
    underline: uType !== 'NONE',
    underlineShape: strAttr(underline, 'shape', 'SOLID'),
    underlineColor: colorOf(strAttr(underline, 'color')) || '#000000',
    // The authoring program writes shape="3D" on every charPr without a
    // strikeout: only line shapes mean one.
    strike: sShape !== 'NONE' && sShape !== '3D',
    strikeColor: colorOf(strAttr(strike, 'color')) || '#000000',
    superscript: !!child(el, 'supscript'),
    subscript: !!child(el, 'subscript'),
    color: colorOf(strAttr(el, 'textColor')) || '#000000',
    shadeColor: colorOf(strAttr(el, 'shadeColor')),
    borderFill: intAttr(el, 'borderFillIDRef', 0),
    raw: { el },
  });
}

/**
 * Paragraph margins, fixed line spacing and tab positions sit either directly
 * in their element or in hp:switch branches. The hp:case that requires the
 * HwpUnitChar namespace holds them in HWPUNIT; hp:default (and a part with no
 * switch) holds them doubled, as the binary format does. Measured on the
 * corpus: every default value is twice its case value, and the space the
 * authoring program left between paragraphs in line segments equals the case
 * value (800 for a default "prev" of 1600).
 * @returns {{holder:*, scale:number}} where the values are and what turns them into HWPUNIT
 */
export function unitHolder(el, local) {
  for (const sw of childrenNamed(el, 'switch')) {
    const c = childrenNamed(sw, 'case').find((x) => /HwpUnitChar/.test(x.attrs['hp:required-namespace'] || Object.values(x.attrs).join(' ')));
    if (c && child(c, local)) return { holder: c, scale: 1 };
    const d = child(sw, 'default');
    if (d && child(d, local)) return { holder: d, scale: 0.5 };
  }
  return { holder: el, scale: 0.5 };
}

function marginValue(margin, name, scale) {
  const v = margin && child(margin, name);
  return Math.round(intAttr(v, 'value', 0) * scale);
}

/** The model's ParaShape for an hh:paraPr element. */
export function readParaPr(el) {
  const align = child(el, 'align');
  const mh = unitHolder(el, 'margin');
  const margin = child(mh.holder, 'margin');
  const lh = unitHolder(el, 'lineSpacing');
  const ls = child(lh.holder, 'lineSpacing');
  const lsType = strAttr(ls, 'type', 'PERCENT');
  const border = child(el, 'border');
  const br = child(el, 'breakSetting');
  return createParaShape({
    id: intAttr(el, 'id', -1),
    align: strAttr(align, 'horizontal', 'JUSTIFY'),
    vertAlign: strAttr(align, 'vertical', 'BASELINE'),
    indent: marginValue(margin, 'intent', mh.scale),
    left: marginValue(margin, 'left', mh.scale),
    right: marginValue(margin, 'right', mh.scale),
    prev: marginValue(margin, 'prev', mh.scale),
    next: marginValue(margin, 'next', mh.scale),
    lineSpacingType: lsType,
    lineSpacing: lsType === 'PERCENT' ? intAttr(ls, 'value', 160) : Math.round(intAttr(ls, 'value', 0) * lh.scale),
    borderFill: intAttr(border, 'borderFillIDRef', 0),
    tabDef: intAttr(el, 'tabPrIDRef', 0),
    keepWithNext: boolAttr(br, 'keepWithNext'),
    keepLines: boolAttr(br, 'keepLines'),
    pageBreakBefore: boolAttr(br, 'pageBreakBefore'),
    widowOrphan: boolAttr(br, 'widowOrphan'),
    breakLatinWord: strAttr(br, 'breakLatinWord', 'KEEP_WORD'),
    breakNonLatinWord: strAttr(br, 'breakNonLatinWord', 'BREAK_WORD'),
    raw: { el },
  });
}

function readStyle(el) {
  return {
    id: intAttr(el, 'id', -1),
    type: strAttr(el, 'type', 'PARA') === 'CHAR' ? 'CHAR' : 'PARA',
    name: strAttr(el, 'name'),
    engName: strAttr(el, 'engName'),
    paraShape: intAttr(el, 'paraPrIDRef', 0),
    charShape: intAttr(el, 'charPrIDRef', 0),
    next: intAttr(el, 'nextStyleIDRef', 0),
    raw: { el },
  };
}

/**
 * Tab definitions (hh:tabPr): {id, autoLeft, autoRight, stops:[{pos, type, leader}]}.
 * Positions in HWPUNIT.
 */
function readTabPr(el) {
  const stops = [];
  // each tab stop may sit in a switch of its own
  const items = childrenNamed(el, 'tabItem').map((t) => [t, 0.5]);
  for (const sw of childrenNamed(el, 'switch')) {
    const { holder, scale } = unitHolder({ children: [sw] }, 'tabItem');
    for (const t of childrenNamed(holder, 'tabItem')) items.push([t, scale]);
  }
  for (const [t, scale] of items) {
    stops.push({ pos: Math.round(intAttr(t, 'pos', 0) * scale), type: strAttr(t, 'type', 'LEFT'), leader: strAttr(t, 'leader', 'NONE') });
  }
  stops.sort((a, b) => a.pos - b.pos);
  return { id: intAttr(el, 'id', -1), autoLeft: boolAttr(el, 'autoTabLeft'), autoRight: boolAttr(el, 'autoTabRight'), stops };
}

/**
 * Fills doc.fonts, charShapes, paraShapes, borderFills, styles and tabDefs
 * from the parsed header part.
 * @param {import('../shared/xml.js').XmlElement} root  hh:head
 */
export function readHeader(root, doc, warnings) {
  const refList = child(root, 'refList');
  if (!refList) {
    warnings.push('header.xml has no reference lists; default shapes used');
  } else {
    readFonts(refList, doc);
    const list = (name, item) => {
      const holder = child(refList, name);
      return holder ? childrenNamed(holder, item) : [];
    };
    const fills = list('borderFills', 'borderFill').map(readBorderFill);
    doc.borderFills = placeById(fills, (id) => ({ ...readBorderFill({ children: [], attrs: {} }), id, raw: null }), warnings, 'border fill');
    doc.charShapes = placeById(list('charProperties', 'charPr').map(readCharPr), (id) => createCharShape({ id }), warnings, 'character shape');
    doc.paraShapes = placeById(list('paraProperties', 'paraPr').map(readParaPr), (id) => createParaShape({ id }), warnings, 'paragraph shape');
    doc.tabDefs = placeById(list('tabProperties', 'tabPr').map(readTabPr), (id) => ({ id, autoLeft: false, autoRight: false, stops: [] }), warnings, 'tab definition');
    const styles = child(root, 'styles') || child(refList, 'styles');
    doc.styles = placeById(styles ? childrenNamed(styles, 'style').map(readStyle) : [],
      (id) => ({ id, type: 'PARA', name: '', engName: '', paraShape: 0, charShape: 0, next: id, raw: null }), warnings, 'style');
  }
  if (!doc.charShapes.length) doc.charShapes = [createCharShape({ id: 0 })];
  if (!doc.paraShapes.length) doc.paraShapes = [createParaShape({ id: 0 })];
  readNumberingDefs(refList, doc, warnings);
  for (const l of LANGS) if (!doc.fonts[l]) doc.fonts[l] = [];
  const begin = child(root, 'beginNum');
  doc.beginNumbers = begin ? { page: intAttr(begin, 'page', 1) } : { page: 1 };
}
